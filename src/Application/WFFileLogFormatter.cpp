/*
 * Turns each log entry into one JSON line: the level becomes a flag, the flag a name, and the base
 * formatter writes the fields.
 */
#include "Application/WFFileLogFormatter.h"

std::string WFFileLogFormatter::formatLogMessage(const plat::LogEntry& logMessage)
{
    plat::Value::Dictionary line{
        {"timestamp", stringFromDate(logMessage.timestamp)},
        {"level", stringFromFlag(flagFromLevel(logMessage.level))},
        {"queueLabel", logMessage.queueLabel},
        {"message", logMessage.message},
    };
    return stringFromData(line, false);
}

unsigned WFFileLogFormatter::flagFromLevel(plat::LogLevel level)
{
    switch (level) {
    case plat::LogLevel::Error:
        return kFlagError;
    case plat::LogLevel::Warning:
        return kFlagWarning;
    case plat::LogLevel::Info:
        return kFlagInfo;
    case plat::LogLevel::Debug:
        return kFlagDebug;
    }
    // Reached only by a level outside the listed cases; such an entry is written as Debug.
    return kFlagDebug;
}

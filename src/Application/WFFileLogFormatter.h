#pragma once

#include "Application/WFBaseLogFormatter.h"
#include "Platform/Foundation/Log.h"

// Makes each log line one compact JSON object: "timestamp", "level",
// "queueLabel" and "message".
class WFFileLogFormatter final : public WFBaseLogFormatter, public plat::LogFormatter {
public:
    std::string formatLogMessage(const plat::LogEntry& logMessage) override;

    static unsigned flagFromLevel(plat::LogLevel level);
};

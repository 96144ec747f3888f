/*
 * Turns log flags, timestamps and dictionaries into the text pieces of a log line, with a fallback
 * for dictionaries the JSON writer rejects.
 */
#include "Application/WFBaseLogFormatter.h"

#include "Platform/Foundation/DateFormatting.h"
#include "Platform/Foundation/JSONSerialization.h"

std::string WFBaseLogFormatter::stringFromFlag(unsigned flag)
{
    // Flags match exactly: a combined value such as kFlagError | kFlagWarning (3) is none of the
    // cases and falls to "Verbose".
    switch (flag) {
    case kFlagError:
        return "Error";
    case kFlagWarning:
        return "Warning";
    case kFlagInfo:
        return "Info";
    case kFlagDebug:
        return "Debug";
    default:
        return "Verbose";
    }
}

std::string WFBaseLogFormatter::stringFromDate(double date)
{
    return plat::utcTimestampText(date);
}

std::string WFBaseLogFormatter::stringFromData(const plat::Value::Dictionary& data, bool prettyPrint)
{
    if (auto text = plat::jsonText(plat::Value(data), prettyPrint))
        return *text;
    // A missing key or a non-string member reads as empty text, so the fallback still has both
    // fields.
    auto member = [&](const char* key) {
        auto found = data.find(key);
        const std::string* text = found == data.end() ? nullptr : found->second.asString();
        return text ? *text : std::string();
    };
    // The fields go in as JSON literals: a quote or stray byte in them cannot break the line.
    return "{\"timestamp\":" + plat::jsonStringLiteral(member("timestamp")) +
           ",\"level\":\"Error\",\"message\":" +
           plat::jsonStringLiteral("Unable to serialize log with message: " + member("message")) + "}";
}

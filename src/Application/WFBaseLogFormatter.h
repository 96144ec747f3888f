#pragma once

#include "Platform/Foundation/Value.h"

#include <string>

// The parts of a log line: level names, UTC timestamps and JSON text.
class WFBaseLogFormatter {
public:
    // The log flags the program writes with.
    static constexpr unsigned kFlagError = 1;
    static constexpr unsigned kFlagWarning = 2;
    static constexpr unsigned kFlagInfo = 4;
    static constexpr unsigned kFlagDebug = 8;

    // "Error", "Warning", "Info", "Debug"; "Verbose" for any other flag.
    static std::string stringFromFlag(unsigned flag);
    // "yyyy-MM-dd'T'HH:mm:ss.SSSSSS" in UTC; `date` in seconds since 2001-01-01 UTC.
    static std::string stringFromDate(double date);
    // The dictionary as JSON text. One that cannot be written (text that is not
    // UTF-8) gives a line at level "Error" that quotes the "message" member
    // instead, escaped so that the line is still valid JSON.
    static std::string stringFromData(const plat::Value::Dictionary& data, bool prettyPrint);
};

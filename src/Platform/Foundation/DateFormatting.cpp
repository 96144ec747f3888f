/*
 * Converts a moment counted in seconds from the 2001 reference date into UTC calendar fields, and
 * formats those fields as text. utcDateTime rounds to whole microseconds, shifts the count to the
 * Unix epoch, and splits it into whole days and the microseconds within the day; the chrono
 * calendar turns the day count into year, month and day. utcTimestampText formats the result.
 */
#include "Platform/Foundation/DateFormatting.h"

#include "Platform/Foundation/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace plat {

namespace {
constexpr std::int64_t kMicrosecondsPerDay = 86400LL * 1000000LL;
} // namespace

UTCDateTime utcDateTime(double absoluteTime)
{
    using namespace std::chrono;
    // Rounding first keeps the later steps in integer arithmetic; llround rounds halves away from
    // zero, so 2.5 µs becomes 3.
    const std::int64_t micros =
        std::llround(absoluteTime * 1e6) + static_cast<std::int64_t>(kUnixSecondsAtReferenceDate) * 1000000LL;
    // Floor division, so moments before 1970 land on the right day too.
    std::int64_t days = micros / kMicrosecondsPerDay;
    std::int64_t ofDay = micros % kMicrosecondsPerDay;
    // For micros -1, the division gives days 0 and ofDay -1, and the adjustment gives days -1 and
    // ofDay 86399999999: the last microsecond of 1969-12-31.
    if (ofDay < 0) {
        ofDay += kMicrosecondsPerDay;
        --days;
    }
    // sys_days counts days from 1970-01-01, so days 0 is that date.
    const year_month_day date{sys_days{std::chrono::days{days}}};
    UTCDateTime result;
    result.year = static_cast<int>(date.year());
    result.month = static_cast<int>(static_cast<unsigned>(date.month()));
    result.day = static_cast<int>(static_cast<unsigned>(date.day()));
    const std::int64_t seconds = ofDay / 1000000;
    result.hour = static_cast<int>(seconds / 3600);
    // For example, 34200 seconds into the day gives hour 9, minute 30, second 0.
    result.minute = static_cast<int>(seconds / 60 % 60);
    result.second = static_cast<int>(seconds % 60);
    result.microsecond = static_cast<int>(ofDay % 1000000);
    return result;
}

std::string utcTimestampText(double absoluteTime)
{
    const UTCDateTime t = utcDateTime(absoluteTime);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.microsecond);
    return text;
}

} // namespace plat

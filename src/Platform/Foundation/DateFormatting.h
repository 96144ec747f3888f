#pragma once

#include <string>

namespace plat {

// A moment broken into its calendar fields in UTC (whatever the user's time zone).
struct UTCDateTime {
    int year = 2001;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

// `absoluteTime`: seconds since 2001-01-01 00:00:00 UTC (`Clock::absoluteTime`),
// rounded to the nearest microsecond.
UTCDateTime utcDateTime(double absoluteTime);

// "2026-01-01T09:30:00.000250": the moment in UTC with microseconds.
std::string utcTimestampText(double absoluteTime);

} // namespace plat

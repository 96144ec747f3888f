/*
 * Reads monotonic seconds since the clock's construction and wall time moved to the reference
 * date, and lets a virtual time only go forward.
 */
#include "Platform/Foundation/Clock.h"

namespace plat {

double SystemClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double SystemClock::absoluteTime() const
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - kUnixSecondsAtReferenceDate;
}

void VirtualClock::advanceTo(double time)
{
    // An earlier time is ignored, so now() never runs backwards.
    if (time > now_.load())
        now_.store(time);
}

} // namespace plat

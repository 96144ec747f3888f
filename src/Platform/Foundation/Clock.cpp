#include "Platform/Foundation/Clock.h"

namespace plat {

namespace {
// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
constexpr double kUnixToReferenceDate = 978307200.0;
} // namespace

double SystemClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double SystemClock::absoluteTime() const
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - kUnixToReferenceDate;
}

void VirtualClock::advanceTo(double time)
{
    if (time > now_.load())
        now_.store(time);
}

} // namespace plat

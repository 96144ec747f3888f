#pragma once

#include <atomic>
#include <chrono>

namespace plat {

// Seconds from the Unix epoch to the reference date, 2001-01-01 00:00:00 UTC.
inline constexpr double kUnixSecondsAtReferenceDate = 978307200.0;

// Where system code reads time. `now()` is monotonic seconds used for delays and
// timers; `absoluteTime()` is seconds since 2001-01-01 00:00:00 UTC, the
// platform's reference date, used for dates shown or stored.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double absoluteTime() const = 0;
};

class SystemClock final : public Clock {
public:
    double now() const override;
    double absoluteTime() const override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A clock that moves only when told to: the simulated executor advances it.
class VirtualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC: a fixed, ordinary date for the simulated world.
    static constexpr double kDefaultAbsoluteStart = 788918400.0;

    explicit VirtualClock(double absoluteStart = kDefaultAbsoluteStart) : absoluteStart_(absoluteStart) {}

    double now() const override { return now_.load(); }
    double absoluteTime() const override { return absoluteStart_ + now_.load(); }
    void advanceTo(double time);

private:
    double absoluteStart_;
    std::atomic<double> now_{0};
};

} // namespace plat

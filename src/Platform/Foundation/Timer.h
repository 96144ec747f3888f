#pragma once

#include "Platform/Foundation/Executor.h"

#include <functional>
#include <memory>
#include <mutex>

namespace plat {

// A one-shot or repeating timer on a lane (the main queue unless told otherwise).
// Like the platform's timers, a scheduled timer is kept alive by its lane until it
// is invalidated; a repeating timer that falls behind skips the missed firings.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block, double tolerance = 0);
    static std::shared_ptr<Timer> scheduledOn(LaneRef lane, double interval, bool repeats, Block block,
                                              double tolerance = 0);

    void invalidate();
    bool isValid() const;
    // Runs the block now; a one-shot timer is then invalid, a repeating one keeps its schedule.
    void fire();

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double tolerance() const;
    void setTolerance(double tolerance);
    // Monotonic time of the next firing.
    double fireDate() const;
    void setFireDate(double date);

    Timer(LaneRef lane, double interval, bool repeats, Block block, double tolerance);

private:
    void schedule(double date);
    void fired();

    Executor& executor_;
    std::weak_ptr<Lane> lane_; // weak: the lane's own task holds the timer
    const double interval_;
    const bool repeats_;
    Block block_;
    mutable std::mutex mutex_;
    double tolerance_;
    double fireDate_ = 0;
    bool valid_ = true;
    TaskHandle pending_;
};

} // namespace plat

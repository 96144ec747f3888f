/*
 * Runs a block on a lane after an interval, once or repeatedly. Each arming posts one task that
 * holds the timer by shared pointer and keeps its handle in pending_, so rearming or invalidate
 * cancels it. When the task runs, fired rearms a repeating timer before calling the block and
 * invalidates a one-shot one. The block always runs outside the mutex, so it may call back into
 * the timer.
 */
#include "Platform/Foundation/Timer.h"

#include "Platform/Foundation/Context.h"

#include <cmath>

namespace plat {

Timer::Timer(LaneRef lane, double interval, bool repeats, Block block, double tolerance)
    : executor_(Context::current().executor()), lane_(std::move(lane)), interval_(interval > 0 ? interval : 0.0001),
      repeats_(repeats), block_(std::move(block)), tolerance_(tolerance)
{
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block, double tolerance)
{
    return scheduledOn(Context::current().executor().mainLane(), interval, repeats, std::move(block), tolerance);
}

std::shared_ptr<Timer> Timer::scheduledOn(LaneRef lane, double interval, bool repeats, Block block, double tolerance)
{
    // make_shared is required, because schedule calls shared_from_this.
    auto timer = std::make_shared<Timer>(std::move(lane), interval, repeats, std::move(block), tolerance);
    timer->schedule(timer->executor_.clock().now() + timer->interval_);
    return timer;
}

void Timer::schedule(double date)
{
    std::lock_guard lock(mutex_);
    if (!valid_)
        return;
    pending_.cancel();
    fireDate_ = date;
    double delay = date - executor_.clock().now();
    // The lane holds the timer strongly until it fires or is invalidated.
    pending_ = executor_.schedule(lane_.lock(), delay, [self = shared_from_this()] { self->fired(); });
}

void Timer::fired()
{
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return;
        pending_ = {};
    }
    if (repeats_) {
        double now = executor_.clock().now();
        double next = fireDate() + interval_;
        if (next <= now)
            next += std::ceil((now - next) / interval_ + 1e-9) * interval_;
        schedule(next);
    } else {
        std::lock_guard lock(mutex_);
        valid_ = false;
    }
    block_(*this);
}

void Timer::invalidate()
{
    std::lock_guard lock(mutex_);
    valid_ = false;
    pending_.cancel();
    pending_ = {};
}

bool Timer::isValid() const
{
    std::lock_guard lock(mutex_);
    return valid_;
}

void Timer::fire()
{
    if (!isValid())
        return;
    // Invalidating first stops the already scheduled task from firing a one-shot timer a second
    // time.
    if (!repeats_)
        invalidate();
    block_(*this);
}

double Timer::tolerance() const
{
    std::lock_guard lock(mutex_);
    return tolerance_;
}

void Timer::setTolerance(double tolerance)
{
    std::lock_guard lock(mutex_);
    tolerance_ = tolerance;
}

double Timer::fireDate() const
{
    std::lock_guard lock(mutex_);
    return fireDate_;
}

void Timer::setFireDate(double date)
{
    schedule(date);
}

} // namespace plat

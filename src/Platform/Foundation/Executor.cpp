#include "Platform/Foundation/Executor.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {
// The lane whose task runs on this thread (or the lane a worker thread serves).
thread_local Lane* tCurrentLane = nullptr;
// Main lanes of the executors made on this thread, newest last. Held weakly: an
// executor that is gone must never be answered as the current lane.
thread_local std::vector<std::weak_ptr<Lane>> tHomeLanes;
} // namespace

std::size_t Lane::waitingCount() const
{
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::size_t Lane::runningCount() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool TaskHandle::cancel()
{
    auto lane = lane_.lock();
    if (!lane)
        return false;
    std::lock_guard lock(lane->mutex_);
    return lane->tasks_.cancel(due_, sequence_);
}

TaskHandle Executor::schedule(const LaneRef& lane, double delay, std::function<void()> work)
{
    if (!lane || isShutDown())
        return {};
    double due = clock().now() + (delay > 0 ? delay : 0);
    std::uint64_t sequence = nextSequence_.fetch_add(1);
    {
        std::lock_guard lock(lane->mutex_);
        lane->tasks_.push(due, sequence, std::move(work));
    }
    taskScheduled(lane);
    return TaskHandle(lane, due, sequence);
}

void Executor::dropWaiting(Lane& lane)
{
    TaskQueue dropped;
    {
        std::lock_guard lock(lane.mutex_);
        dropped.swap(lane.tasks_);
    }
    // The dropped work is destroyed outside the lock: it may own objects whose
    // destructors schedule more work.
}

void Executor::retireLane(const LaneRef& lane)
{
    if (!lane)
        return;
    {
        std::lock_guard lock(lane->mutex_);
        lane->retired_ = true;
    }
    lane->wake_.notify_all();
}

Lane* Executor::currentLane()
{
    if (tCurrentLane)
        return tCurrentLane;
    while (!tHomeLanes.empty()) {
        if (auto lane = tHomeLanes.back().lock())
            return lane.get();
        tHomeLanes.pop_back();
    }
    return nullptr;
}

void Executor::setCurrentLane(Lane* lane)
{
    tCurrentLane = lane;
}

void Executor::enterHomeLane(const LaneRef& lane)
{
    tHomeLanes.push_back(lane);
}

void Executor::leaveHomeLane(const LaneRef& lane)
{
    std::erase_if(tHomeLanes, [&](const std::weak_ptr<Lane>& home) {
        auto held = home.lock();
        return !held || held == lane;
    });
}

void Executor::runTask(Lane& lane, const std::function<void()>& work)
{
    Lane* previous = tCurrentLane;
    tCurrentLane = &lane;
    work();
    tCurrentLane = previous;
}

} // namespace plat

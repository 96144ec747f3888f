#include "Platform/Foundation/SimulatedExecutor.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace plat {

SimulatedExecutor::SimulatedExecutor() : main_(std::make_shared<Lane>("main", QoS::UserInteractive, Lane::Kind::Main))
{
    lanes_.push_back(main_);
    enterHomeLane(main_);
}

SimulatedExecutor::~SimulatedExecutor()
{
    shutdown();
    leaveHomeLane(main_);
}

// Tasks may hold the objects that own their lanes; dropping them breaks those cycles.
void SimulatedExecutor::shutdown()
{
    markShutDown();
    for (auto& weak : lanes_) {
        if (auto lane = weak.lock())
            dropWaiting(*lane);
    }
}

LaneRef SimulatedExecutor::createSerialLane(std::string label, QoS qos)
{
    auto lane = std::make_shared<Lane>(std::move(label), qos, Lane::Kind::Serial);
    lanes_.push_back(lane);
    return lane;
}

LaneRef SimulatedExecutor::globalLane(QoS qos)
{
    auto& lane = globals_[qos];
    if (!lane) {
        lane = std::make_shared<Lane>("global", qos, Lane::Kind::Concurrent);
        lanes_.push_back(lane);
    }
    return lane;
}

void SimulatedExecutor::hold(const LaneRef& lane)
{
    std::lock_guard lock(lane->mutex_);
    lane->held_ = true;
}

void SimulatedExecutor::release(const LaneRef& lane)
{
    std::lock_guard lock(lane->mutex_);
    lane->held_ = false;
}

LaneRef SimulatedExecutor::nextRunnable(double limit, double& due)
{
    LaneRef best;
    std::uint64_t bestSequence = std::numeric_limits<std::uint64_t>::max();
    due = std::numeric_limits<double>::infinity();
    for (auto it = lanes_.begin(); it != lanes_.end();) {
        auto lane = it->lock();
        if (!lane) {
            it = lanes_.erase(it);
            continue;
        }
        ++it;
        std::lock_guard lock(lane->mutex_);
        if (lane->held_ || lane->tasks_.empty())
            continue;
        // A serial lane runs one task at a time; the main lane may nest (modal runs).
        if (lane->kind() == Lane::Kind::Serial && lane->running_ > 0)
            continue;
        const auto& first = *lane->tasks_.begin();
        if (first.due > limit)
            continue;
        if (first.due < due || (first.due == due && first.sequence < bestSequence)) {
            due = first.due;
            bestSequence = first.sequence;
            best = lane;
        }
    }
    return best;
}

bool SimulatedExecutor::runOne(double limit)
{
    double due = 0;
    // Held by reference while its task runs, even if the task drops the lane's owner.
    LaneRef lane = nextRunnable(limit, due);
    if (!lane)
        return false;
    clock_.advanceTo(due);
    std::function<void()> work;
    {
        std::lock_guard lock(lane->mutex_);
        auto first = lane->tasks_.begin();
        work = std::move(first->work);
        lane->tasks_.erase(first);
        ++lane->running_;
    }
    runTask(*lane, work);
    {
        std::lock_guard lock(lane->mutex_);
        --lane->running_;
    }
    return true;
}

void SimulatedExecutor::runUntilIdle()
{
    std::size_t count = 0;
    while (runOne(clock_.now())) {
        if (++count > kMaxTasksPerInstant) {
            std::fprintf(stderr, "SimulatedExecutor: tasks keep rescheduling themselves at t=%g\n", clock_.now());
            std::abort();
        }
    }
}

void SimulatedExecutor::advance(double seconds)
{
    double target = clock_.now() + seconds;
    std::size_t count = 0;
    while (runOne(target)) {
        if (++count > kMaxTasksPerInstant * 10) {
            std::fprintf(stderr, "SimulatedExecutor: too many tasks before t=%g\n", target);
            std::abort();
        }
    }
    clock_.advanceTo(target);
}

bool SimulatedExecutor::runNext()
{
    return runOne(std::numeric_limits<double>::infinity());
}

bool SimulatedExecutor::runMainUntil(const std::function<bool()>& shouldStop)
{
    while (!shouldStop()) {
        if (!runNext())
            return false;
    }
    return true;
}

} // namespace plat

#include "Platform/Foundation/SimulatedExecutor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace plat {

SimulatedExecutor::SimulatedExecutor() : main_(std::make_shared<Lane>("main", QoS::UserInteractive, Lane::Kind::Main))
{
    addLane(main_);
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
    addLane(lane);
    return lane;
}

LaneRef SimulatedExecutor::globalLane(QoS qos)
{
    auto& lane = globals_[qos];
    if (!lane) {
        lane = std::make_shared<Lane>("global", qos, Lane::Kind::Concurrent);
        addLane(lane);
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

void SimulatedExecutor::addLane(const LaneRef& lane)
{
    // Lanes that are gone are forgotten once the list has doubled since it was last
    // swept (a sweep per lane would make a thousand lanes cost a million visits).
    if (lanes_.size() >= 2 * lanesAfterSweep_) {
        std::erase_if(lanes_, [](const std::weak_ptr<Lane>& weak) { return weak.expired(); });
        std::erase_if(ready_, [](const ReadyKey& key) { return key.lane.expired(); });
        lanesAfterSweep_ = std::max<std::size_t>(lanes_.size(), 16);
    }
    lanes_.push_back(lane);
}

void SimulatedExecutor::rekey(const LaneRef& lane)
{
    std::lock_guard lock(lane->mutex_);
    // A task scheduled behind others leaves the lane's first task, and so its
    // entry, as it was: the usual case, which then costs no search of the entries.
    if (lane->filed_ && !lane->tasks_.empty() && lane->tasks_.front().due == lane->filedDue_ &&
        lane->tasks_.front().sequence == lane->filedSequence_)
        return;
    // The lane's entry is taken out and filed again under the new key, so filing
    // a lane again makes no allocation; an entry no lane needs waits as the spare.
    if (lane->filed_)
        spareKey_ = ready_.extract(ReadyKey{lane->filedDue_, lane->filedSequence_, {}});
    lane->filed_ = !lane->tasks_.empty();
    if (!lane->filed_) {
        if (!spareKey_.empty())
            spareKey_.value().lane.reset();
        return;
    }
    const auto& first = lane->tasks_.front();
    lane->filedDue_ = first.due;
    lane->filedSequence_ = first.sequence;
    if (spareKey_.empty()) {
        ready_.insert(ReadyKey{first.due, first.sequence, lane});
        return;
    }
    ReadyKey& key = spareKey_.value();
    key.due = first.due;
    key.sequence = first.sequence;
    key.lane = lane;
    ready_.insert(std::move(spareKey_));
}

LaneRef SimulatedExecutor::nextRunnable(double limit, double& due)
{
    due = std::numeric_limits<double>::infinity();
    for (auto it = ready_.begin(); it != ready_.end();) {
        const double keyDue = it->due;
        const std::uint64_t keySequence = it->sequence;
        LaneRef lane = it->lane.lock();
        if (!lane) {
            it = ready_.erase(it);
            continue;
        }
        bool stale = false, runnable = false;
        {
            std::lock_guard lock(lane->mutex_);
            stale = lane->tasks_.empty() || lane->tasks_.front().sequence != keySequence;
            // A serial lane runs one task at a time; the main lane may nest (modal runs).
            runnable = !lane->held_ && !(lane->kind() == Lane::Kind::Serial && lane->running_ > 0);
        }
        if (stale) {
            // Its first task was cancelled: file it again and look on from where it was.
            rekey(lane);
            it = ready_.lower_bound(ReadyKey{keyDue, keySequence, {}});
            continue;
        }
        if (!runnable) {
            ++it;
            continue;
        }
        if (keyDue > limit)
            return nullptr;
        due = keyDue;
        return lane;
    }
    return nullptr;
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
        work = lane->tasks_.popFront().work;
        ++lane->running_;
    }
    rekey(lane);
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

#include "Platform/Foundation/ThreadedExecutor.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace plat {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
} // namespace

ThreadedExecutor::ThreadedExecutor() : main_(std::make_shared<Lane>("main", QoS::UserInteractive, Lane::Kind::Main))
{
    enterHomeLane(main_);
}

ThreadedExecutor::~ThreadedExecutor()
{
    shutdown();
    leaveHomeLane(main_);
}

unsigned ThreadedExecutor::workerLimit()
{
    return std::max(2u, std::thread::hardware_concurrency());
}

LaneRef ThreadedExecutor::createSerialLane(std::string label, QoS qos)
{
    auto lane = std::make_shared<Lane>(std::move(label), qos, Lane::Kind::Serial);
    std::lock_guard lock(mutex_);
    if (stopping_)
        return lane;
    lanes_.push_back(lane);
    if (lanes_.size() >= lanesPruneAt_) {
        std::erase_if(lanes_, [](const std::weak_ptr<Lane>& weak) { return weak.expired(); });
        lanesPruneAt_ = std::max<std::size_t>(64, lanes_.size() * 2);
    }
    return lane;
}

LaneRef ThreadedExecutor::globalLane(QoS qos)
{
    std::lock_guard lock(mutex_);
    auto& lane = globals_[qos];
    if (!lane) {
        lane = std::make_shared<Lane>("global", qos, Lane::Kind::Concurrent);
        if (!stopping_)
            lanes_.push_back(lane);
    }
    return lane;
}

void ThreadedExecutor::taskScheduled(const LaneRef& lane)
{
    if (lane->kind() == Lane::Kind::Main)
        lane->wake_.notify_all();
    else
        announce(lane);
}

// Queues the lane for a worker when its first task is due and it may take one
// more worker (a serial lane only one); otherwise asks to be woken when that
// task comes due. Called whenever the lane's first task may have changed.
void ThreadedExecutor::announce(const LaneRef& lane)
{
    bool runnable = false;
    double due = kNever;
    {
        std::lock_guard lock(lane->mutex_);
        if (stopping_ || lane->held_ || lane->tasks_.empty())
            return;
        due = lane->tasks_.front().due;
        if (due <= clock_.now()) {
            std::size_t limit = lane->kind() == Lane::Kind::Serial ? 1 : workerLimit();
            if (lane->dispatched_ >= limit)
                return; // a worker that holds it announces it again when done
            ++lane->dispatched_;
            runnable = true;
        } else {
            if (due >= lane->wakeAt_)
                return;
            lane->wakeAt_ = due;
        }
    }
    if (runnable)
        enqueueRunnable(lane);
    else
        wakeAt(due, lane);
}

void ThreadedExecutor::enqueueRunnable(LaneRef lane)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        runnable_.push_back(std::move(lane));
        startWorkerIfNeeded();
    }
    wake_.notify_one();
}

void ThreadedExecutor::wakeAt(double due, LaneRef lane)
{
    bool earliest = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        earliest = timers_.empty() || due < timers_.begin()->first;
        timers_.emplace(due, std::move(lane));
        startWorkerIfNeeded();
    }
    // Idle workers sleep until the earliest timer; they must learn of an earlier one.
    if (earliest)
        wake_.notify_all();
}

// With the pool's lock held. Workers start as work arrives, up to the limit.
void ThreadedExecutor::startWorkerIfNeeded()
{
    bool wanted = runnable_.size() > idleWorkers_ || (idleWorkers_ == 0 && !timers_.empty());
    if (wanted && workers_.size() < workerLimit())
        workers_.emplace_back([this] { work(); });
}

// A pool worker: fires due timers, runs one task of the next runnable lane at a
// time, and sleeps until the earliest timer when there is nothing to do.
void ThreadedExecutor::work()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        double now = clock_.now();
        if (!timers_.empty() && timers_.begin()->first <= now) {
            std::vector<LaneRef> due;
            while (!timers_.empty() && timers_.begin()->first <= now) {
                due.push_back(std::move(timers_.begin()->second));
                timers_.erase(timers_.begin());
            }
            lock.unlock();
            for (auto& lane : due) {
                {
                    std::lock_guard laneLock(lane->mutex_);
                    if (lane->wakeAt_ <= now)
                        lane->wakeAt_ = kNever;
                }
                announce(lane);
            }
            due.clear(); // a lane may be destroyed here, outside every lock
            lock.lock();
            continue;
        }
        if (!runnable_.empty()) {
            LaneRef lane = std::move(runnable_.front());
            runnable_.pop_front();
            lock.unlock();
            runOne(lane);
            lane.reset();
            lock.lock();
            continue;
        }
        ++idleWorkers_;
        if (timers_.empty())
            wake_.wait(lock);
        else
            wake_.wait_for(lock, std::chrono::duration<double>(timers_.begin()->first - now));
        --idleWorkers_;
    }
}

// Runs the lane's first task if it is due, then queues the lane again while it
// has more. The lane stays counted as dispatched until the task is over, which is
// what keeps a serial lane on one worker at a time.
void ThreadedExecutor::runOne(const LaneRef& lane)
{
    std::function<void()> task;
    bool taken = false;
    {
        std::lock_guard lock(lane->mutex_);
        if (!stopping_ && !lane->held_ && !lane->tasks_.empty() && lane->tasks_.front().due <= clock_.now()) {
            task = lane->tasks_.popFront().work;
            ++lane->running_;
            taken = true;
        } else {
            --lane->dispatched_;
        }
    }
    if (!taken) {
        announce(lane); // sets the timer for a first task not yet due
        return;
    }
    if (lane->kind() == Lane::Kind::Concurrent)
        announce(lane); // another worker may take the next task meanwhile
    // The task's captures are destroyed on the lane too, as they were made for it.
    setCurrentLane(lane.get());
    runTask(*lane, task);
    task = nullptr;
    setCurrentLane(nullptr);
    {
        std::lock_guard lock(lane->mutex_);
        --lane->running_;
        --lane->dispatched_;
    }
    announce(lane);
}

bool ThreadedExecutor::runMainUntil(const std::function<bool()>& shouldStop)
{
    Lane& lane = *main_;
    std::unique_lock lock(lane.mutex_);
    while (true) {
        lock.unlock();
        if (shouldStop())
            return true;
        lock.lock();
        if (stopping_)
            return false;
        if (lane.tasks_.empty()) {
            lane.wake_.wait(lock);
            continue;
        }
        double due = lane.tasks_.front().due;
        double now = clock_.now();
        if (due > now) {
            lane.wake_.wait_for(lock, std::chrono::duration<double>(due - now));
            continue;
        }
        std::function<void()> work = lane.tasks_.popFront().work;
        ++lane.running_;
        lock.unlock();
        runTask(lane, work);
        lock.lock();
        --lane.running_;
    }
}

void ThreadedExecutor::wakeMain()
{
    // A task, since the loop looks at its tasks under the lane's lock: a wake
    // that came between its look at the stop condition and its wait is not lost.
    schedule(main_, 0, [] {});
}

void ThreadedExecutor::shutdown()
{
    std::vector<LaneRef> lanes{main_};
    std::vector<std::thread> workers;
    std::deque<LaneRef> runnable;
    std::multimap<double, LaneRef> timers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& weak : lanes_) {
            if (auto lane = weak.lock())
                lanes.push_back(lane);
        }
        workers.swap(workers_);
        runnable.swap(runnable_);
        timers.swap(timers_);
    }
    wake_.notify_all();
    {
        std::lock_guard lock(main_->mutex_);
        main_->wake_.notify_all();
    }
    for (auto& worker : workers) {
        if (worker.get_id() != std::this_thread::get_id())
            worker.join();
        else
            worker.detach();
    }
    markShutDown();
    for (auto& lane : lanes)
        dropWaiting(*lane);
    // The queued lanes are let go last, after the executor refuses new work.
}

} // namespace plat

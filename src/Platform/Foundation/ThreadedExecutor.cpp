#include "Platform/Foundation/ThreadedExecutor.h"

#include <chrono>

namespace plat {

namespace {
constexpr unsigned kGlobalWorkers = 4;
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

LaneRef ThreadedExecutor::createSerialLane(std::string label, QoS qos)
{
    auto lane = std::make_shared<Lane>(std::move(label), qos, Lane::Kind::Serial);
    std::lock_guard lock(mutex_);
    if (stopping_)
        return lane;
    lanes_.push_back(lane);
    startWorker(lane);
    return lane;
}

LaneRef ThreadedExecutor::globalLane(QoS qos)
{
    std::lock_guard lock(mutex_);
    auto& lane = globals_[qos];
    if (!lane) {
        lane = std::make_shared<Lane>("global", qos, Lane::Kind::Concurrent);
        if (stopping_)
            return lane;
        lanes_.push_back(lane);
        for (unsigned i = 0; i < kGlobalWorkers; ++i)
            startWorker(lane);
    }
    return lane;
}

void ThreadedExecutor::startWorker(const LaneRef& lane)
{
    workers_.emplace_back([this, lane] { work(lane); });
}

void ThreadedExecutor::taskScheduled(Lane& lane)
{
    lane.wake_.notify_all();
}

// Waits for the lane's first task to come due, then runs it; a serial lane waits
// for its running task to finish first. Shared by the workers and the main thread.
void ThreadedExecutor::work(const LaneRef& lane)
{
    setCurrentLane(lane.get());
    std::unique_lock lock(lane->mutex_);
    while (true) {
        if (stopping_)
            return;
        bool busy = lane->kind() == Lane::Kind::Serial && lane->running_ > 0;
        if (lane->tasks_.empty() || lane->held_ || busy) {
            if (lane->retired_ && lane->tasks_.empty() && lane->running_ == 0)
                return;
            lane->wake_.wait(lock);
            continue;
        }
        double due = lane->tasks_.begin()->due;
        double now = clock_.now();
        if (due > now) {
            lane->wake_.wait_for(lock, std::chrono::duration<double>(due - now));
            continue;
        }
        auto first = lane->tasks_.begin();
        std::function<void()> work = std::move(first->work);
        lane->tasks_.erase(first);
        ++lane->running_;
        lock.unlock();
        runTask(*lane, work);
        lock.lock();
        --lane->running_;
        lane->wake_.notify_all();
    }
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
        double due = lane.tasks_.begin()->due;
        double now = clock_.now();
        if (due > now) {
            lane.wake_.wait_for(lock, std::chrono::duration<double>(due - now));
            continue;
        }
        auto first = lane.tasks_.begin();
        std::function<void()> work = std::move(first->work);
        lane.tasks_.erase(first);
        ++lane.running_;
        lock.unlock();
        runTask(lane, work);
        lock.lock();
        --lane.running_;
    }
}

void ThreadedExecutor::shutdown()
{
    std::vector<LaneRef> lanes{main_};
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& weak : lanes_) {
            if (auto lane = weak.lock())
                lanes.push_back(lane);
        }
        workers.swap(workers_);
    }
    for (auto& lane : lanes) {
        std::lock_guard lock(lane->mutex_);
        lane->wake_.notify_all();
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
}

} // namespace plat

#pragma once

#include "Platform/Foundation/Executor.h"

#include <deque>
#include <map>
#include <thread>
#include <vector>

namespace plat {

// Real threads against the steady clock. Serial and global lanes share one pool
// of workers, no more than the cores: a lane with work due is queued once as
// runnable, a worker runs one of its tasks and queues it again while it has more.
// A serial lane is never held by two workers at once. The main lane runs on
// whichever thread calls `runMainUntil` (the program's main thread).
class ThreadedExecutor final : public Executor {
public:
    ThreadedExecutor();
    ~ThreadedExecutor() override;

    const Clock& clock() const override { return clock_; }
    LaneRef mainLane() const override { return main_; }
    LaneRef createSerialLane(std::string label, QoS qos) override;
    LaneRef globalLane(QoS qos) override;
    bool runMainUntil(const std::function<bool()>& shouldStop) override;
    void wakeMain() override;

    // Stops every worker after its current task; waiting tasks are dropped.
    void shutdown() override;

    // The most workers the pool ever starts.
    static unsigned workerLimit();

protected:
    void taskScheduled(const LaneRef& lane) override;

private:
    void announce(const LaneRef& lane);
    void enqueueRunnable(LaneRef lane);
    void wakeAt(double due, LaneRef lane);
    void startWorkerIfNeeded();
    void work();
    void runOne(const LaneRef& lane);

    SystemClock clock_;
    LaneRef main_;
    std::mutex mutex_; // guards everything below
    std::condition_variable wake_;
    std::map<QoS, LaneRef> globals_;
    std::vector<std::weak_ptr<Lane>> lanes_; // to drop their waiting tasks at shutdown
    std::size_t lanesPruneAt_ = 64;
    std::deque<LaneRef> runnable_;
    std::multimap<double, LaneRef> timers_; // lanes whose first task comes due later
    std::vector<std::thread> workers_;
    unsigned idleWorkers_ = 0;
    std::atomic<bool> stopping_{false};
};

} // namespace plat

#pragma once

#include "Platform/Foundation/Executor.h"

#include <map>
#include <thread>
#include <vector>

namespace plat {

// Real threads against the steady clock: each serial lane has a thread of its own,
// each global lane a few, and the main lane runs on whichever thread calls
// `runMainUntil` (the program's main thread).
class ThreadedExecutor final : public Executor {
public:
    ThreadedExecutor();
    ~ThreadedExecutor() override;

    const Clock& clock() const override { return clock_; }
    LaneRef mainLane() const override { return main_; }
    LaneRef createSerialLane(std::string label, QoS qos) override;
    LaneRef globalLane(QoS qos) override;
    bool runMainUntil(const std::function<bool()>& shouldStop) override;

    // Stops every worker after its current task; waiting tasks are dropped.
    void shutdown() override;

protected:
    void taskScheduled(Lane& lane) override;

private:
    void work(const LaneRef& lane);
    void startWorker(const LaneRef& lane);

    SystemClock clock_;
    LaneRef main_;
    std::mutex mutex_;
    std::map<QoS, LaneRef> globals_;
    std::vector<std::weak_ptr<Lane>> lanes_; // to wake their workers at shutdown
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
};

} // namespace plat

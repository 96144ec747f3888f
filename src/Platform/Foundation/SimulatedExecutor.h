#pragma once

#include "Platform/Foundation/Executor.h"

#include <map>
#include <set>
#include <vector>

namespace plat {

// Every lane on one thread, against a virtual clock: tasks run in order of (due
// time, scheduling sequence) across all lanes, so a run is the same every time.
// Nothing runs until the test drives it with `runUntilIdle` or `advance`.
class SimulatedExecutor final : public Executor {
public:
    SimulatedExecutor();
    ~SimulatedExecutor() override;

    const Clock& clock() const override { return clock_; }
    VirtualClock& virtualClock() { return clock_; }
    LaneRef mainLane() const override { return main_; }
    LaneRef createSerialLane(std::string label, QoS qos) override;
    LaneRef globalLane(QoS qos) override;
    bool runMainUntil(const std::function<bool()>& shouldStop) override;
    // Its main loop never waits: it looks at its stop condition before every task.
    void wakeMain() override {}
    void shutdown() override;

    // Runs every task due by now, including the ones those tasks schedule for now.
    void runUntilIdle();
    // Moves the clock forward by `seconds`, running each task at its due time.
    void advance(double seconds);
    // Runs the next task that can run, moving the clock to its due time if needed.
    // False when no task can run at all.
    bool runNext();

    // A held lane keeps its tasks waiting, as a hung application keeps its queue.
    void hold(const LaneRef& lane);
    void release(const LaneRef& lane);

    // Guards against a task that keeps rescheduling itself for the same instant.
    static constexpr std::size_t kMaxTasksPerInstant = 1'000'000;

protected:
    void taskScheduled(const LaneRef& lane) override { rekey(lane); }

private:
    // The earliest task that may run now (serial lanes never nest); nullptr when none.
    LaneRef nextRunnable(double limit, double& due);
    bool runOne(double limit);
    // Files the lane under its first waiting task (or takes it out when it has none).
    void rekey(const LaneRef& lane);
    void addLane(const LaneRef& lane);

    VirtualClock clock_;
    LaneRef main_;
    std::map<QoS, LaneRef> globals_;
    std::vector<std::weak_ptr<Lane>> lanes_;
    std::size_t lanesAfterSweep_ = 16;

    // Every lane with waiting tasks, ordered by its first task, so finding the next
    // task does not visit every lane. A key can be stale after a cancellation (the
    // lane's first task is later than it says); the search files such a lane again.
    // Each lane notes its own key, so filing it again needs no lookup.
    struct ReadyKey {
        double due;
        std::uint64_t sequence;
        std::weak_ptr<Lane> lane;
        bool operator<(const ReadyKey& other) const
        {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };
    std::set<ReadyKey> ready_;
    std::set<ReadyKey>::node_type spareKey_;
};

} // namespace plat

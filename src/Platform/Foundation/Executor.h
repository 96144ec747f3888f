#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/TaskQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

// Quality of service of a queue, lowest first.
enum class QoS { Background, Utility, Default, UserInitiated, UserInteractive };

class Executor;

// One queue of work: the main queue, a serial queue, or a concurrent global queue.
// Tasks run in order of (due time, scheduling sequence); a serial lane runs one at
// a time. The executor that owns the lane decides on which thread they run.
class Lane {
public:
    enum class Kind { Main, Serial, Concurrent };

    Lane(std::string label, QoS qos, Kind kind) : label_(std::move(label)), qos_(qos), kind_(kind) {}

    const std::string& label() const { return label_; }
    QoS qos() const { return qos_; }
    Kind kind() const { return kind_; }

    // Tasks waiting to start, and tasks running now.
    std::size_t waitingCount() const;
    std::size_t runningCount() const;

private:
    friend class Executor;
    friend class SimulatedExecutor;
    friend class ThreadedExecutor;
    friend class TaskHandle;

    const std::string label_;
    const QoS qos_;
    const Kind kind_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    TaskQueue tasks_;
    std::size_t running_ = 0;
    bool held_ = false;
    bool retired_ = false;
    // The threaded executor's bookkeeping: how many times the lane is queued for
    // or held by a pool worker, and the earliest wake-up it has asked for.
    std::size_t dispatched_ = 0;
    double wakeAt_ = std::numeric_limits<double>::infinity();
    // The simulated executor's bookkeeping: where the lane is filed in its order of
    // lanes with waiting tasks (the first task's due time and sequence), if it is.
    bool filed_ = false;
    double filedDue_ = 0;
    std::uint64_t filedSequence_ = 0;
};

using LaneRef = std::shared_ptr<Lane>;

// A scheduled task that can still be cancelled before it starts.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(std::weak_ptr<Lane> lane, double due, std::uint64_t sequence)
        : lane_(std::move(lane)), due_(due), sequence_(sequence)
    {
    }

    // True when the task was still waiting and will now never run.
    bool cancel();
    bool isEmpty() const { return lane_.expired() && sequence_ == 0; }

private:
    std::weak_ptr<Lane> lane_;
    double due_ = 0;
    std::uint64_t sequence_ = 0;
};

// Runs the lanes. Two implementations share everything above it: the threaded
// executor (real threads, steady clock) for the program, and the simulated
// executor (one thread, virtual clock) for tests and the simulated session.
class Executor {
public:
    virtual ~Executor() = default;

    virtual const Clock& clock() const = 0;
    virtual LaneRef mainLane() const = 0;
    virtual LaneRef createSerialLane(std::string label, QoS qos) = 0;
    virtual LaneRef globalLane(QoS qos) = 0;

    // Schedules work on a lane after a delay in seconds (0: as soon as possible).
    TaskHandle schedule(const LaneRef& lane, double delay, std::function<void()> work);

    // Drops every task of the lane that has not started.
    void dropWaiting(Lane& lane);

    // A serial lane whose owner is gone: it finishes what it holds, then stops.
    virtual void retireLane(const LaneRef& lane);

    // Ends the world: workers stop, waiting tasks are dropped and later ones are
    // refused. Safe to call more than once.
    virtual void shutdown() = 0;
    bool isShutDown() const { return shutDown_.load(); }

    // Runs the main lane on the calling thread until `shouldStop` answers true.
    // False when nothing could ever make it true (the simulated world ran out of work).
    virtual bool runMainUntil(const std::function<bool()>& shouldStop) = 0;
    // From any thread: makes a main loop that waits for work look at its stop
    // condition again.
    virtual void wakeMain() = 0;

    // The lane whose task is running on the calling thread (the main lane on the
    // thread that created the context when no task runs).
    static Lane* currentLane();

protected:
    // Called with the new task in place, so the executor can wake whoever runs the lane.
    virtual void taskScheduled(const LaneRef& lane) = 0;
    static void runTask(Lane& lane, const std::function<void()>& work);
    static void setCurrentLane(Lane* lane); // a worker thread's lane, for the thread's life
    // The main lane is current on the thread that made the executor while no task
    // runs there, until the executor leaves it (its destructor).
    static void enterHomeLane(const LaneRef& lane);
    static void leaveHomeLane(const LaneRef& lane);
    void markShutDown() { shutDown_.store(true); }


private:
    std::atomic<std::uint64_t> nextSequence_{1};
    std::atomic<bool> shutDown_{false};
};

} // namespace plat

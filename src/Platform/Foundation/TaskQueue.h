#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>

namespace plat {

// A lane's waiting tasks in order of (due time, scheduling sequence). Tasks share
// a few due times (now, or now plus a fixed delay), so they are kept in one run
// per due time: scheduling appends to its run and starting a task takes its run's
// first, with no search through the other waiting tasks and no allocation per
// task. A cancelled task leaves an empty place in its run until the run moves past
// it or is packed. Not thread-safe: the lane's lock guards it.
class TaskQueue {
public:
    struct Task {
        double due = 0;
        std::uint64_t sequence = 0;
        std::function<void()> work;
    };

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // The first task; the queue must not be empty.
    const Task& front() const;
    Task popFront();
    void push(double due, std::uint64_t sequence, std::function<void()> work);
    // False when no waiting task has this due time and sequence. The task's work
    // is destroyed before this returns.
    bool cancel(double due, std::uint64_t sequence);
    void swap(TaskQueue& other) noexcept;

private:
    struct Place {
        Task task;
        bool cancelled = false;
    };
    // The waiting places of one due time in sequence order; the first is always a
    // waiting task. A deque lets a started task's room go back to the allocator
    // while the run goes on growing at its end, so a long run stays in warm memory.
    struct Run {
        std::deque<Place> places;
        std::size_t cancelled = 0;
    };
    using Runs = std::map<double, Run>;

    // Drops cancelled places from the run's front, drops the run once nothing waits
    // in it, and packs it when most of its places are cancelled.
    void settle(Runs::iterator run);

    // The run of a due time, made from the last emptied run where there is one.
    Run& runAt(double due);

    Runs runs_;
    // The last run emptied, kept with its room: a queue that is posted to and
    // drained in turn then makes no new run for each task.
    Runs::node_type spare_;
    std::size_t count_ = 0;
};

} // namespace plat

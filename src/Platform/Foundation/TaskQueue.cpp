#include "Platform/Foundation/TaskQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace plat {

namespace {
// A run is packed once this many of its places are spent and they are the most of it.
constexpr std::size_t kPackThreshold = 32;
} // namespace

const TaskQueue::Task& TaskQueue::front() const
{
    const Run& run = runs_.begin()->second;
    return run.places[run.head].task;
}

TaskQueue::Task TaskQueue::popFront()
{
    auto run = runs_.begin();
    Task task = std::move(run->second.places[run->second.head].task);
    ++run->second.head;
    --count_;
    settle(run);
    return task;
}

void TaskQueue::push(double due, std::uint64_t sequence, std::function<void()> work)
{
    Run& run = runs_[due];
    // Sequences are handed out before the lane's lock is taken, so a task can come
    // in after a later one of another thread: it goes before it.
    auto at = run.places.end();
    while (at != run.places.begin() + static_cast<std::ptrdiff_t>(run.head) && std::prev(at)->task.sequence > sequence)
        --at;
    run.places.insert(at, Place{Task{due, sequence, std::move(work)}, false});
    ++count_;
}

bool TaskQueue::cancel(double due, std::uint64_t sequence)
{
    auto run = runs_.find(due);
    if (run == runs_.end())
        return false;
    auto& places = run->second.places;
    auto first = places.begin() + static_cast<std::ptrdiff_t>(run->second.head);
    auto place = std::lower_bound(first, places.end(), sequence,
                                  [](const Place& each, std::uint64_t wanted) { return each.task.sequence < wanted; });
    if (place == places.end() || place->task.sequence != sequence || place->cancelled)
        return false;
    place->cancelled = true;
    place->task.work = nullptr;
    ++run->second.cancelled;
    --count_;
    settle(run);
    return true;
}

void TaskQueue::swap(TaskQueue& other) noexcept
{
    runs_.swap(other.runs_);
    std::swap(count_, other.count_);
}

void TaskQueue::settle(Runs::iterator run)
{
    Run& places = run->second;
    while (places.head < places.places.size() && places.places[places.head].cancelled) {
        ++places.head;
        --places.cancelled;
    }
    if (places.head == places.places.size()) {
        runs_.erase(run);
        return;
    }
    const std::size_t spent = places.head + places.cancelled;
    if (spent >= kPackThreshold && spent * 2 > places.places.size()) {
        places.places.erase(places.places.begin(), places.places.begin() + static_cast<std::ptrdiff_t>(places.head));
        std::erase_if(places.places, [](const Place& place) { return place.cancelled; });
        places.head = 0;
        places.cancelled = 0;
    }
}

} // namespace plat

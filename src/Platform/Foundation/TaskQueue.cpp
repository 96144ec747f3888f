#include "Platform/Foundation/TaskQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace plat {

namespace {
// A run is packed once this many of its places are cancelled and they are the most of it.
constexpr std::size_t kPackThreshold = 32;
} // namespace

const TaskQueue::Task& TaskQueue::front() const
{
    return runs_.begin()->second.places.front().task;
}

TaskQueue::Task TaskQueue::popFront()
{
    auto run = runs_.begin();
    Task task = std::move(run->second.places.front().task);
    run->second.places.pop_front();
    --count_;
    settle(run);
    return task;
}

void TaskQueue::push(double due, std::uint64_t sequence, std::function<void()> work)
{
    Run& run = runAt(due);
    // Sequences are handed out before the lane's lock is taken, so a task can come
    // in after a later one of another thread: it goes before it.
    auto at = run.places.end();
    while (at != run.places.begin() && std::prev(at)->task.sequence > sequence)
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
    auto place = std::lower_bound(places.begin(), places.end(), sequence,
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

TaskQueue::Run& TaskQueue::runAt(double due)
{
    if (auto found = runs_.find(due); found != runs_.end())
        return found->second;
    if (spare_.empty())
        return runs_[due];
    spare_.key() = due;
    spare_.mapped().cancelled = 0;
    return runs_.insert(std::move(spare_)).position->second;
}

void TaskQueue::settle(Runs::iterator run)
{
    Run& places = run->second;
    while (!places.places.empty() && places.places.front().cancelled) {
        places.places.pop_front();
        --places.cancelled;
    }
    if (places.places.empty()) {
        spare_ = runs_.extract(run);
        return;
    }
    if (places.cancelled >= kPackThreshold && places.cancelled * 2 > places.places.size()) {
        std::erase_if(places.places, [](const Place& place) { return place.cancelled; });
        places.cancelled = 0;
    }
}

} // namespace plat

#include "Platform/Sim/WindowStack.h"

#include <algorithm>

namespace plat::sim {

void WindowStack::putInFront(WindowNumber number)
{
    std::erase(raised_, number);
    raised_.insert(raised_.begin(), number);
    // The usual case, a window of the front layer: it goes to the front of the shown
    // order too, and its on-screen state is asked when next read.
    if (stale_ || (!shown_.numbers.empty() && layerOf_(number) < layerOf_(shown_.numbers.front()))) {
        stale_ = true;
        return;
    }
    std::erase(shown_.numbers, number);
    shown_.numbers.insert(shown_.numbers.begin(), number);
    if (!onScreenStale_) {
        std::erase_if(changesSinceRead_, [&](const Change& change) { return change.number == number; });
        changesSinceRead_.push_back({number, true});
    }
}

void WindowStack::windowChanged(WindowNumber number)
{
    if (!onScreenStale_)
        changesSinceRead_.push_back({number, false});
}

void WindowStack::putBefore(WindowNumber number, WindowNumber before)
{
    std::erase(raised_, number);
    raised_.insert(std::find(raised_.begin(), raised_.end(), before), number);
    stale_ = true;
}

void WindowStack::remove(WindowNumber number)
{
    std::erase(raised_, number);
    std::erase(shown_.numbers, number);
    std::erase(onScreen_.numbers, number);
    std::erase_if(changesSinceRead_, [&](const Change& change) { return change.number == number; });
}

std::ptrdiff_t WindowStack::IndexedOrder::indexOf(WindowNumber number) const
{
    auto found = std::find(numbers.begin(), numbers.end(), number);
    return found == numbers.end() ? -1 : found - numbers.begin();
}

const WindowStack::IndexedOrder& WindowStack::shown() const
{
    if (!stale_)
        return shown_;
    std::vector<std::pair<int, WindowNumber>> layered;
    layered.reserve(raised_.size());
    for (WindowNumber number : raised_)
        layered.emplace_back(layerOf_(number), number);
    auto higherLayer = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (!std::is_sorted(layered.begin(), layered.end(), higherLayer)) // usually every window is on one layer
        std::stable_sort(layered.begin(), layered.end(), higherLayer);
    shown_.numbers.clear();
    for (const auto& [layer, number] : layered)
        shown_.numbers.push_back(number);
    stale_ = false;
    onScreenStale_ = true;
    return shown_;
}

const WindowStack::IndexedOrder& WindowStack::onScreen() const
{
    const IndexedOrder& all = shown();
    if (!onScreenStale_) {
        for (const auto& [number, raised] : changesSinceRead_) {
            if (raised) {
                std::erase(onScreen_.numbers, number);
                if (isOnScreen_(number))
                    onScreen_.numbers.insert(onScreen_.numbers.begin(), number);
                continue;
            }
            if (all.indexOf(number) < 0)
                continue; // not in the stack (yet)
            const bool listed = onScreen_.indexOf(number) >= 0;
            const bool shownNow = isOnScreen_(number);
            if (listed && !shownNow)
                std::erase(onScreen_.numbers, number);
            else if (!listed && shownNow)
                onScreenStale_ = true; // its place among the others: worked out below
        }
        changesSinceRead_.clear();
        if (!onScreenStale_)
            return onScreen_;
    }
    changesSinceRead_.clear();
    onScreen_.numbers.clear();
    for (WindowNumber number : all.numbers) {
        if (isOnScreen_(number))
            onScreen_.numbers.push_back(number);
    }
    onScreenStale_ = false;
    return onScreen_;
}

} // namespace plat::sim

#include "Platform/Sim/WindowStack.h"

#include <algorithm>

namespace plat::sim {

void WindowStack::putInFront(WindowNumber number)
{
    std::erase(raised_, number);
    raised_.insert(raised_.begin(), number);
    stale_ = true;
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
    stale_ = true;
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
    if (!onScreenStale_)
        return onScreen_;
    onScreen_.numbers.clear();
    for (WindowNumber number : all.numbers) {
        if (isOnScreen_(number))
            onScreen_.numbers.push_back(number);
    }
    onScreenStale_ = false;
    return onScreen_;
}

} // namespace plat::sim

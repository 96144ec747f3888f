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

const std::vector<WindowStack::WindowNumber>& WindowStack::frontToBack() const
{
    refresh();
    return shown_;
}

std::ptrdiff_t WindowStack::indexOf(WindowNumber number) const
{
    refresh();
    auto found = shownIndex_.find(number);
    return found == shownIndex_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

const std::vector<WindowStack::WindowNumber>& WindowStack::onScreenFrontToBack() const
{
    refreshOnScreen();
    return onScreen_;
}

std::ptrdiff_t WindowStack::onScreenIndexOf(WindowNumber number) const
{
    refreshOnScreen();
    auto found = onScreenIndex_.find(number);
    return found == onScreenIndex_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

void WindowStack::refreshOnScreen() const
{
    refresh();
    if (!onScreenStale_)
        return;
    onScreen_.clear();
    onScreenIndex_.clear();
    for (WindowNumber number : shown_) {
        if (!isOnScreen_(number))
            continue;
        onScreenIndex_.emplace(number, onScreen_.size());
        onScreen_.push_back(number);
    }
    onScreenStale_ = false;
}

void WindowStack::refresh() const
{
    if (!stale_)
        return;
    std::vector<std::pair<int, WindowNumber>> layered;
    layered.reserve(raised_.size());
    for (WindowNumber number : raised_)
        layered.emplace_back(layerOf_(number), number);
    std::stable_sort(layered.begin(), layered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    shown_.clear();
    shownIndex_.clear();
    for (const auto& [layer, number] : layered) {
        shownIndex_.emplace(number, shown_.size());
        shown_.push_back(number);
    }
    stale_ = false;
    onScreenStale_ = true;
}

} // namespace plat::sim

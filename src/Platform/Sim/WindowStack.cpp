#include "Platform/Sim/WindowStack.h"

#include <algorithm>

namespace plat::sim {

void WindowStack::putInFront(WindowNumber number, IsNew isNew)
{
    if (isNew == IsNew::No)
        raised_.erase(number);
    raised_.pushFront(number);
    // The usual case, a window of the front layer: it goes to the front of the shown
    // order too, and its on-screen state is asked when next read.
    if (stale_ || (!shown_.numbers().empty() && layerOf_(number) < layerOf_(shown_.numbers().back()))) {
        stale_ = true;
        return;
    }
    if (isNew == IsNew::No)
        shown_.erase(number);
    shown_.pushFront(number);
    if (!onScreenStale_) {
        forgetChanges(number);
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
    raised_.erase(number);
    // In front of `before` is after it here; at the back when it is absent.
    const std::ptrdiff_t index = raised_.indexOf(before);
    raised_.insert(index < 0 ? 0 : static_cast<std::size_t>(index) + 1, number);
    stale_ = true;
}

void WindowStack::remove(WindowNumber number)
{
    raised_.erase(number);
    shown_.erase(number);
    onScreen_.erase(number);
    forgetChanges(number);
}

namespace {
// A search from the front that goes deeper than this brings the index up to date.
constexpr std::size_t kShallowSearch = 64;
} // namespace

std::ptrdiff_t WindowStack::IndexedOrder::indexOf(WindowNumber number) const
{
    if (const std::size_t* index = indexes_.find(number); index && *index < indexed_)
        return static_cast<std::ptrdiff_t>(*index);
    // Not among the indexed windows: among the others, if anywhere.
    const auto others = numbers_.rend() - static_cast<std::ptrdiff_t>(indexed_);
    auto found = std::find(numbers_.rbegin(), others, number);
    const std::ptrdiff_t index = found == others ? -1 : numbers_.rend() - found - 1;
    if (static_cast<std::size_t>(found - numbers_.rbegin()) > kShallowSearch) {
        for (std::size_t each = indexed_; each < numbers_.size(); ++each)
            indexes_[numbers_[each]] = each;
        indexed_ = numbers_.size();
    }
    return index;
}

void WindowStack::IndexedOrder::insert(std::size_t index, WindowNumber number)
{
    numbers_.insert(numbers_.begin() + static_cast<std::ptrdiff_t>(index), number);
    indexed_ = std::min(indexed_, index);
}

void WindowStack::IndexedOrder::erase(WindowNumber number)
{
    const std::ptrdiff_t index = indexOf(number);
    if (index < 0)
        return;
    numbers_.erase(numbers_.begin() + index);
    indexes_.erase(number);
    indexed_ = std::min(indexed_, static_cast<std::size_t>(index));
}

void WindowStack::IndexedOrder::clear()
{
    numbers_.clear();
    indexes_.clear();
    indexed_ = 0;
}

const WindowStack::IndexedOrder& WindowStack::shown() const
{
    if (!stale_)
        return shown_;
    std::vector<std::pair<int, WindowNumber>> layered;
    layered.reserve(raised_.numbers().size());
    for (WindowNumber number : raised_.numbers())
        layered.emplace_back(layerOf_(number), number);
    auto lowerLayer = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(layered.begin(), layered.end(), lowerLayer)) // usually every window is on one layer
        std::stable_sort(layered.begin(), layered.end(), lowerLayer);
    shown_.clear();
    for (const auto& [layer, number] : layered)
        shown_.pushFront(number);
    stale_ = false;
    onScreenStale_ = true;
    return shown_;
}

const WindowStack::IndexedOrder& WindowStack::onScreen() const
{
    const IndexedOrder& all = shown();
    if (!onScreenStale_) {
        for (std::size_t index = 0; index < changesSinceRead_.size() && !onScreenStale_; ++index) {
            const auto [number, raised] = changesSinceRead_[index];
            if (auto first = firstChange_.find(number); first != firstChange_.end() && index < first->second)
                continue; // raised or closed since
            if (raised) {
                onScreen_.erase(number);
                if (isOnScreen_(number))
                    onScreen_.pushFront(number);
                continue;
            }
            if (all.indexOf(number) < 0)
                continue; // not in the stack (yet)
            const bool listed = onScreen_.indexOf(number) >= 0;
            const bool shownNow = isOnScreen_(number);
            if (listed && !shownNow)
                onScreen_.erase(number);
            else if (!listed && shownNow)
                onScreenStale_ = true; // its place among the others: worked out below
        }
        changesSinceRead_.clear();
        firstChange_.clear();
        if (!onScreenStale_)
            return onScreen_;
    }
    changesSinceRead_.clear();
    firstChange_.clear();
    onScreen_.clear();
    for (WindowNumber number : all.numbers()) {
        if (isOnScreen_(number))
            onScreen_.pushFront(number);
    }
    onScreenStale_ = false;
    return onScreen_;
}

} // namespace plat::sim

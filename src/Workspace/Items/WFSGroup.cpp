/*
 * Holds a titled item list in an atomic array that readers snapshot and writers replace or edit.
 * Membership checks read a snapshot, while additions, removals and replacements go through edit.
 * sort builds a sorted copy and stores it whole, using cached collation keys while the default
 * order is active and the stored comparator otherwise.
 */
#include "Workspace/Items/WFSGroup.h"

#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <unordered_map>

WFSGroup::Comparator WFSGroup::defaultComparator()
{
    return [](const WFSItemRef& a, const WFSItemRef& b) {
        // Collates both names on every comparison, which is why sort uses cached keys for the
        // default order.
        return plat::text::localizedCaseInsensitiveCompare(a->applicationName(), b->applicationName()) < 0;
    };
}

WFSGroup::WFSGroup(std::string title, std::vector<WFSItemRef> items)
    : title_(std::move(title)), sortComparator_(defaultComparator())
{
    setItems(std::move(items));
}

std::size_t WFSGroup::count() const
{
    auto current = items_.snapshot();
    return current ? current->size() : 0;
}

bool WFSGroup::containsItem(const WFSItemRef& item) const
{
    auto current = items_.snapshot();
    return current && std::find(current->begin(), current->end(), item) != current->end();
}

void WFSGroup::addItem(const WFSItemRef& item)
{
    items_.edit([&](std::vector<WFSItemRef>& items) { items.push_back(item); });
}

void WFSGroup::removeItem(const WFSItemRef& item)
{
    items_.edit([&](std::vector<WFSItemRef>& items) { std::erase(items, item); });
}

bool WFSGroup::replaceItem(const WFSItemRef& item, const WFSItemRef& withItem)
{
    std::ptrdiff_t index = 0;
    {
        // The snapshot is let go before the edit, which then changes the items in place.
        auto current = items_.snapshot();
        if (!current)
            return false;
        auto found = std::find(current->begin(), current->end(), item);
        if (found == current->end())
            return false;
        // Example: items [A, B, A], replacing A with C, give index 0, and the edit then produces
        // [C, B].
        index = found - current->begin();
    }
    items_.edit([&](std::vector<WFSItemRef>& items) {
        auto found = items.begin() + index;
        *found = withItem;
        // Any later occurrence of the old item leaves, as a removal would take it.
        items.erase(std::remove(std::next(found), items.end(), item), items.end());
    });
    return true;
}

void WFSGroup::sort()
{
    auto sorted = items();
    if (sortsByApplicationName_.load()) {
        // The same order as the default comparator, with each name read once and
        // each distinct name collated once.
        std::unordered_map<std::string, std::string> keys;
        std::vector<std::pair<std::string, WFSItemRef>> keyed;
        keyed.reserve(sorted.size());
        for (auto& item : sorted) {
            const std::string name = item->applicationName();
            // try_emplace adds an entry only for a name not seen before, so duplicate names share
            // one collation call.
            auto [key, added] = keys.try_emplace(name);
            if (added)
                key->second = plat::text::localizedCaseInsensitiveSortKey(name);
            keyed.emplace_back(key->second, std::move(item));
        }
        // stable_sort keeps items with equal keys in their current order, as the comparator path
        // does.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            sorted[i] = std::move(keyed[i].second);
        setItems(std::move(sorted));
        return;
    }
    if (auto comparator = sortComparator())
        std::stable_sort(sorted.begin(), sorted.end(), comparator);
    setItems(std::move(sorted));
}

/*
 * Builds one outline's groups from the shared workspace on each reload and answers the outline
 * view's tree questions from them. `reloadData` clears the last state, computes the
 * number-switcher groups and the current mode's groups, and outside custom-groups mode copies each
 * group's items so that later lookups see the reload's snapshot. Every lookup goes through
 * `indexOfGroup` and `itemsAtGroupIndex`, so a group counts only when it is one of `groups_` by
 * pointer identity. `groupsForMode` also sets `showTabItems_`, which decides whether window items
 * expand into their tabs.
 */
#include "Switching/WFOutlineDataSource.h"

#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowItemInterface.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>

using plat::ui::OutlineItem;
using plat::ui::OutlineView;

namespace {

// The number switcher's groups: the custom groups under custom grouping, else
// the space groups of every space.
std::vector<WFSGroupRef> numberSwitcherGroups(const WFSWorkspace& workspace)
{
    // A workspace with no grouping counts as the empty grouping, which is not custom and so falls
    // through to the space groups.
    const std::string grouping = workspace.grouping().value_or("");
    if (grouping == WFWorkspaceGroupingCustom) {
        auto custom = workspace.customGroupsList();
        return custom ? custom->groups() : std::vector<WFSGroupRef>{};
    }
    auto spaces = workspace.spaceGroupsList();
    if (!spaces)
        return {};
    // Every space with no screen filter, and the workspace's own windowless-processes setting
    // rather than this outline's, so the number groups stay the same whatever filters this outline
    // uses.
    return spaces->itemsForGrouping(grouping, WFSpacesOptionAll, nullptr, workspace.groupsWindowlessProcessesDisplay())
        .value_or(std::vector<WFSGroupRef>{});
}

} // namespace

void WFOutlineDataSource::reloadData()
{
    // `groupsList_` must be reset here because only the custom and space modes set it again; the
    // recent and search modes leave it empty, so moves and reservations find no list.
    groupsList_.reset();
    groups_.clear();
    keptItems_.clear();
    auto workspace = WFSWorkspace::sharedWorkspace();
    groupsForNumbers_ = numberSwitcherGroups(*workspace);
    groups_ = groupsForMode(*workspace);
    liveGroups_ = mode_ == WFOutlineModeCustomGroups;
    // Copies the items once per group in the same order as `groups_`, so a group's index in
    // `groups_` is also its index in `keptItems_`.
    if (!liveGroups_) {
        keptItems_.reserve(groups_.size());
        for (const auto& group : groups_)
            keptItems_.push_back(group->items());
    }
}

std::vector<WFSGroupRef> WFOutlineDataSource::groupsForMode(const WFSWorkspace& workspace)
{
    switch (mode_) {
    case WFOutlineModeCustomGroups: {
        showTabItems_ = true;
        auto custom = workspace.customGroupsList();
        groupsList_ = custom;
        return custom ? custom->groups() : std::vector<WFSGroupRef>{};
    }
    case WFOutlineModeSpaceGroups: {
        showTabItems_ = true;
        auto spaces = workspace.spaceGroupsList();
        groupsList_ = spaces;
        if (!spaces)
            return {};
        return spaces
            ->itemsForGrouping(workspace.grouping().value_or(""), spacesOption_, screen_,
                               windowlessProcessesDisplay_.value_or(""))
            .value_or(std::vector<WFSGroupRef>{});
    }
    case WFOutlineModeRecentItems: {
        showTabItems_ = false;
        auto recent = workspace.recentItemsList();
        if (!recent)
            return {};
        // Nonactive processes are hidden only when the option equals the hidden value; an unset
        // option counts as shown. The other unset options pass on as the empty string.
        return recent->itemsOnSpaces(spacesOption_, nonactiveProcessesDisplay_ == WFItemDisplayHidden,
                                     windowlessProcessesDisplay_.value_or(""), hiddenWindowsDisplay_.value_or(""),
                                     minimizedWindowsDisplay_.value_or(""));
    }
    case WFOutlineModeSearch:
        showTabItems_ = false;
        return searchResultGroups(workspace);
    default:
        showTabItems_ = false;
        return {};
    }
}

std::vector<WFSGroupRef> WFOutlineDataSource::searchResultGroups(const WFSWorkspace& workspace)
{
    // Without an engine the search outline stays empty.
    auto recent = workspace.recentItemsList();
    if (!search_ || !recent)
        return {};
    // The search corpus ignores this outline's filters: all spaces, nonactive processes shown and
    // every display normal. Only the first returned group's items are searched; with no groups the
    // corpus is empty.
    auto corpus = recent->itemsOnSpaces(WFSpacesOptionAll, false, WFItemDisplayNormal, WFItemDisplayNormal,
                                        WFItemDisplayNormal);
    search_->setQuery(searchQuery_.value_or(""), corpus.empty() ? std::vector<WFSItemRef>{} : corpus.front()->items());
    return search_->resultGroups();
}

std::optional<std::size_t> WFOutlineDataSource::indexOfGroup(const WFSGroupRef& group) const
{
    // `std::find` compares shared pointers, so an equal but distinct group is not found. A null
    // group yields nothing even if `groups_` held a null.
    auto found = std::find(groups_.begin(), groups_.end(), group);
    if (!group || found == groups_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - groups_.begin());
}

std::vector<WFSItemRef> WFOutlineDataSource::itemsAtGroupIndex(std::size_t index) const
{
    // The index is not checked: callers must pass one below `groups_.size()`. In live mode each
    // call asks the group for its items again.
    return liveGroups_ ? groups_[index]->items() : keptItems_[index];
}

std::vector<WFSItemRef> WFOutlineDataSource::itemsOfGroup(const WFSGroupRef& group) const
{
    auto index = indexOfGroup(group);
    return index ? itemsAtGroupIndex(*index) : std::vector<WFSItemRef>{};
}

WFSGroupRef WFOutlineDataSource::groupForItem(const WFSItemRef& item) const
{
    // The first match wins, so an item in two shown groups maps to the earlier group. Each pass
    // copies that group's items.
    for (std::size_t index = 0; index < groups_.size(); ++index) {
        const auto items = itemsAtGroupIndex(index);
        if (std::find(items.begin(), items.end(), item) != items.end())
            return groups_[index];
    }
    return nullptr;
}

WFSItemRef WFOutlineDataSource::itemAtIndex(std::size_t itemIndex, std::size_t groupIndex) const
{
    if (groupIndex >= groups_.size())
        return nullptr;
    const auto items = itemsAtGroupIndex(groupIndex);
    return itemIndex < items.size() ? items[itemIndex] : nullptr;
}

std::vector<WFSItemRef> WFOutlineDataSource::tabItemsOf(const OutlineItem& item) const
{
    auto object = item.as<WFSItem>();
    auto* window = dynamic_cast<const WFSWindowItemInterface*>(object.get());
    if (!showTabItems_ || !window)
        return {};
    const auto tabs = window->tabItems();
    return std::vector<WFSItemRef>(tabs.begin(), tabs.end());
}

int WFOutlineDataSource::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item)
{
    if (!item)
        return static_cast<int>(groups_.size());
    if (auto group = item.as<WFSGroup>()) {
        auto index = indexOfGroup(group);
        if (!index)
            return 0;
        // The same live-or-kept choice as `itemsAtGroupIndex`, counting without copying the kept
        // vector.
        return static_cast<int>(liveGroups_ ? groups_[*index]->items().size() : keptItems_[*index].size());
    }
    // A single tab is the window itself: tabs show from two on.
    const auto tabs = tabItemsOf(item);
    return tabs.size() >= 2 ? static_cast<int>(tabs.size()) : 0;
}

OutlineItem WFOutlineDataSource::child(OutlineView&, int index, const OutlineItem& item)
{
    // A negative index yields the empty item here, before the cast to `size_t` would turn it into
    // a huge position.
    if (index < 0)
        return {};
    const auto position = static_cast<std::size_t>(index);
    if (!item)
        return position < groups_.size() ? OutlineItem(groups_[position]) : OutlineItem();
    if (auto group = item.as<WFSGroup>()) {
        auto groupIndex = indexOfGroup(group);
        if (!groupIndex)
            return {};
        if (!liveGroups_) {
            const auto& kept = keptItems_[*groupIndex];
            return position < kept.size() ? OutlineItem(kept[position]) : OutlineItem();
        }
        const auto items = groups_[*groupIndex]->items();
        return position < items.size() ? OutlineItem(items[position]) : OutlineItem();
    }
    const auto tabs = tabItemsOf(item);
    return position < tabs.size() ? OutlineItem(tabs[position]) : OutlineItem();
}

bool WFOutlineDataSource::isItemExpandable(OutlineView&, const OutlineItem& item)
{
    // The root and every group expand, even an empty one. A window item expands only while tabs
    // are shown, even with fewer than two tabs, when `numberOfChildrenOfItem` reports none.
    if (!item || item.as<WFSGroup>())
        return true;
    auto object = item.as<WFSItem>();
    return showTabItems_ && dynamic_cast<const WFSWindowItemInterface*>(object.get()) != nullptr;
}

/*
 * Lays out workspace items, such as process items and window tab groups, in a numbered list of
 * groups, honouring slots reserved for an application's bundle identifier that persist in user
 * defaults. addItem tries, in order: a reserved slot, the slot after the last sibling of the
 * item's process, an empty unreserved placeholder, then the fill rules. Every change goes through
 * the io_ primitives, which edit a group's items, post a workspace notification and keep two
 * indexes in step: whereabouts_ (each non-placeholder item's group and order) and slotOrders_ (per
 * group, ascending orders parallel to its items). Slot lookups binary-search those orders, so each
 * primitive updates them after editing the items.
 */
#include "Workspace/Items/WFSCustomGroupsList.h"

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <limits>

namespace {

// Keys of each reservation's info map, also used in the archived form.
constexpr const char* kApplicationNameKey = "applicationName";
constexpr const char* kBundleIdentifierKey = "bundleIdentifier";
// The first group takes new items up to this many before the others fill up.
constexpr std::size_t kFirstGroupFill = 5;
// After the staircase, each limit in turn fills the groups below it, first group first. With three
// groups at five items each, limit 6 gives one more item to groups 1, 2 and 3 in that order.
constexpr std::size_t kLevelLimits[] = {5, 6, 7, 8, 9};
// Slot orders start in the middle of their range and are spaced so that many
// slots fit at either end or between two before they are dealt out again.
constexpr std::uint64_t kFirstSlotOrder = std::uint64_t(1) << 62;
// With these values, 2^42 orders fit in front of the first before renumbering. Repeated inserts at
// one spot between neighbours a gap apart halve the gap each time, so about 20 fit there.
constexpr std::uint64_t kSlotOrderGap = std::uint64_t(1) << 20;

bool isPlaceholder(const WFSItemRef& item)
{
    return std::dynamic_pointer_cast<WFSPlaceholderItem>(item) != nullptr;
}

bool isEmptyPlaceholder(const WFSItemRef& item)
{
    auto placeholder = std::dynamic_pointer_cast<WFSPlaceholderItem>(item);
    return placeholder && placeholder->isEmpty();
}

// Empty when the item is null or has no bundle identifier. Callers treat an empty result as unable
// to hold a reservation.
std::string nonEmptyBundleIdentifier(const WFSItemRef& item)
{
    return item ? item->bundleIdentifier().value_or("") : "";
}

} // namespace

WFSCustomGroupsList::WFSCustomGroupsList(std::weak_ptr<WFSWorkspaceNotifier> notifier)
    : notifier_(std::move(notifier))
{
    // No count below 1 is accepted later, so from here on addItem always has a group to place
    // into.
    setNumberOfGroups(1);
    loadReservationPreferences();
}

// Groups --------------------------------------------------------------------------

void WFSCustomGroupsList::setNumberOfGroups(std::int64_t numberOfGroups)
{
    // A count outside 1..kMaxNumberOfGroups changes nothing but the titles.
    if (numberOfGroups >= 1 && numberOfGroups <= kMaxNumberOfGroups) {
        const auto wanted = static_cast<std::size_t>(numberOfGroups);
        if (wanted < groups_.size()) {
            // All surplus groups are removed before any of their items is placed again, so addItem
            // chooses only among the groups that stay. Placeholders are dropped, not carried over.
            std::vector<WFSGroupRef> surplus(groups_.begin() + static_cast<std::ptrdiff_t>(wanted), groups_.end());
            for (const auto& group : surplus)
                io_removeGroup(group);
            for (const auto& group : surplus) {
                for (const auto& item : group->items()) {
                    if (!isPlaceholder(item))
                        addItem(item);
                }
            }
        }
        while (groups_.size() < wanted)
            io_addGroup();
    }
    retitleGroups();
}

void WFSCustomGroupsList::retitleGroups()
{
    // Titles follow position and count from 1, so the second group is always titled "Group 2".
    for (std::size_t index = 0; index < groups_.size(); ++index)
        groups_[index]->setTitle("Group " + std::to_string(index + 1));
}

// Concatenates the groups in order, placeholders included.
std::vector<WFSItemRef> WFSCustomGroupsList::items() const
{
    std::vector<WFSItemRef> all;
    for (const auto& group : groups_) {
        auto items = group->items();
        all.insert(all.end(), items.begin(), items.end());
    }
    return all;
}

// Each process of the shared workspace is checked again. Hiding removes process items outright,
// while showing adds only those that trackItem accepts.
void WFSCustomGroupsList::setShowProcessItems(bool show)
{
    showProcessItems_ = show;
    for (const auto& process : WFSWorkspace::sharedWorkspace()->processes()) {
        if (show)
            trackItem(process);
        else
            untrackItem(process);
    }
}

// Tracking ------------------------------------------------------------------------

void WFSCustomGroupsList::trackItem(const WFSItemRef& item)
{
    if (!item || containsItem(item))
        return;
    // A process item stands in for its application only while the flag is on, the process is
    // tracked, and none of its window tab groups is listed.
    if (auto process = std::dynamic_pointer_cast<WFSProcessItem>(item)) {
        if (showProcessItems_ && process->isTracked() && windowTabGroupItemsForProcess(process).empty())
            addItem(process);
        return;
    }
    // A tab group takes over its process item's slot when that item is listed, so the application
    // keeps its place. Item kinds other than these two are ignored.
    if (std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item)) {
        auto process = item->process();
        if (process && containsItem(process))
            replaceItem(process, item);
        else
            addItem(item);
    }
}

void WFSCustomGroupsList::untrackItem(const WFSItemRef& item)
{
    if (!item || !containsItem(item))
        return;
    if (std::dynamic_pointer_cast<WFSProcessItem>(item)) {
        removeItem(item);
        return;
    }
    // The process item takes the slot back only when this tab group is the last listed one of its
    // process. Otherwise, or with showProcessItems_ off, the slot is simply freed.
    if (std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item)) {
        auto process = item->process();
        if (showProcessItems_ && process && process->isTracked() &&
            windowTabGroupItemsForProcess(process) == std::vector<WFSItemRef>{item})
            replaceItem(item, process);
        else
            removeItem(item);
    }
}

// Placement -----------------------------------------------------------------------

void WFSCustomGroupsList::addItem(const WFSItemRef& item)
{
    // Nothing happens for a null or already listed item, or when there are no groups.
    if (!item || containsItem(item) || groups_.empty())
        return;
    if (auto reserved = availableReservedIndexPathForItem(item)) {
        io_setItem(item, *reserved);
        return;
    }
    if (placeAfterSibling(item))
        return;
    if (auto empty = availableEmptyIndexPath()) {
        const auto& group = groups_[empty->indexAtPosition(0)];
        io_replaceItem(itemAtIndexPath(*empty), group, item);
        return;
    }
    placeByFillRules(item);
}

bool WFSCustomGroupsList::placeAfterSibling(const WFSItemRef& item)
{
    // Items without a process are never placed by sibling.
    auto process = item->process();
    if (!process)
        return false;
    const int processIdentifier = process->processIdentifier();
    auto siblings = itemsOfProcess_.find(processIdentifier);
    if (siblings == itemsOfProcess_.end())
        return false;
    // The first group holding a sibling, then its last sibling there: the one of greatest order.
    std::size_t groupIndex = groups_.size();
    const Whereabouts* lastSibling = nullptr;
    // Groups are scanned only up to the best group found so far, so a sibling in a later group is
    // passed over; within the best group the sibling of greatest order wins. Each listed sibling
    // has whereabouts, since noteItemEntered fills itemsOfProcess_ only alongside them.
    for (const WFSItem* sibling : siblings->second) {
        const Whereabouts* whereabouts = whereabouts_.find(sibling);
        for (std::size_t index = 0; index < groups_.size() && index <= groupIndex; ++index) {
            if (groups_[index].get() != whereabouts->group)
                continue;
            if (index < groupIndex || whereabouts->order > lastSibling->order) {
                groupIndex = index;
                lastSibling = whereabouts;
            }
            break;
        }
    }
    if (!lastSibling)
        return false;
    // The binary search recovers the sibling's slot from its order. Since the new item is in no
    // group, every group has an end candidate, and the walk tries the slot right after the sibling
    // first. That slot is skipped only when it is reserved for another application.
    const auto& orders = slotOrders_[groupIndex];
    const auto last = std::lower_bound(orders.begin(), orders.end(), lastSibling->order);
    const auto slot = static_cast<std::size_t>(last - orders.begin());
    moveItemToNextAvailableIndexPath(item, groupIndex, slot, true);
    return true;
}

bool WFSCustomGroupsList::placeByFillRules(const WFSItemRef& item)
{
    // The first group is filled to five items before any other group receives one.
    auto count = [](const WFSGroupRef& group) { return group->count(); };
    if (count(groups_.front()) < kFirstGroupFill) {
        io_addItem(item, groups_.front());
        return true;
    }
    // The staircase: group n - 1 comes in once the groups before it hold n items.
    for (std::size_t n = 1; n <= groups_.size(); ++n) {
        // Staircase trace with three groups, the first holding five: the next items go to group 2
        // until it holds 3 (rounds n = 2 and 3), then to group 3 until it holds 3, leaving counts
        // 5, 3, 3.
        for (std::size_t index = 0; index < n; ++index) {
            if (count(groups_[index]) < n) {
                io_addItem(item, groups_[index]);
                return true;
            }
        }
    }
    // From 5, 3, 3 the limit 5 first brings group 2, then group 3, up to five items.
    for (std::size_t limit : kLevelLimits) {
        for (const auto& group : groups_) {
            if (count(group) < limit) {
                io_addItem(item, group);
                return true;
            }
        }
    }
    // Once every group holds at least the last limit, new items pile onto the first group.
    io_addItem(item, groups_.front());
    return true;
}

void WFSCustomGroupsList::removeItem(const WFSItemRef& item)
{
    if (auto group = groupForItem(item))
        io_removeItem(item, group);
}

void WFSCustomGroupsList::replaceItem(const WFSItemRef& item, const WFSItemRef& withItem)
{
    if (!withItem)
        return;
    if (auto group = groupForItem(item))
        io_replaceItem(item, group, withItem);
}

// Moves ---------------------------------------------------------------------------

bool WFSCustomGroupsList::canMoveItem(const WFSItemRef& item, const WFSGroupRef& group, std::int64_t index) const
{
    // Placeholders and tab items never move. An index equal to the count means the end of the
    // group.
    if (!item || isPlaceholder(item) || std::dynamic_pointer_cast<WFSTabItem>(item))
        return false;
    auto groupIndex = indexOfGroup(group);
    if (!groupIndex || index < 0)
        return false;
    const auto slot = static_cast<std::size_t>(index);
    const std::size_t count = group->count();
    if (slot > count)
        return false;
    // The end and unreserved slots always accept. A reserved slot accepts only an item with the
    // reserved bundle identifier, and only while the slot is empty or held by a placeholder.
    if (slot == count || !reservationInfoForGroupIndex(*groupIndex, slot))
        return true;
    return indexPathReservedAndAvailableForItem(indexPathForGroupIndex(*groupIndex, slot), item);
}

void WFSCustomGroupsList::moveItem(const WFSItemRef& item, const WFSGroupRef& group, std::int64_t index)
{
    // No reservation check is made here: io_moveItem decides whether the item fills a reserved
    // slot, replaces a placeholder or is inserted.
    if (!item || !indexOfGroup(group) || index < 0)
        return;
    io_moveItem(item, group, static_cast<std::size_t>(index));
}

void WFSCustomGroupsList::moveItemDown(const WFSItemRef& item)
{
    // Moving down walks the candidates forwards from the item's own slot, and moving up walks them
    // backwards; both wrap around the groups.
    if (auto path = indexPathForItem(item))
        moveItemToNextAvailableIndexPath(item, path->indexAtPosition(0), path->indexAtPosition(1), true);
}

void WFSCustomGroupsList::moveItemUp(const WFSItemRef& item)
{
    if (auto path = indexPathForItem(item))
        moveItemToNextAvailableIndexPath(item, path->indexAtPosition(0), path->indexAtPosition(1), false);
}

void WFSCustomGroupsList::moveItemToNextAvailableIndexPath(const WFSItemRef& item, std::size_t groupIndex,
                                                           std::size_t itemIndex, bool forwards)
{
    if (groups_.empty())
        return;
    const auto currentGroup = groupForItem(item);

    // The candidates: every slot of every group, and the end of every group but the
    // item's own, in that order; walked from the one after the start slot around to
    // the one before it (or from the first when the start is none of them). The walk
    // stops at the first that qualifies, so a move costs what it skips.
    std::vector<std::size_t> firstCandidate; // per group, the index of its first candidate
    std::size_t total = 0;
    for (const auto& group : groups_) {
        firstCandidate.push_back(total);
        // The item's own group gets no end candidate, because once the item is taken out its last
        // slot already is the end.
        total += group->count() + (group != currentGroup ? 1 : 0);
    }
    auto candidate = [&](std::size_t index) {
        // Every group has at least one candidate, so firstCandidate strictly increases and
        // upper_bound finds the group whose range holds the index.
        auto group = std::upper_bound(firstCandidate.begin(), firstCandidate.end(), index) - firstCandidate.begin() - 1;
        return std::pair{static_cast<std::size_t>(group), index - firstCandidate[static_cast<std::size_t>(group)]};
    };
    std::size_t startIndex = total; // past every candidate: the start is none of them
    if (groupIndex < groups_.size()) {
        const std::size_t slots = groups_[groupIndex]->count() + (groups_[groupIndex] != currentGroup ? 1 : 0);
        if (itemIndex < slots)
            startIndex = firstCandidate[groupIndex] + itemIndex;
    }
    // The start itself is left out of the walk.
    const std::size_t others = startIndex < total ? total - 1 : total;

    auto qualifies = [&](std::size_t index, std::size_t slot) {
        return !reservationInfoForGroupIndex(index, slot) ||
               indexPathReservedAndAvailableForItem(indexPathForGroupIndex(index, slot), item) ||
               slot == groups_[index]->count();
    };
    std::optional<plat::IndexPath> target;
    // Trace: A = [x, y] with x moving, B = [z]. The candidates are A0, A1, B0 and B1 (the end of
    // B); total is 4, start 0 and others 3. Forwards the walk visits A1, B0, B1, so x moves down
    // past y. Backwards it visits B1, B0, A1, so x moving up wraps to the end of B.
    for (std::size_t step = 0; step < others && !target; ++step) {
        // The step-th candidate of the rotated order, from its front or from its back.
        const std::size_t position = forwards ? step : others - 1 - step;
        const std::size_t index = startIndex < total ? (startIndex + 1 + position) % total : position;
        const auto [group, slot] = candidate(index);
        if (qualifies(group, slot))
            target = indexPathForGroupIndex(group, slot);
    }
    // With no qualifying candidate, the item goes to the first slot of the first group.
    const auto path = target.value_or(indexPathForGroupIndex(0, 0));
    io_moveItem(item, groups_[path.indexAtPosition(0)], path.indexAtPosition(1));
}

// Reservations --------------------------------------------------------------------

bool WFSCustomGroupsList::itemOnReservedIndexPath(const WFSItemRef& item) const
{
    // True only when the item sits in a slot reserved for its own bundle identifier.
    auto path = indexPathForItem(item);
    const std::string bundleIdentifier = nonEmptyBundleIdentifier(item);
    if (!path || bundleIdentifier.empty())
        return false;
    const auto* info = reservationInfoForGroupIndex(path->indexAtPosition(0), path->indexAtPosition(1));
    if (!info)
        return false;
    auto reserved = info->find(kBundleIdentifierKey);
    return reserved != info->end() && reserved->second == bundleIdentifier;
}

void WFSCustomGroupsList::addReservationAtCurrentIndexPathOfItem(const WFSItemRef& item)
{
    auto path = indexPathForItem(item);
    const std::string bundleIdentifier = nonEmptyBundleIdentifier(item);
    if (!path || bundleIdentifier.empty())
        return;
    // Slots past kMaxReservedItemIndex cannot be reserved. The warning counts groups and slots
    // from 1.
    if (path->indexAtPosition(1) > kMaxReservedItemIndex) {
        plat::Log::warning("Not reserving slot ", path->indexAtPosition(1) + 1, " of group ",
                           path->indexAtPosition(0) + 1, " for ", item->applicationName(),
                           ": only the first ", kMaxReservedItemIndex + 1, " slots of a group can be reserved");
        return;
    }
    // Any reservation already on the slot is overwritten. Each change is saved and synchronized at
    // once.
    reservationPreferences_[*path] = {{kApplicationNameKey, item->applicationName()},
                                      {kBundleIdentifierKey, bundleIdentifier}};
    saveReservationPreferences();
}

void WFSCustomGroupsList::removeReservationAtCurrentIndexPathOfItem(const WFSItemRef& item)
{
    auto path = indexPathForItem(item);
    if (!path)
        return;
    // A placeholder in the slot goes with its reservation. Saving happens even when nothing was
    // reserved there.
    reservationPreferences_.erase(*path);
    saveReservationPreferences();
    if (isPlaceholder(item))
        removeItem(item);
}

void WFSCustomGroupsList::loadReservationPreferences()
{
    // No stored data means no reservations.
    auto data = plat::UserDefaults::standard()->dataForKey(kReservationsDefaultsKey);
    reservationPreferences_ = data ? reservationsFromArchivedData(*data) : Reservations{};
}

void WFSCustomGroupsList::saveReservationPreferences() const
{
    auto defaults = plat::UserDefaults::standard();
    defaults->set(kReservationsDefaultsKey, archivedReservations(reservationPreferences_));
    defaults->synchronize();
}

// Each index path becomes a key of the archived dictionary, with its info map as a dictionary of
// strings. reservationsFromArchivedData reads this form back.
plat::Value::Data WFSCustomGroupsList::archivedReservations(const Reservations& reservations)
{
    plat::ArchiveObject::Dictionary root;
    for (const auto& [path, info] : reservations) {
        plat::ArchiveObject::Dictionary entry;
        for (const auto& [key, value] : info)
            entry.emplace_back(key, value);
        root.emplace_back(std::make_shared<const plat::IndexPath>(path), std::move(entry));
    }
    return plat::KeyedArchiver::archivedData(std::move(root));
}

WFSCustomGroupsList::Reservations WFSCustomGroupsList::reservationsFromArchivedData(const plat::Value::Data& data)
{
    std::string error;
    auto root = plat::KeyedUnarchiver::unarchivedObject(data, &error);
    // Unreadable data and a non-dictionary root are logged and give no reservations. A nil root
    // gives none without a log.
    if (!root) {
        plat::Log::error("The stored group reservations cannot be read, starting without them: ", error);
        return {};
    }
    if (root->isNil())
        return {};
    const auto* entries = root->asDictionary();
    if (!entries) {
        plat::Log::error("The stored group reservations are not a dictionary, starting without them");
        return {};
    }
    Reservations reservations;
    for (const auto& [key, value] : *entries) {
        auto path = key.as<plat::IndexPath>();
        // Entries are checked one by one, so a bad entry loses only itself. The key must be a
        // two-level path inside the group and reservable-slot limits, and the value must name an
        // application and a non-empty bundle identifier.
        if (!path || path->length() != 2 || path->indexAtPosition(0) >= kMaxNumberOfGroups ||
            path->indexAtPosition(1) > kMaxReservedItemIndex) {
            plat::Log::warning("Skipping a stored group reservation: its key is not a slot of the groups");
            continue;
        }
        const auto* name = value.objectForKey(kApplicationNameKey);
        const auto* bundle = value.objectForKey(kBundleIdentifierKey);
        if (!name || !name->asString() || !bundle || !bundle->asString() || bundle->asString()->empty()) {
            plat::Log::warning("Skipping the stored reservation of slot ", path->indexAtPosition(1) + 1, " of group ",
                               path->indexAtPosition(0) + 1, ": it names no application");
            continue;
        }
        reservations[*path] = {{kApplicationNameKey, *name->asString()}, {kBundleIdentifierKey, *bundle->asString()}};
    }
    return reservations;
}

// Lookups -------------------------------------------------------------------------

WFSGroupRef WFSCustomGroupsList::groupForItem(const WFSItemRef& item) const
{
    if (!item)
        return nullptr;
    // An indexed item whose recorded group is no longer in the list belongs to no group.
    if (const Whereabouts* found = whereabouts_.find(item.get())) {
        for (const auto& group : groups_) {
            if (group.get() == found->group)
                return group;
        }
        return nullptr;
    }
    // Only placeholders are left out of the index.
    if (!isPlaceholder(item))
        return nullptr;
    // Placeholders are found by a linear scan, and the first group holding the same placeholder
    // object wins.
    for (const auto& group : groups_) {
        if (group->containsItem(item))
            return group;
    }
    return nullptr;
}

std::optional<plat::IndexPath> WFSCustomGroupsList::indexPathForItem(const WFSItemRef& item) const
{
    auto group = groupForItem(item);
    auto groupIndex = group ? indexOfGroup(group) : std::nullopt;
    auto slot = groupIndex ? slotOfItem(item, *groupIndex) : std::nullopt;
    if (!slot)
        return std::nullopt;
    return indexPathForGroupIndex(*groupIndex, *slot);
}

std::optional<std::size_t> WFSCustomGroupsList::slotOfItem(const WFSItemRef& item, std::size_t groupIndex) const
{
    // The snapshot is read without copying the items.
    auto items = groups_[groupIndex]->itemsSnapshot();
    if (!item || !items)
        return std::nullopt;
    std::size_t slot = items->size();
    // slotOrders_ ascends in step with the items, and each item's recorded order equals its
    // slot's. Example: with orders [2^62, 2^62 + 2^20, 2^62 + 2^21] and an item at 2^62 + 2^20,
    // the search gives slot 1.
    if (const Whereabouts* whereabouts = whereabouts_.find(item.get())) {
        if (whereabouts->group != groups_[groupIndex].get())
            return std::nullopt;
        const auto& orders = slotOrders_[groupIndex];
        const auto found = std::lower_bound(orders.begin(), orders.end(), whereabouts->order);
        slot = static_cast<std::size_t>(found - orders.begin());
    } else {
        slot = static_cast<std::size_t>(std::find(items->begin(), items->end(), item) - items->begin());
    }
    // The final comparison rejects an order that no longer matches, or a placeholder that was not
    // found.
    if (slot >= items->size() || (*items)[slot] != item)
        return std::nullopt;
    return slot;
}

WFSItemRef WFSCustomGroupsList::itemAtIndexPath(const plat::IndexPath& indexPath) const
{
    // A path of any length other than two, a missing group or a slot past the end gives nothing.
    if (indexPath.length() != 2 || indexPath.indexAtPosition(0) >= groups_.size())
        return nullptr;
    auto items = groups_[indexPath.indexAtPosition(0)]->itemsSnapshot();
    const std::size_t slot = indexPath.indexAtPosition(1);
    return items && slot < items->size() ? (*items)[slot] : nullptr;
}

std::optional<std::size_t> WFSCustomGroupsList::indexOfGroup(const WFSGroupRef& group) const
{
    auto found = std::find(groups_.begin(), groups_.end(), group);
    if (!group || found == groups_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - groups_.begin());
}

const WFSCustomGroupsList::ReservationInfo* WFSCustomGroupsList::reservationInfoForGroupIndex(std::size_t groupIndex,
                                                                                             std::size_t itemIndex) const
{
    // The pointer points into reservationPreferences_ and stays valid only until that map changes.
    auto found = reservationPreferences_.find(indexPathForGroupIndex(groupIndex, itemIndex));
    return found == reservationPreferences_.end() ? nullptr : &found->second;
}

std::shared_ptr<WFSPlaceholderItem> WFSCustomGroupsList::reservedPlaceholder(std::size_t groupIndex,
                                                                            std::size_t itemIndex) const
{
    const auto* info = reservationInfoForGroupIndex(groupIndex, itemIndex);
    // A slot without a reservation gets an empty placeholder.
    return info ? WFSPlaceholderItem::itemWithReservationInfo(*info) : emptyPlaceholder();
}

std::shared_ptr<WFSPlaceholderItem> WFSCustomGroupsList::emptyPlaceholder() const
{
    // Handing out an empty placeholder raises the flag that lets availableEmptyIndexPath scan for
    // one.
    mayHoldEmptyPlaceholders_ = true;
    return WFSPlaceholderItem::item();
}

bool WFSCustomGroupsList::groupHasReservations(std::size_t groupIndex) const
{
    // The map is ordered by index path, so the first key at or after (g, 0) is in group g exactly
    // when that group has any reservation.
    auto first = reservationPreferences_.lower_bound(indexPathForGroupIndex(groupIndex, 0));
    return first != reservationPreferences_.end() && first->first.indexAtPosition(0) == groupIndex;
}

bool WFSCustomGroupsList::indexPathReservedAndAvailableForItem(const plat::IndexPath& indexPath,
                                                               const WFSItemRef& item) const
{
    const std::string bundleIdentifier = nonEmptyBundleIdentifier(item);
    if (bundleIdentifier.empty() || indexPath.length() != 2 || indexPath.indexAtPosition(0) >= groups_.size())
        return false;
    const auto* info = reservationInfoForGroupIndex(indexPath.indexAtPosition(0), indexPath.indexAtPosition(1));
    if (!info)
        return false;
    auto reserved = info->find(kBundleIdentifierKey);
    if (reserved == info->end() || reserved->second != bundleIdentifier)
        return false;
    auto occupant = itemAtIndexPath(indexPath);
    // A slot past the group's end counts as available, just like one held by a placeholder.
    return !occupant || isPlaceholder(occupant);
}

std::optional<plat::IndexPath> WFSCustomGroupsList::availableReservedIndexPathForItem(const WFSItemRef& item) const
{
    // The map is ordered by index path: group index, then item index.
    for (const auto& [path, info] : reservationPreferences_) {
        if (!indexPathReservedAndAvailableForItem(path, item))
            continue;
        // A reservation too far past the group's end is passed over with a warning, and the next
        // matching reservation in map order is tried.
        const std::size_t count = groups_[path.indexAtPosition(0)]->items().size();
        if (path.indexAtPosition(1) >= count + kReservedSlotReach) {
            plat::Log::warning("Passing over the reservation of slot ", path.indexAtPosition(1) + 1, " of group ",
                               path.indexAtPosition(0) + 1, " for ", item->applicationName(), ": the group holds only ",
                               count, " items");
            continue;
        }
        return path;
    }
    return std::nullopt;
}

std::optional<plat::IndexPath> WFSCustomGroupsList::availableEmptyIndexPath() const
{
    // The flag spares the full scan while no empty placeholder can exist.
    if (!mayHoldEmptyPlaceholders_)
        return std::nullopt;
    bool seen = false;
    for (std::size_t groupIndex = 0; groupIndex < groups_.size(); ++groupIndex) {
        auto items = groups_[groupIndex]->itemsSnapshot();
        for (std::size_t slot = 0; items && slot < items->size(); ++slot) {
            if (!isEmptyPlaceholder((*items)[slot]))
                continue;
            seen = true;
            if (!reservationInfoForGroupIndex(groupIndex, slot))
                return indexPathForGroupIndex(groupIndex, slot);
        }
    }
    // The flag stays up only when empty placeholders were seen, all of them in reserved slots.
    mayHoldEmptyPlaceholders_ = seen;
    return std::nullopt;
}

std::vector<WFSItemRef> WFSCustomGroupsList::windowTabGroupItemsForProcess(const ProcessRef& process) const
{
    std::vector<WFSItemRef> found;
    if (!process)
        return found;
    for (const auto& tabGroup : process->windowTabGroupItems()) {
        if (containsItem(tabGroup))
            found.push_back(tabGroup);
    }
    return found;
}

// Primitives ----------------------------------------------------------------------

void WFSCustomGroupsList::io_addGroup()
{
    auto group = std::make_shared<WFSGroup>();
    // slotOrders_ is kept index for index parallel to groups_, starting empty like the group.
    groups_.push_back(group);
    slotOrders_.emplace_back();
    post(WFSWorkspaceDidAddGroupNotification, group);
}

void WFSCustomGroupsList::io_removeGroup(const WFSGroupRef& group)
{
    auto found = std::find(groups_.begin(), groups_.end(), group);
    if (found == groups_.end())
        return;
    // The orders are erased by the group's index before the group itself, while the iterator still
    // points at it.
    slotOrders_.erase(slotOrders_.begin() + (found - groups_.begin()));
    groups_.erase(found);
    // The removed group's items leave the indexes but are not placed again here; setNumberOfGroups
    // does that.
    if (auto items = group->itemsSnapshot()) {
        for (const auto& item : *items)
            noteItemLeft(item);
    }
    post(WFSWorkspaceDidRemoveGroupNotification, group);
}

void WFSCustomGroupsList::io_addItem(const WFSItemRef& item, const WFSGroupRef& group)
{
    // Appends at the group's end, through the same layout rules as any insert.
    io_performAction(LayoutAction::Insert, item, group, group->count());
    post(WFSWorkspaceDidAddItemInGroupsNotification, item);
}

void WFSCustomGroupsList::io_removeItem(const WFSItemRef& item, const WFSGroupRef& group)
{
    // The index is ignored for a removal; the item's own slot is looked up.
    io_performAction(LayoutAction::Remove, item, group, 0);
    post(WFSWorkspaceDidRemoveItemInGroupsNotification, item);
}

void WFSCustomGroupsList::io_replaceItem(const WFSItemRef& item, const WFSGroupRef& group, const WFSItemRef& withItem)
{
    auto groupIndex = indexOfGroup(group);
    auto slot = groupIndex ? slotOfItem(item, *groupIndex) : std::nullopt;
    if (slot) {
        // The caller holds the old item, so the edit releases no last owner.
        group->editItems([&](std::vector<WFSItemRef>& items) { items[*slot] = withItem; });
        // The old item leaves the indexes before the new one enters. The new item then inherits
        // the slot's order, so no other order changes.
        noteItemLeft(item);
        noteItemEntered(withItem, group);
        noteSlotReplaced(*groupIndex, *slot);
    }
    // The notification carries the old item and is posted even when that item was not found in the
    // group.
    post(WFSWorkspaceDidReplaceItemInGroupsNotification, item);
}

void WFSCustomGroupsList::io_setItem(const WFSItemRef& item, const plat::IndexPath& reservedIndexPath)
{
    const std::size_t groupIndex = reservedIndexPath.indexAtPosition(0);
    const std::size_t slot = reservedIndexPath.indexAtPosition(1);
    const auto& group = groups_[groupIndex];
    auto items = group->items();
    // A slot inside the group is taken by replacing its occupant.
    if (slot < items.size()) {
        io_replaceItem(items[slot], group, item);
        return;
    }
    // Gaps before a slot past the end are filled with placeholders, reserved ones where a
    // reservation exists, so the item lands exactly at its index. Each appended slot gets its
    // order in turn.
    for (std::size_t index = items.size(); index < slot; ++index) {
        auto placeholder = reservedPlaceholder(groupIndex, index);
        group->addItem(placeholder);
        noteSlotAppended(groupIndex);
        post(WFSWorkspaceDidAddItemInGroupsNotification, placeholder);
    }
    group->addItem(item);
    noteItemEntered(item, group);
    noteSlotAppended(groupIndex);
    post(WFSWorkspaceDidAddItemInGroupsNotification, item);
}

void WFSCustomGroupsList::io_moveItem(const WFSItemRef& item, const WFSGroupRef& group, std::size_t index)
{
    auto groupIndex = indexOfGroup(group);
    // Placeholders cannot be moved.
    if (!groupIndex || isPlaceholder(item))
        return;
    const auto target = indexPathForGroupIndex(*groupIndex, index);
    // The occupant is read before the item is taken out of its current group.
    const auto occupant = itemAtIndexPath(target);
    // The removal goes straight through io_performAction, so the move posts no removal
    // notification.
    if (auto current = groupForItem(item))
        io_performAction(LayoutAction::Remove, item, current, 0);

    // Three outcomes: the item fills a slot reserved for it, takes over an unreserved placeholder,
    // or is inserted at the index and its new path is announced.
    if (indexPathReservedAndAvailableForItem(target, item)) {
        io_setItem(item, target);
    } else if (!reservationInfoForGroupIndex(*groupIndex, index) && isPlaceholder(occupant) &&
               group->containsItem(occupant)) {
        io_replaceItem(occupant, group, item);
    } else {
        io_performAction(LayoutAction::Insert, item, group, index);
        post(WFSWorkspaceDidChangeItemIndexPathInGroupsNotification, item);
    }
}

void WFSCustomGroupsList::io_performAction(LayoutAction action, const WFSItemRef& item, const WFSGroupRef& group,
                                           std::size_t index)
{
    auto groupIndex = indexOfGroup(group);
    if (!groupIndex || !item)
        return;
    const std::size_t g = *groupIndex;
    if (!groupHasReservations(g)) {
        // Without reservations every slot flows: the item is taken out or put in at
        // its index (at the end past it), and no hole is left to fill.
        // Placeholders dropped from the end are released once the group is done.
        std::vector<WFSItemRef> dropped;
        // Past the end: nothing to take out.
        const std::size_t count = group->count();
        // The slot is found before the edit, while the orders still match the items. A result
        // equal to count means the item is not in the group.
        const std::size_t removed = action == LayoutAction::Remove ? slotOfItem(item, g).value_or(count) : count;
        std::size_t inserted = 0;
        group->editItems([&](std::vector<WFSItemRef>& items) {
            if (action == LayoutAction::Insert) {
                inserted = std::min(index, items.size());
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(inserted), item);
            } else if (removed < items.size()) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(removed));
            }
            while (!items.empty() && isPlaceholder(items.back())) {
                dropped.push_back(std::move(items.back()));
                items.pop_back();
            }
        });
        // Whereabouts are updated before the orders, so noteSlotInserted finds a newly entered
        // item and gives it its order.
        noteLayoutAction(action, item, group);
        if (action == LayoutAction::Insert)
            noteSlotInserted(g, inserted);
        else if (removed < count)
            noteSlotsErased(g, removed, 1);
        // group->count() is read after the edit, so this erases the orders of the dropped trailing
        // placeholders from the new end.
        noteSlotsErased(g, group->count(), dropped.size());
        return;
    }
    // With reservations the group is rebuilt: reserved slots keep their items, and the free items
    // flow through the remaining slots.
    auto items = group->items();

    // The template keeps reserved slots' items where they are; the holes (nullptr)
    // take the free items in order.
    std::vector<WFSItemRef> layout;
    std::vector<WFSItemRef> free;
    std::optional<std::size_t> insertAt;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        // insertAt counts the free items before the insert index, so the new item joins the flow
        // at that point. An index past the end leaves it unset, and the item goes last.
        if (action == LayoutAction::Insert && slot == index)
            insertAt = free.size();
        if (reservationInfoForGroupIndex(g, slot)) {
            layout.push_back(items[slot]);
        } else {
            layout.push_back(nullptr);
            free.push_back(items[slot]);
        }
    }

    if (action == LayoutAction::Remove) {
        // An item leaving a reserved slot is replaced by that slot's placeholder, so no free item
        // slides into the reservation.
        auto reserved = std::find(layout.begin(), layout.end(), item);
        if (reserved != layout.end())
            *reserved = reservedPlaceholder(g, static_cast<std::size_t>(reserved - layout.begin()));
        else
            free.erase(std::remove(free.begin(), free.end(), item), free.end());
    } else {
        // Reserved slots just past the end get placeholders, then one more hole is added for the
        // new item.
        while (reservationInfoForGroupIndex(g, layout.size()))
            layout.push_back(reservedPlaceholder(g, layout.size()));
        layout.push_back(nullptr);
        free.insert(insertAt ? free.begin() + static_cast<std::ptrdiff_t>(*insertAt) : free.end(), item);
    }

    // Trace with items [A, B, C], only slot 0 reserved, and X inserted at 1: layout [A, _, _, _],
    // free [X, B, C], result [A, X, B, C]. Removing B instead gives [A, C, empty placeholder],
    // which is trimmed to [A, C].
    auto next = free.begin();
    for (auto& slot : layout) {
        if (slot)
            continue;
        slot = next != free.end() ? *next++ : emptyPlaceholder();
    }
    // Trailing placeholders are trimmed, so a group never ends in one.
    while (!layout.empty() && isPlaceholder(layout.back()))
        layout.pop_back();
    group->setItems(std::move(layout));
    noteLayoutAction(action, item, group);
    // The whole group is renumbered, since slots may have shifted anywhere.
    renumberSlots(g);
}

void WFSCustomGroupsList::noteSlotInserted(std::size_t groupIndex, std::size_t slot)
{
    auto& orders = slotOrders_[groupIndex];
    const bool first = slot == 0;
    const bool last = slot == orders.size();
    std::optional<std::uint64_t> order;
    // An empty group starts at kFirstSlotOrder. The front steps one gap down and the back one gap
    // up while the result stays in range. A middle slot takes the midpoint of its neighbours:
    // between 2^62 and 2^62 + 2^20 that is 2^62 + 2^19.
    if (first && last)
        order = kFirstSlotOrder;
    else if (first && orders.front() > kSlotOrderGap)
        order = orders.front() - kSlotOrderGap;
    else if (!first && last && orders.back() < std::numeric_limits<std::uint64_t>::max() - kSlotOrderGap)
        order = orders.back() + kSlotOrderGap;
    else if (!first && !last && orders[slot] - orders[slot - 1] > 1)
        order = orders[slot - 1] + (orders[slot] - orders[slot - 1]) / 2;
    if (!order) {
        // No room left between the neighbours.
        orders.insert(orders.begin() + static_cast<std::ptrdiff_t>(slot), 0);
        renumberSlots(groupIndex);
        return;
    }
    orders.insert(orders.begin() + static_cast<std::ptrdiff_t>(slot), *order);
    // The item now in the slot receives the new order, so the group's items must already hold it.
    noteSlotReplaced(groupIndex, slot);
}

void WFSCustomGroupsList::noteSlotAppended(std::size_t groupIndex)
{
    noteSlotInserted(groupIndex, slotOrders_[groupIndex].size());
}

void WFSCustomGroupsList::noteSlotsErased(std::size_t groupIndex, std::size_t slot, std::size_t count)
{
    auto& orders = slotOrders_[groupIndex];
    const auto from = orders.begin() + static_cast<std::ptrdiff_t>(std::min(slot, orders.size()));
    // Both ends are clamped to the orders, so an erase past the end does nothing.
    orders.erase(from, from + static_cast<std::ptrdiff_t>(std::min(count, static_cast<std::size_t>(orders.end() - from))));
}

// The item now in the slot takes the slot's order.
void WFSCustomGroupsList::noteSlotReplaced(std::size_t groupIndex, std::size_t slot)
{
    auto items = groups_[groupIndex]->itemsSnapshot();
    if (!items || slot >= items->size())
        return;
    if (Whereabouts* whereabouts = whereabouts_.find((*items)[slot].get()))
        whereabouts->order = slotOrders_[groupIndex][slot];
}

void WFSCustomGroupsList::renumberSlots(std::size_t groupIndex)
{
    auto items = groups_[groupIndex]->itemsSnapshot();
    auto& orders = slotOrders_[groupIndex];
    orders.resize(items ? items->size() : 0);
    for (std::size_t slot = 0; slot < orders.size(); ++slot) {
        // Orders are spaced one gap apart from kFirstSlotOrder, and each is copied to its item's
        // whereabouts.
        orders[slot] = kFirstSlotOrder + slot * kSlotOrderGap;
        if (Whereabouts* whereabouts = whereabouts_.find((*items)[slot].get()))
            whereabouts->order = orders[slot];
    }
}

void WFSCustomGroupsList::noteLayoutAction(LayoutAction action, const WFSItemRef& item, const WFSGroupRef& group)
{
    if (action == LayoutAction::Insert) {
        noteItemEntered(item, group);
        return;
    }
    // A removal leaves the index only when the item is recorded in this group, so a record already
    // moved elsewhere survives.
    const Whereabouts* found = whereabouts_.find(item.get());
    if (found && found->group == group.get())
        noteItemLeft(item);
}

void WFSCustomGroupsList::noteItemEntered(const WFSItemRef& item, const WFSGroupRef& group)
{
    if (!item || isPlaceholder(item))
        return;
    // A re-entering item only changes group. Its process identifier and sibling entry were
    // recorded on its first entry.
    const bool added = !whereabouts_.contains(item.get());
    Whereabouts& whereabouts = whereabouts_[item.get()];
    whereabouts.group = group.get();
    if (!added)
        return;
    // Items without a process are indexed but are never found as siblings.
    if (auto process = item->process()) {
        whereabouts.processIdentifier = process->processIdentifier();
        itemsOfProcess_[whereabouts.processIdentifier].push_back(item.get());
    }
}

void WFSCustomGroupsList::noteItemLeft(const WFSItemRef& item)
{
    const Whereabouts* found = item ? whereabouts_.find(item.get()) : nullptr;
    if (!found)
        return;
    auto siblings = itemsOfProcess_.find(found->processIdentifier);
    if (siblings != itemsOfProcess_.end()) {
        // Empty sibling lists are erased, so placeAfterSibling finds no entry for a process
        // without listed items.
        std::erase(siblings->second, item.get());
        if (siblings->second.empty())
            itemsOfProcess_.erase(siblings);
    }
    whereabouts_.erase(item.get());
}

void WFSCustomGroupsList::post(const char* name, const WFSItemRef& item) const
{
    // Without a live notifier the change happens with no notification.
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, item);
}

void WFSCustomGroupsList::post(const char* name, const WFSGroupRef& group) const
{
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, group);
}

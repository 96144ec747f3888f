#pragma once

#include "Platform/Foundation/FlatHashMap.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/Value.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSGroupsList.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSPlaceholderItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class WFSProcessItem;
class WFSWindowTabGroupItem;

// The user's own arrangement: 1 to 9 groups titled "Group 1", "Group 2", ...,
// each an ordered column of slots holding window tab group items, applications
// without windows and placeholders. A slot is an index path (group index, item
// index). A slot can be reserved for an application: its windows go to its free
// reserved slots first, reserved slots keep their place while other items flow
// past them, and a free reserved slot in front of other items shows a placeholder
// naming the application. Reservations are kept in the user defaults.
// Main thread only.
class WFSCustomGroupsList : public WFSGroupsList, public WFSGroupListInternal, public WFSGroupListReservations {
public:
    // "applicationName" (shown by the placeholder) and "bundleIdentifier" (the one compared).
    using ReservationInfo = WFSPlaceholderItem::ReservationInfo;
    using Reservations = std::map<plat::IndexPath, ReservationInfo>;

    static constexpr const char* kReservationsDefaultsKey = "WFPreferenceWorkspaceGroupsListReservations";
    static constexpr std::int64_t kMaxNumberOfGroups = 9;
    // Stored reservations lie within the largest arrangement and the first 1024 slots of a group.
    static constexpr std::size_t kMaxReservedItemIndex = 1023;
    // Placing an item in its reserved slot past a group's end fills the slots before
    // it with placeholders: only a slot fewer than this many past the end is used
    // (a full group's worth from an empty one), so a stray stored reservation never
    // fills a group with placeholders. Farther ones wait until the group grows.
    static constexpr std::size_t kReservedSlotReach = 9;

    // One group, then the stored reservations.
    explicit WFSCustomGroupsList(std::weak_ptr<WFSWorkspaceNotifier> notifier);

    std::vector<WFSGroupRef> groups() const { return groups_; }
    std::size_t numberOfGroups() const { return groups_.size(); }
    // 1 to 9; any other value keeps the groups. Dropped groups' items are placed
    // again by the rules; their reservations stay stored.
    void setNumberOfGroups(std::int64_t numberOfGroups);
    // Every item of every group, in group and slot order.
    std::vector<WFSItemRef> items() const;

    bool showProcessItems() const { return showProcessItems_; }
    // Stores the flag, then offers every followed application item to track or untrack.
    void setShowProcessItems(bool show);

    // Tracking: application items and window tab group items; other kinds are ignored.
    void trackItem(const WFSItemRef& item) override;
    void untrackItem(const WFSItemRef& item) override;

    // Places an item that is in no group: a free reserved slot, right after a
    // sibling of the same application, a free empty placeholder, then the fill rules.
    void addItem(const WFSItemRef& item);
    void removeItem(const WFSItemRef& item);
    // `withItem` takes `item`'s slot.
    void replaceItem(const WFSItemRef& item, const WFSItemRef& withItem);

    // Drop validation, with the index the outline proposes.
    bool canMoveItem(const WFSItemRef& item, const WFSGroupRef& group, std::int64_t index) const;
    // Performs a drop, with the index already adjusted for the item's own removal.
    void moveItem(const WFSItemRef& item, const WFSGroupRef& group, std::int64_t index);
    // To the next (previous) acceptable slot, across groups and around reservations.
    void moveItemDown(const WFSItemRef& item);
    void moveItemUp(const WFSItemRef& item);

    // Reservations.
    bool itemOnReservedIndexPath(const WFSItemRef& item) const override;
    void addReservationAtCurrentIndexPathOfItem(const WFSItemRef& item) override;
    void removeReservationAtCurrentIndexPathOfItem(const WFSItemRef& item) override;
    const Reservations& reservationPreferences() const { return reservationPreferences_; }

    // Lookups.
    WFSGroupRef groupForItem(const WFSItemRef& item) const;
    bool containsItem(const WFSItemRef& item) const { return groupForItem(item) != nullptr; }
    std::optional<plat::IndexPath> indexPathForItem(const WFSItemRef& item) const;
    // Nothing past the group's end or for a group that does not exist.
    WFSItemRef itemAtIndexPath(const plat::IndexPath& indexPath) const;

    // The stored form of reservations, and back. Unreadable data, and entries
    // that are not a slot within the bounds above with its reservation info, are
    // logged and left out.
    static plat::Value::Data archivedReservations(const Reservations& reservations);
    static Reservations reservationsFromArchivedData(const plat::Value::Data& data);

private:
    enum class LayoutAction { Insert = 0, Remove = 1 };
    using ProcessRef = std::shared_ptr<WFSProcessItem>;

    static plat::IndexPath indexPathForGroupIndex(std::size_t groupIndex, std::size_t itemIndex)
    {
        return plat::IndexPath{groupIndex, itemIndex};
    }
    std::optional<std::size_t> indexOfGroup(const WFSGroupRef& group) const;
    const ReservationInfo* reservationInfoForGroupIndex(std::size_t groupIndex, std::size_t itemIndex) const;
    std::shared_ptr<WFSPlaceholderItem> reservedPlaceholder(std::size_t groupIndex, std::size_t itemIndex) const;
    std::shared_ptr<WFSPlaceholderItem> emptyPlaceholder() const;
    bool groupHasReservations(std::size_t groupIndex) const;
    bool indexPathReservedAndAvailableForItem(const plat::IndexPath& indexPath, const WFSItemRef& item) const;
    std::optional<plat::IndexPath> availableReservedIndexPathForItem(const WFSItemRef& item) const;
    std::optional<plat::IndexPath> availableEmptyIndexPath() const;
    std::vector<WFSItemRef> windowTabGroupItemsForProcess(const ProcessRef& process) const;
    bool placeAfterSibling(const WFSItemRef& item);
    bool placeByFillRules(const WFSItemRef& item);
    void moveItemToNextAvailableIndexPath(const WFSItemRef& item, std::size_t groupIndex, std::size_t itemIndex,
                                          bool forwards);

    void loadReservationPreferences();
    void saveReservationPreferences() const;
    void retitleGroups();

    // Primitives, each posting one notification.
    void io_addGroup();
    void io_removeGroup(const WFSGroupRef& group);
    void io_addItem(const WFSItemRef& item, const WFSGroupRef& group);
    void io_removeItem(const WFSItemRef& item, const WFSGroupRef& group);
    void io_replaceItem(const WFSItemRef& item, const WFSGroupRef& group, const WFSItemRef& withItem);
    // Composites.
    void io_setItem(const WFSItemRef& item, const plat::IndexPath& reservedIndexPath);
    void io_moveItem(const WFSItemRef& item, const WFSGroupRef& group, std::size_t index);
    // The layout step: reserved slots keep their items, every other item flows
    // through the unreserved slots in order. Posts nothing.
    void io_performAction(LayoutAction action, const WFSItemRef& item, const WFSGroupRef& group, std::size_t index);

    void post(const char* name, const WFSItemRef& item) const;
    void post(const char* name, const WFSGroupRef& group) const;

    // The index of where application and tab group items are (placeholders are
    // looked for in the groups): every primitive that changes a group's items tells it.
    void noteLayoutAction(LayoutAction action, const WFSItemRef& item, const WFSGroupRef& group);
    void noteItemEntered(const WFSItemRef& item, const WFSGroupRef& group);
    void noteItemLeft(const WFSItemRef& item);
    // The slot orders (see `slotOrders_`), told of every change of a group's slots.
    void noteSlotInserted(std::size_t groupIndex, std::size_t slot);
    void noteSlotAppended(std::size_t groupIndex);
    void noteSlotsErased(std::size_t groupIndex, std::size_t slot, std::size_t count);
    void noteSlotReplaced(std::size_t groupIndex, std::size_t slot);
    // Deals the group's orders out again, evenly spaced, and writes them into its items' whereabouts.
    void renumberSlots(std::size_t groupIndex);
    // The slot of an item in a group: by its order for an application or tab group
    // item, by a search of the group for a placeholder.
    std::optional<std::size_t> slotOfItem(const WFSItemRef& item, std::size_t groupIndex) const;

    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    std::vector<WFSGroupRef> groups_;
    // Where each application and tab group item of the groups is, and each
    // application's items there, so neither a lookup nor the sibling rule searches
    // every group.
    struct Whereabouts {
        WFSGroup* group = nullptr;
        int processIdentifier = 0;
        std::uint64_t order = 0; // its slot's order in `slotOrders_`
    };
    plat::FlatHashMap<const WFSItem*, Whereabouts> whereabouts_;
    std::unordered_map<int, std::vector<const WFSItem*>> itemsOfProcess_;
    // Beside `groups_`, each group's slot orders: one per slot (placeholders too),
    // growing along the group, so an item's slot is a binary search on its order
    // and which of two items comes first is a comparison, at any size of the groups.
    std::vector<std::vector<std::uint64_t>> slotOrders_;
    // False while no empty placeholder can be in the groups: the common case of no
    // reservations then never searches the groups for one.
    mutable bool mayHoldEmptyPlaceholders_ = false;
    Reservations reservationPreferences_;
    bool showProcessItems_ = true;
};

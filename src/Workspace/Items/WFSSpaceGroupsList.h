#pragma once

#include "Platform/Foundation/FlatHashMap.h"
#include "Platform/UI/Screen.h"
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSGroupsList.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class WFSProcessItem;
class WFSWindowTabGroupItem;

// The automatic arrangement of the model's windows. It keeps a flat list of the
// tracked window tab group items and of the tracked applications that have none
// in the list, and groups it by the window server's current displays and spaces:
// one "Desktop N" group per desktop space (numbered across displays, the first
// display's desktops first), a "Full Screen" group for windows on a full-screen
// space, on several spaces or on none, and an "Apps" group of applications without
// windows. Every group sorts by application name, so the flat order decides only
// the order of one application's entries. Main thread only.
class WFSSpaceGroupsList : public WFSGroupsList,
                           public WFSGroupListInternal,
                           public WFSGroupsListReorder,
                           public std::enable_shared_from_this<WFSSpaceGroupsList> {
public:
    using ProcessRef = std::shared_ptr<WFSProcessItem>;
    using TabGroupRef = std::shared_ptr<WFSWindowTabGroupItem>;
    using SpaceId = WFCoreGraphics::SpaceId;

    // A burst of regroup requests is folded into one regroup this long after the last.
    static constexpr double kUpdateGroupsDelay = 0.5;

    // Groups at once (no windows yet): the desktop groups of the current spaces.
    explicit WFSSpaceGroupsList(std::weak_ptr<WFSWorkspaceNotifier> notifier);

    std::vector<WFSItemRef> items() const;
    // Made anew by every full regroup; a change of the list replaces their items.
    std::vector<WFSGroupRef> spaceGroups() const;
    // "Full Screen" and "Apps" keep their identity; their items are replaced by every regroup.
    WFSGroupRef fullScreenWindowsGroup() const;
    WFSGroupRef processesGroup() const;

    // Application items and window tab group items; other kinds are ignored.
    void trackItem(const WFSItemRef& item) override;
    void untrackItem(const WFSItemRef& item) override;

    // Each change regroups, then posts the add (remove) notification with the item.
    // The regroup of a change is announced at once and worked out when the groups
    // are next read, or at the main queue's next turn, for the changed items only:
    // each is taken out of its group and placed again, and a burst of changes (every
    // window of a desktop as the model starts) costs no more than its items. It
    // regroups everything when the displays' spaces differ from the last regroup's.
    // A tracked application joins only while the list holds no entry of it.
    void addProcess(const ProcessRef& process);
    void removeProcess(const ProcessRef& process);
    // A tab group takes its application's place when the application stands in the list.
    void addWindowTabGroupItem(const TabGroupRef& tabGroup);
    // The application, when tracked and left without entries, comes back at the tab group's place.
    void removeWindowTabGroupItem(const TabGroupRef& tabGroup);
    std::vector<WFSItemRef> windowTabGroupItemsForProcess(const ProcessRef& process) const;

    // Asks for a regroup 0.5 s after the last request: spaces, screens and frames
    // change in bursts.
    void updateGroups();

    // The groups of a grouping mode: by space or all in one group; nothing for any
    // other grouping (the custom groups list answers that one).
    std::optional<std::vector<WFSGroupRef>> itemsForGrouping(const std::string& grouping, const std::string& spaces,
                                                             const plat::ui::ScreenRef& screen,
                                                             const std::string& windowlessProcessesDisplay) const;
    // "Apps" first when windowless applications show in a separate group, then
    // "Full Screen", then the desktop groups the spaces option keeps. Groups show
    // even when empty.
    std::vector<WFSGroupRef> itemsForGroupingBySpace(const std::string& spaces, const plat::ui::ScreenRef& screen,
                                                     const std::string& windowlessProcessesDisplay) const;
    // One sorted group: "Apps & Windows" when windowless applications show, else "Windows".
    std::vector<WFSGroupRef> itemsForGroupingOne(const std::string& spaces, const plat::ui::ScreenRef& screen,
                                                 const std::string& windowlessProcessesDisplay) const;
    // The desktop groups of these spaces, in `spaceGroups` order.
    std::vector<WFSGroupRef> groupsForSpaceNumbers(const std::vector<SpaceId>& spaceNumbers) const;

    // Within one application only: both items must be in the list and belong to the
    // same application, else nothing happens. Regroups.
    void moveItemAbove(const WFSItemRef& item, const WFSItemRef& otherItem) override;
    void moveItemBelow(const WFSItemRef& item, const WFSItemRef& otherItem) override;

private:
    // Where an item of the flat list stands. `order` grows along the flat list, so
    // it places the item among others without searching the list.
    struct Entry {
        std::uint64_t order = 0;
        const WFSProcessItem* process = nullptr; // the application whose entry it is
    };
    // A group's items are kept sorted by application name, then flat order (what a
    // stable sort of the flat order by name gives), so one item is placed or taken
    // out without sorting the group again.
    struct Slot {
        const std::string* key = nullptr; // the name's collation key
        std::uint64_t order = 0;
        WFSItemRef item;
    };
    // Between two publications a bucket only notes its changes: an item taken out
    // empties its slot, and one placed waits among `added`; publishing merges them
    // into the sorted slots in one pass. So neither costs a move of the slots after it.
    struct Bucket {
        std::vector<Slot> slots; // sorted; an emptied slot keeps its key and order
        std::vector<Slot> added; // in no order; emptied when taken out again
        bool changed = false;
    };
    static constexpr std::size_t kInSlots = SIZE_MAX;
    // Where a placed item is: its bucket, the slot it was placed with, and its
    // index in the bucket's `added` while it waits there.
    struct Placement {
        std::size_t bucket = 0;
        const std::string* key = nullptr;
        std::uint64_t order = 0;
        std::size_t added = kInSlots;
    };
    static constexpr std::size_t kAppsBucket = 0;
    static constexpr std::size_t kFullScreenBucket = 1;
    static constexpr std::size_t kFirstDesktopBucket = 2;

    std::ptrdiff_t indexOf(const WFSItemRef& item) const;
    bool holdsEntryOfProcess(const ProcessRef& process) const;
    // Each notes the items as changed.
    void appendEntry(const WFSItemRef& item);
    // Leaves a hole at the index.
    void takeEntry(std::size_t index);
    // Fills the hole at the index, with its order.
    void fillEntry(std::size_t index, const WFSItemRef& item);
    void replaceEntry(std::size_t index, const WFSItemRef& item);
    void dropHoles();
    void dropHolesIfSparse();
    void noteEntry(const WFSItemRef& item, std::uint64_t order);
    void forgetEntry(const WFSItemRef& item);
    void moveItem(const WFSItemRef& item, const WFSItemRef& otherItem, bool below);
    // The regroup itself, at once, announced.
    void _updateGroups();
    // A change's regroup: announced now, worked out later (see above).
    void setNeedsRegroup();
    void regroupIfNeeded() const;
    // Every group from the flat list and the current spaces.
    void regroup() const;
    // Only the items that changed since, while the displays list the same spaces.
    void placeChangedItems() const;
    // The bucket an item belongs in (none: no group yet); writes its active window's screen.
    std::optional<std::size_t> bucketFor(const WFSItemRef& item) const;
    const std::string* collationKey(const WFSItemRef& item) const;
    void place(const WFSItemRef& item) const;
    void unplace(const WFSItem* item) const;
    // Merges the bucket's added items into its slots and drops the emptied ones.
    void settle(Bucket& bucket) const;
    void publish(bool all) const;
    void post(const char* name, const WFSItemRef& item) const;

    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    // An entry taken out leaves a hole (nullptr) that keeps its order until the holes
    // are half the list, so taking one out moves none of the entries after it.
    std::vector<WFSItemRef> items_;
    std::vector<std::uint64_t> orders_; // each entry's order, ascending like the list
    std::size_t holes_ = 0;
    plat::FlatHashMap<const WFSItem*, Entry> entries_;
    plat::FlatHashMap<const WFSProcessItem*, std::size_t> entriesOfProcess_;
    std::uint64_t nextOrder_ = 0;

    // Worked out lazily by the const readers.
    mutable std::vector<WFSGroupRef> spaceGroups_;
    mutable bool needsRegroup_ = false;
    mutable bool needsFullRegroup_ = true;
    mutable std::vector<WFSItemRef> changedItems_;
    // The spaces of the displays the groups were made for, and each desktop group's space.
    mutable std::vector<std::pair<SpaceId, std::string>> spacesByDisplay_;
    mutable std::vector<SpaceId> desktopSpaces_;
    mutable std::vector<Bucket> buckets_;
    mutable plat::FlatHashMap<const WFSItem*, Placement> placements_;
    // Application names and their collation keys, made once per name.
    mutable std::unordered_map<std::string, std::string> collationKeys_;
    WFSGroupRef fullScreenWindowsGroup_;
    WFSGroupRef processesGroup_;
};

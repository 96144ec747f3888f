#pragma once

#include "Platform/UI/Screen.h"
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSGroupsList.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <memory>
#include <optional>
#include <string>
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

    std::vector<WFSItemRef> items() const { return items_; }
    // Made anew by every regroup.
    std::vector<WFSGroupRef> spaceGroups() const;
    // "Full Screen" and "Apps" keep their identity; their items are replaced by every regroup.
    WFSGroupRef fullScreenWindowsGroup() const;
    WFSGroupRef processesGroup() const;

    // Application items and window tab group items; other kinds are ignored.
    void trackItem(const WFSItemRef& item) override;
    void untrackItem(const WFSItemRef& item) override;

    // Each change regroups, then posts the add (remove) notification with the item.
    // The regroup of a change is announced at once and worked out when the groups
    // are next read, or at the main queue's next turn: a burst of changes (every
    // window of a desktop as the model starts) then costs one regroup.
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
    std::ptrdiff_t indexOf(const WFSItemRef& item) const;
    bool holdsEntryOfProcess(const ProcessRef& process) const;
    void moveItem(const WFSItemRef& item, const WFSItemRef& otherItem, bool below);
    // The regroup itself, at once, announced.
    void _updateGroups();
    // A change's regroup: announced now, worked out later (see above).
    void setNeedsRegroup();
    void regroupIfNeeded() const;
    void regroup() const;
    void post(const char* name, const WFSItemRef& item) const;

    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    std::vector<WFSItemRef> items_;
    // Worked out lazily by the const readers.
    mutable std::vector<WFSGroupRef> spaceGroups_;
    mutable bool needsRegroup_ = false;
    WFSGroupRef fullScreenWindowsGroup_;
    WFSGroupRef processesGroup_;
};

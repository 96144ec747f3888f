#pragma once

#include "Platform/UI/OutlineView.h"
#include "Platform/UI/Screen.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSGroupsList.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFSWorkspace;

// The groups one outline shows, computed by `reloadData` for its mode from the
// workspace's lists and the search engine, and the outline's shape: groups at
// the root, their items below, and the tabs of a window item in the modes that
// show tabs.
//
// In custom-groups mode the groups are the custom groups list's own, so every
// lookup sees the list's current items even before the next reload. In the other
// modes the outline keeps the items each group had at the reload until the next
// one. Main thread only.
class WFOutlineDataSource : public plat::ui::OutlineViewDataSource {
public:
    void reloadData();

    // The group's items when it is one of `groups` (by identity), else none.
    std::vector<WFSItemRef> itemsOfGroup(const WFSGroupRef& group) const;
    // The first shown group that holds the item.
    WFSGroupRef groupForItem(const WFSItemRef& item) const;
    // Nothing when either index is out of range.
    WFSItemRef itemAtIndex(std::size_t itemIndex, std::size_t groupIndex) const;

    // Items move (drag, move up and down) in the grouped modes; slots are reserved
    // in custom-groups mode only.
    bool allowMove() const { return mode_ == WFOutlineModeCustomGroups || mode_ == WFOutlineModeSpaceGroups; }
    bool allowReservation() const { return mode_ == WFOutlineModeCustomGroups; }

    // The outline's shape; the empty item is the root.
    int numberOfChildrenOfItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    plat::ui::OutlineItem child(plat::ui::OutlineView& outline, int index, const plat::ui::OutlineItem& item) override;
    bool isItemExpandable(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;

    bool showTabItems() const { return showTabItems_; }
    const WFSearchRef& search() const { return search_; }
    void setSearch(WFSearchRef search) { search_ = std::move(search); }
    WFOutlineMode mode() const { return mode_; }
    void setMode(WFOutlineMode mode) { mode_ = mode; }
    const std::string& spacesOption() const { return spacesOption_; }
    void setSpacesOption(std::string option) { spacesOption_ = std::move(option); }
    const plat::ui::ScreenRef& screen() const { return screen_; }
    void setScreen(plat::ui::ScreenRef screen) { screen_ = std::move(screen); }
    const std::optional<std::string>& nonactiveProcessesDisplay() const { return nonactiveProcessesDisplay_; }
    void setNonactiveProcessesDisplay(std::optional<std::string> display) { nonactiveProcessesDisplay_ = std::move(display); }
    const std::optional<std::string>& windowlessProcessesDisplay() const { return windowlessProcessesDisplay_; }
    void setWindowlessProcessesDisplay(std::optional<std::string> display) { windowlessProcessesDisplay_ = std::move(display); }
    const std::optional<std::string>& hiddenWindowsDisplay() const { return hiddenWindowsDisplay_; }
    void setHiddenWindowsDisplay(std::optional<std::string> display) { hiddenWindowsDisplay_ = std::move(display); }
    const std::optional<std::string>& minimizedWindowsDisplay() const { return minimizedWindowsDisplay_; }
    void setMinimizedWindowsDisplay(std::optional<std::string> display) { minimizedWindowsDisplay_ = std::move(display); }
    // Nothing until set: a query never set equals no query, not even the empty one.
    const std::optional<std::string>& searchQuery() const { return searchQuery_; }
    void setSearchQuery(std::optional<std::string> query) { searchQuery_ = std::move(query); }
    // The list that takes moves and reservations: custom groups in mode 0, space groups in mode 1.
    const std::shared_ptr<WFSGroupsList>& groupsList() const { return groupsList_; }
    const std::vector<WFSGroupRef>& groups() const { return groups_; }
    // The number switcher's groups, whatever this outline shows, for the number hints.
    const std::vector<WFSGroupRef>& groupsForNumbers() const { return groupsForNumbers_; }

private:
    std::vector<WFSGroupRef> groupsForMode(const WFSWorkspace& workspace);
    std::vector<WFSGroupRef> searchResultGroups(const WFSWorkspace& workspace);
    // The shown group's position, or nothing for a group that is not shown.
    std::optional<std::size_t> indexOfGroup(const WFSGroupRef& group) const;
    // The items of the shown group at `index`: the list's current ones in mode 0,
    // else those kept at the reload.
    std::vector<WFSItemRef> itemsAtGroupIndex(std::size_t index) const;
    // The window item's tabs, when this mode shows them (else none).
    std::vector<WFSItemRef> tabItemsOf(const plat::ui::OutlineItem& item) const;

    bool showTabItems_ = false;
    WFSearchRef search_;
    WFOutlineMode mode_ = WFOutlineModeSpaceGroups;
    std::string spacesOption_ = WFSpacesOptionAll;
    plat::ui::ScreenRef screen_;
    std::optional<std::string> nonactiveProcessesDisplay_;
    std::optional<std::string> windowlessProcessesDisplay_;
    std::optional<std::string> hiddenWindowsDisplay_;
    std::optional<std::string> minimizedWindowsDisplay_;
    std::optional<std::string> searchQuery_;
    std::shared_ptr<WFSGroupsList> groupsList_;
    std::vector<WFSGroupRef> groups_;
    std::vector<WFSGroupRef> groupsForNumbers_;
    // The items of `groups_` as the reload found them; unused while the groups are live.
    std::vector<std::vector<WFSItemRef>> keptItems_;
    bool liveGroups_ = false;
};

using WFOutlineDataSourceRef = std::shared_ptr<WFOutlineDataSource>;

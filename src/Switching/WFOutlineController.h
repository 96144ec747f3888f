#pragma once

#include "Platform/UI/Screen.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFSearch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFOutlineActions;
class WFOutlineDataSource;
class WFOutlineDragDropCoordinator;
class WFOutlineMenuProvider;
class WFOutlineRowViewProvider;
class WFOutlineUpdater;
class WFOutlineView;

// The hub of one outline: it owns the outline's data source and its five
// companions, wires every view that shows the outline, and carries the display
// settings its owner (the panels or a sidebar) and the action dispatcher set.
// Main thread only.
class WFOutlineController : public std::enable_shared_from_this<WFOutlineController> {
public:
    // Makes the data source, the actions, the drag-and-drop coordinator, the
    // menu provider, the row-view provider and the updater, in this order.
    static std::shared_ptr<WFOutlineController> create();

    bool allowsSelection() const { return allowsSelection_; }
    // Turning it off clears the selection; turning it on shows the selection
    // only once it is next set.
    void setAllowsSelection(bool allows);
    bool updatesSelectionOnMouseMove() const { return updatesSelectionOnMouseMove_; }
    void setUpdatesSelectionOnMouseMove(bool updates) { updatesSelectionOnMouseMove_ = updates; }
    bool respondsToMouseEvents() const { return respondsToMouseEvents_; }
    void setRespondsToMouseEvents(bool responds) { respondsToMouseEvents_ = responds; }
    bool showWorkspaceItemsStatus() const { return showWorkspaceItemsStatus_; }
    void setShowWorkspaceItemsStatus(bool show); // and reloads
    bool showFirstGroupRowView() const { return showFirstGroupRowView_; }
    void setShowFirstGroupRowView(bool show) { showFirstGroupRowView_ = show; }
    // Makes the next mode change reload even when mode and query are unchanged.
    bool needsReset() const { return needsReset_; }
    void setNeedsReset(bool needs) { needsReset_ = needs; }
    // Absolute time in seconds before which mouse moves leave the selection alone.
    double ignoreMouseMoveEventsTillTime() const { return ignoreMouseMoveEventsTillTime_; }
    void setIgnoreMouseMoveEventsTillTime(double time) { ignoreMouseMoveEventsTillTime_ = time; }
    const std::string& itemKeyType() const { return itemKeyType_; }
    void setItemKeyType(std::string type) { itemKeyType_ = std::move(type); }
    void setItemKeyTypeAndReloadOutline(std::string type);
    std::int64_t groupRowViewStyle() const { return groupRowViewStyle_; }
    void setGroupRowViewStyle(std::int64_t style) { groupRowViewStyle_ = style; }
    std::int64_t itemRowViewStyle() const { return itemRowViewStyle_; }
    void setItemRowViewStyle(std::int64_t style); // and reloads

    // The views showing this outline. Each is given this controller, the data
    // source, the updater as delegate and the actions' click action.
    const std::vector<std::shared_ptr<WFOutlineView>>& outlineViews() const { return outlineViews_; }
    void setOutlineViews(std::vector<std::shared_ptr<WFOutlineView>> views);
    // Whether the first view's window is on screen; never without views.
    bool isVisible() const;

    // The shared search engine, kept by the data source.
    const WFSearchRef& search() const;
    void setSearch(WFSearchRef search);

    // Mode changes. The same mode and query again change nothing unless
    // `needsReset` is set; otherwise the data source reloads, the first item is
    // selected and the views reload at once.
    WFOutlineMode mode() const;
    void setMode(WFOutlineMode mode); // with the empty query
    void setMode(WFOutlineMode mode, const std::string& searchQuery);
    // These store their filters first, so the filters change even when the mode
    // change itself does nothing: owners that change only filters set `needsReset`.
    void setMode(WFOutlineMode mode, std::string spacesOption, plat::ui::ScreenRef screen,
                 std::optional<std::string> windowlessProcessesDisplay);
    void setMode(WFOutlineMode mode, std::string spacesOption, plat::ui::ScreenRef screen,
                 std::optional<std::string> nonactiveProcessesDisplay,
                 std::optional<std::string> windowlessProcessesDisplay,
                 std::optional<std::string> hiddenWindowsDisplay,
                 std::optional<std::string> minimizedWindowsDisplay);

    const std::shared_ptr<WFOutlineActions>& actions() const { return actions_; }
    const std::shared_ptr<WFOutlineDataSource>& dataSource() const { return dataSource_; }
    const std::shared_ptr<WFOutlineDragDropCoordinator>& dragDropCoordinator() const { return dragDropCoordinator_; }
    const std::shared_ptr<WFOutlineMenuProvider>& menuProvider() const { return menuProvider_; }
    const std::shared_ptr<WFOutlineRowViewProvider>& rowViewProvider() const { return rowViewProvider_; }
    const std::shared_ptr<WFOutlineUpdater>& updater() const { return updater_; }

    // Made only through `create` (public for make_shared).
    WFOutlineController() = default;

private:
    void init();

    bool allowsSelection_ = false;
    bool updatesSelectionOnMouseMove_ = false;
    bool respondsToMouseEvents_ = true;
    bool showWorkspaceItemsStatus_ = false;
    bool showFirstGroupRowView_ = true;
    bool needsReset_ = false;
    std::shared_ptr<WFOutlineActions> actions_;
    std::vector<std::shared_ptr<WFOutlineView>> outlineViews_;
    double ignoreMouseMoveEventsTillTime_ = 0;
    std::string itemKeyType_ = WFItemKeyTypeNone;
    std::int64_t groupRowViewStyle_ = 2;
    std::int64_t itemRowViewStyle_ = 4;
    std::shared_ptr<WFOutlineDataSource> dataSource_;
    std::shared_ptr<WFOutlineDragDropCoordinator> dragDropCoordinator_;
    std::shared_ptr<WFOutlineMenuProvider> menuProvider_;
    std::shared_ptr<WFOutlineRowViewProvider> rowViewProvider_;
    std::shared_ptr<WFOutlineUpdater> updater_;
};

using WFOutlineControllerRef = std::shared_ptr<WFOutlineController>;

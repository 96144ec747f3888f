/*
 * Builds the outline's collaborators, wires them together and passes mode and display settings on
 * to the data source. Construction must go through create(), because init() relies on
 * weak_from_this, which works only once a shared_ptr owns the object. The controller owns each
 * helper strongly and each helper points back weakly, so no ownership cycle forms. Setting a mode
 * reloads the data, selects the first item and reloads the views, but only when the mode or query
 * changed or a reset is pending.
 */
#include "Switching/WFOutlineController.h"

#include "Platform/UI/Window.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineDragDropCoordinator.h"
#include "Switching/WFOutlineMenuProvider.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Switching/WFOutlineUpdater.h"
#include "Switching/WFOutlineView.h"

std::shared_ptr<WFOutlineController> WFOutlineController::create()
{
    auto controller = std::make_shared<WFOutlineController>();
    controller->init();
    return controller;
}

void WFOutlineController::init()
{
    // If init ran outside create this pointer would be empty, and every helper's controller lookup
    // would answer null.
    const std::weak_ptr<WFOutlineController> self = weak_from_this();
    dataSource_ = std::make_shared<WFOutlineDataSource>();
    actions_ = std::make_shared<WFOutlineActions>();
    actions_->setController(self);
    actions_->setDataSource(dataSource_);
    dragDropCoordinator_ = std::make_shared<WFOutlineDragDropCoordinator>();
    dragDropCoordinator_->setController(self);
    menuProvider_ = std::make_shared<WFOutlineMenuProvider>();
    menuProvider_->setController(self);
    rowViewProvider_ = std::make_shared<WFOutlineRowViewProvider>();
    rowViewProvider_->setController(self);
    updater_ = std::make_shared<WFOutlineUpdater>();
    updater_->setController(self);
}

void WFOutlineController::setAllowsSelection(bool allows)
{
    if (allowsSelection_ == allows)
        return;
    allowsSelection_ = allows;
    // Turning selection off also clears the selected item, which deselects the rows in every view.
    if (!allows)
        actions_->setSelectedItem(nullptr);
}

void WFOutlineController::setShowWorkspaceItemsStatus(bool show)
{
    showWorkspaceItemsStatus_ = show;
    // The display setters only flag the updater instead of reloading here, so the rows are rebuilt
    // when the updater next reloads.
    updater_->setNeedsReloadOutline(true);
}

void WFOutlineController::setItemKeyTypeAndReloadOutline(std::string type)
{
    itemKeyType_ = std::move(type);
    updater_->setNeedsReloadOutline(true);
}

void WFOutlineController::setItemRowViewStyle(std::int64_t style)
{
    itemRowViewStyle_ = style;
    updater_->setNeedsReloadOutline(true);
}

void WFOutlineController::setOutlineViews(std::vector<std::shared_ptr<WFOutlineView>> views)
{
    outlineViews_ = std::move(views);
    // The click action holds the actions weakly, so a view that outlives them does nothing on
    // click.
    const std::weak_ptr<WFOutlineActions> actions = actions_;
    for (const auto& view : outlineViews_) {
        view->setController(weak_from_this());
        view->setDataSource(dataSource_);
        view->setDelegate(updater_);
        view->setAction([actions](plat::ui::TableView& sender) {
            // Only a `WFOutlineView` sender is handled; any other table view is ignored.
            auto* outline = dynamic_cast<WFOutlineView*>(&sender);
            if (auto target = actions.lock(); target && outline)
                target->activateItemAtClickedRow(*outline);
        });
    }
}

bool WFOutlineController::isVisible() const
{
    // Visibility is judged from the first view's window alone.
    if (outlineViews_.empty())
        return false;
    auto window = outlineViews_.front()->window();
    return window && window->isVisible();
}

const WFSearchRef& WFOutlineController::search() const { return dataSource_->search(); }

void WFOutlineController::setSearch(WFSearchRef search) { dataSource_->setSearch(std::move(search)); }

WFOutlineMode WFOutlineController::mode() const { return dataSource_->mode(); }

void WFOutlineController::setMode(WFOutlineMode mode) { setMode(mode, std::string()); }

void WFOutlineController::setMode(WFOutlineMode mode, const std::string& searchQuery)
{
    // Example: calling setMode(WFOutlineModeRecentItems, "") twice does nothing the second time
    // unless a reset is pending, while a changed query alone triggers a full reload.
    if (!needsReset_ && dataSource_->mode() == mode && dataSource_->searchQuery() == searchQuery)
        return;
    needsReset_ = false;
    dataSource_->setMode(mode);
    dataSource_->setSearchQuery(searchQuery);
    // Data is reloaded before the walk, so selectFirstItem sees the new groups.
    dataSource_->reloadData();
    actions_->selectFirstItem();
    updater_->reloadOutline();
}

void WFOutlineController::setMode(WFOutlineMode mode, std::string spacesOption, plat::ui::ScreenRef screen,
                                  std::optional<std::string> windowlessProcessesDisplay)
{
    // The options are stored before delegating, and the change check looks only at mode and query,
    // so changing an option alone under the same mode reloads nothing unless a reset is pending.
    dataSource_->setScreen(std::move(screen));
    dataSource_->setSpacesOption(std::move(spacesOption));
    dataSource_->setWindowlessProcessesDisplay(std::move(windowlessProcessesDisplay));
    setMode(mode, std::string());
}

void WFOutlineController::setMode(WFOutlineMode mode, std::string spacesOption, plat::ui::ScreenRef screen,
                                  std::optional<std::string> nonactiveProcessesDisplay,
                                  std::optional<std::string> windowlessProcessesDisplay,
                                  std::optional<std::string> hiddenWindowsDisplay,
                                  std::optional<std::string> minimizedWindowsDisplay)
{
    dataSource_->setNonactiveProcessesDisplay(std::move(nonactiveProcessesDisplay));
    dataSource_->setHiddenWindowsDisplay(std::move(hiddenWindowsDisplay));
    dataSource_->setMinimizedWindowsDisplay(std::move(minimizedWindowsDisplay));
    // Stores the three extra options, then leaves the rest to the four-argument overload.
    setMode(mode, std::move(spacesOption), std::move(screen), std::move(windowlessProcessesDisplay));
}

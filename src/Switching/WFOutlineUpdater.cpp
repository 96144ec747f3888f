/*
 * Drives the outline views of one controller from the workspace model. Notifications from the
 * workspace center, and the appearance change, reach handler methods that either schedule a full
 * reload or update the row views already shown in place. Reloads and height announcements go
 * through raise and runLater, so a burst of requests in one turn becomes a single run on the main
 * queue, and that run clears its flag first. As the views' delegate, the updater hands out row
 * views from the controller's provider, computes row heights from the appearance's content size,
 * and returns removed row views to the provider's pool. Every method reaches the controller
 * through a weak pointer and does nothing once it is gone.
 */
#include "Switching/WFOutlineUpdater.h"

#include "Interface/WFAppearance.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <utility>
#include <vector>

using plat::ui::OutlineItem;

namespace {

// An empty group's header is this much taller, which keeps it apart from the next.
constexpr double kEmptyGroupExtraHeight = 2;
// The header row that stands in for a hidden first group.
constexpr double kHiddenFirstGroupHeight = 1;
// The owners resize their windows on the height announcement; the windows lay
// out again this long after it.
constexpr double kRelayoutDelay = 0.1;

// Returns the notification's WFSItemKey entry only when it is present and holds an item. A missing
// key and an empty reference both give null, so callers test a single pointer.
const WFSItemRef* itemOf(const plat::Notification& notification)
{
    const auto* item = notification.info<WFSItemRef>(WFSItemKey);
    return item && *item ? item : nullptr;
}

} // namespace

WFOutlineUpdater::WFOutlineUpdater()
{
    using Handler = void (WFOutlineUpdater::*)(const plat::Notification&);
    // Each model notification maps to a member handler. A replaced item takes the removal path, so
    // the selection can leave it before the reload. The appearance change comes from the context's
    // default center rather than the workspace center, so it is registered separately below.
    const std::pair<const char*, Handler> modelHandlers[] = {
        {WFSWorkspaceDidAddGroupNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSWorkspaceDidRemoveGroupNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSWorkspaceDidChangeGroupIndexPathNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSWorkspaceDidAddItemInGroupsNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSWorkspaceDidRemoveItemInGroupsNotification, &WFOutlineUpdater::workspaceDidRemoveItem},
        {WFSWorkspaceDidReplaceItemInGroupsNotification, &WFOutlineUpdater::workspaceDidRemoveItem},
        {WFSWorkspaceDidChangeItemIndexPathInGroupsNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSItemTitleDidChangeNotification, &WFOutlineUpdater::itemDidChangeTitle},
        {WFSWorkspaceDidChangeItemStatusNotification, &WFOutlineUpdater::itemDidChangeStatus},
        {WFSWindowItemDidMinimizeNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSWindowItemDidUnminimizeNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSItemDidHideNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSItemDidUnhideNotification, &WFOutlineUpdater::itemsUpdated},
        {WFSWindowItemTabsDidChangeNotification, &WFOutlineUpdater::itemsUpdated},
    };
    // The tokens end the observations with the updater, so no handler outlives it.
    auto& workspaceCenter = WFSWorkspace::notificationCenter();
    for (const auto& entry : modelHandlers) {
        // The lambda captures the member pointer by value, so one lambda shape serves every entry
        // of the table.
        observations_.push_back(workspaceCenter.addObserver(
            entry.first, nullptr,
            [this, handler = entry.second](const plat::Notification& notification) { (this->*handler)(notification); }));
    }
    observations_.push_back(plat::Context::current().defaultCenter().addObserver(
        WFAppearanceDidChangeNotification, nullptr,
        [this](const plat::Notification& notification) { itemsUpdated(notification); }));
}

// Reloads

// Sets a pending-work flag and answers whether it was just raised: then the work
// is scheduled, and that one run serves every request made before it.
bool WFOutlineUpdater::raise(bool& flag, bool needs)
{
    // On the first request the flag is false and needs is true, so the flag becomes true, true is
    // returned and one run is scheduled. Later requests see the flag already up and return false.
    // A request with needs false lowers the flag, so a run already scheduled finds it down and
    // does nothing.
    const bool scheduled = flag;
    flag = needs;
    return needs && !scheduled;
}

void WFOutlineUpdater::runLater(void (WFOutlineUpdater::*work)(), double seconds)
{
    // Pending work ends with the updater.
    auto call = [weakSelf = weak_from_this(), work] {
        // The work is never called if the updater is gone by then. It is also never called if the
        // updater was not owned by a shared_ptr, because weak_from_this is then empty.
        if (auto self = weakSelf.lock())
            (self.get()->*work)();
    };
    if (seconds > 0)
        plat::RunLoop::main().after(seconds, std::move(call));
    else
        plat::RunLoop::main().post(std::move(call));
}

void WFOutlineUpdater::setNeedsReloadOutline(bool needs)
{
    if (raise(needsReloadOutline_, needs))
        runLater(&WFOutlineUpdater::performReloadIfNeeded);
}

void WFOutlineUpdater::performReloadIfNeeded()
{
    auto controller = controller_.lock();
    // The flag is cleared before the work, even when the controller is gone. A request made during
    // the reload therefore schedules a fresh run instead of being absorbed.
    if (!std::exchange(needsReloadOutline_, false) || !controller)
        return;
    // The data source reloads first, so the views reloaded next ask it for the new shape.
    controller->dataSource()->reloadData();
    reloadOutline();
}

void WFOutlineUpdater::reloadOutline()
{
    auto controller = controller_.lock();
    if (!controller)
        return;
    for (const auto& view : controller->outlineViews()) {
        // The root is reloaded with its children and then expanded recursively, so every group
        // shows opened. This matches shouldCollapseItem refusing to collapse.
        view->reloadItem({}, true);
        view->expandItem({}, true);
    }
    controller->actions()->selectFirstItemIfSelectedItemStale();
    for (const auto& view : controller->outlineViews()) {
        // Only a view whose superview is a clip view scrolls back to the top; a view with any
        // other superview stays where it is.
        if (auto clip = std::dynamic_pointer_cast<plat::ui::ClipView>(view->superview()))
            clip->scrollToPoint({0, 0});
    }
}

// Height announcements

void WFOutlineUpdater::setNeedsOutlineViewHeightDidChange(bool needs)
{
    // A reload adds and removes a row view for every row: one announcement serves them all.
    if (raise(needsOutlineViewHeightDidChange_, needs))
        runLater(&WFOutlineUpdater::outlineViewHeightDidChange);
}

void WFOutlineUpdater::outlineViewHeightDidChange()
{
    auto controller = controller_.lock();
    // As in performReloadIfNeeded, the flag drops first, so a request made during the posts
    // schedules another announcement.
    if (!std::exchange(needsOutlineViewHeightDidChange_, false) || !controller)
        return;
    // The loop runs over a copy of the view list, so observers reacting to the post cannot disturb
    // the iteration by changing the controller's views.
    for (const auto& view : std::vector(controller->outlineViews()))
        plat::Context::current().defaultCenter().post(WFViewFrameDidChangeNotification, view);
    runLater(&WFOutlineUpdater::relayoutWindows, kRelayoutDelay);
}

void WFOutlineUpdater::relayoutWindows()
{
    auto controller = controller_.lock();
    if (!controller)
        return;
    for (const auto& view : controller->outlineViews()) {
        // A window with no content view gets no layout request, but its outline view is still
        // marked for display.
        if (auto window = view->window(); window && window->contentView())
            window->contentView()->setNeedsLayout();
        view->setNeedsDisplay();
    }
}

// Rows

const WFAppearance& WFOutlineUpdater::appearance()
{
    if (!appearance_)
        appearance_ = WFAppearance::currentAppearence();
    return *appearance_;
}

bool WFOutlineUpdater::isHiddenFirstGroup(const WFOutlineController& controller, const OutlineItem& item) const
{
    if (controller.showFirstGroupRowView())
        return false;
    const auto& groups = controller.dataSource()->groups();
    // With no groups nothing is hidden; otherwise only the item equal to the first group counts.
    return !groups.empty() && item == OutlineItem(groups.front());
}

std::shared_ptr<plat::ui::TableRowView> WFOutlineUpdater::rowViewForItem(plat::ui::OutlineView&,
                                                                         const OutlineItem& item)
{
    auto controller = controller_.lock();
    if (!controller)
        return nullptr;
    auto& provider = *controller->rowViewProvider();
    if (auto group = item.as<WFSGroup>()) {
        // The hidden first group keeps its row, but that row shows a separator instead of a
        // header.
        if (isHiddenFirstGroup(*controller, item))
            return provider.rowViewForSeparator();
        return provider.rowViewForGroup(group, controller->groupRowViewStyle());
    }
    if (auto object = item.as<WFSItem>()) {
        return provider.rowViewForItem(object, controller->itemRowViewStyle(), controller->itemKeyType(),
                                       controller->showWorkspaceItemsStatus());
    }
    // Anything that is neither a group nor an item gets no row view from here.
    return nullptr;
}

double WFOutlineUpdater::heightOfRowByItem(plat::ui::OutlineView& outline, const OutlineItem& item)
{
    auto controller = controller_.lock();
    if (!controller)
        return 0;
    const auto contentSize = appearance().contentSize();
    if (item.as<WFSGroup>()) {
        if (isHiddenFirstGroup(*controller, item))
            return kHiddenFirstGroupHeight;
        // If the style's height at the current content size is 22, an empty group's header is 24
        // and a filled one stays 22. Emptiness is asked of the outline, so it counts the children
        // the view knows now.
        const double height = WFOutlineRowView::rowHeightForStyle(controller->groupRowViewStyle(), contentSize);
        return outline.numberOfChildrenOfItem(item) == 0 ? height + kEmptyGroupExtraHeight : height;
    }
    if (item.as<WFSItem>())
        return WFOutlineRowView::rowHeightForStyle(controller->itemRowViewStyle(), contentSize);
    return 0;
}

void WFOutlineUpdater::didAddRowView(plat::ui::OutlineView& outline, plat::ui::TableRowView&, int row)
{
    auto controller = controller_.lock();
    if (!controller)
        return;
    // A row view made for the selected item shows the selection too.
    const OutlineItem item = outline.itemAtRow(row);
    const OutlineItem selected = controller->actions()->selectedItem();
    // Setting the selection again pushes it onto the new row view. Rows for other items are left
    // alone, and an empty item never matches.
    if (item && item == selected)
        controller->actions()->setSelectedItem(item);
    // Every added row view requests a height announcement, and raise folds them into one.
    setNeedsOutlineViewHeightDidChange(true);
}

void WFOutlineUpdater::didRemoveRowView(plat::ui::OutlineView&, plat::ui::TableRowView& rowView, int)
{
    auto controller = controller_.lock();
    if (!controller)
        return;
    // Only the provider's own row views go back to its pool, never the view's.
    if (auto* outlineRowView = dynamic_cast<WFOutlineRowView*>(&rowView))
        controller->rowViewProvider()->enqueueReusableRowView(
            std::static_pointer_cast<WFOutlineRowView>(outlineRowView->shared_from_this()));
    setNeedsOutlineViewHeightDidChange(true);
}

void WFOutlineUpdater::itemDidExpand(plat::ui::OutlineView&, const OutlineItem&)
{
    // Expanding or collapsing changes the rows shown, and so the total height.
    setNeedsOutlineViewHeightDidChange(true);
}

void WFOutlineUpdater::itemDidCollapse(plat::ui::OutlineView&, const OutlineItem&)
{
    setNeedsOutlineViewHeightDidChange(true);
}

// Model changes

void WFOutlineUpdater::itemsUpdated(const plat::Notification&)
{
    auto controller = controller_.lock();
    // A hidden outline ignores the change entirely: the flag stays down and nothing is scheduled.
    if (controller && controller->isVisible())
        setNeedsReloadOutline(true);
}

void WFOutlineUpdater::workspaceDidRemoveItem(const plat::Notification& notification)
{
    auto controller = controller_.lock();
    if (!controller || !controller->isVisible())
        return;
    // The selection moves on over the rows still shown, before they change.
    if (const auto* item = itemOf(notification))
        controller->actions()->selectNextItemIfSelectedItem(*item);
    setNeedsReloadOutline(true);
}

void WFOutlineUpdater::itemDidChangeTitle(const plat::Notification& notification)
{
    auto controller = controller_.lock();
    const auto* item = itemOf(notification);
    // Search results keep their own titles, with the matches marked.
    if (!controller || !item || !controller->isVisible() || controller->mode() == WFOutlineModeSearch)
        return;
    // Only the title label changes in place. There is no reload, so row heights and positions stay
    // as they are.
    forEachRowViewShowing(*controller, *item,
                          [&](WFOutlineRowView& rowView) { rowView.textLabel()->setStringValue((*item)->title()); });
}

void WFOutlineUpdater::itemDidChangeStatus(const plat::Notification& notification)
{
    auto controller = controller_.lock();
    const auto* item = itemOf(notification);
    if (!controller || !item || !controller->isVisible() || !controller->showWorkspaceItemsStatus())
        return;
    // The item's badge goes straight into the status of each row shown for it.
    forEachRowViewShowing(*controller, *item, [&](WFOutlineRowView& rowView) { rowView.setStatus((*item)->badge()); });
}

void WFOutlineUpdater::forEachRowViewShowing(const WFOutlineController& controller, const OutlineItem& item,
                                             const std::function<void(WFOutlineRowView&)>& body) const
{
    for (const auto& view : controller.outlineViews()) {
        // rowForItem is negative when this view has no row for the item; that view is skipped.
        const int row = view->rowForItem(item);
        if (row < 0)
            continue;
        // Passing false asks only for a row view that already exists, so no row view is created
        // just to be updated.
        if (auto rowView = std::dynamic_pointer_cast<WFOutlineRowView>(view->rowViewAtRow(row, false)))
            body(*rowView);
    }
}

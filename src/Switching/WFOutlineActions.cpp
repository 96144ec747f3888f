/*
 * Keeps the outline's selected item and drives selection, activation and commands through the data
 * source's groups and the controller's views. Every selection change goes through setSelectedItem,
 * which marks the row in each view and schedules a deferred scroll. The directional walks all
 * build on selectItemAfterItem. Activation either runs performActivation at once or parks a weak
 * reference for performQueuedActivateAction. The controller and data source are held weakly, so
 * each entry point locks them again and does nothing, or clears, when they are gone.
 */
#include "Switching/WFOutlineActions.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Menu.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineMenuProvider.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSPlaceholderItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItemInterface.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <cmath>

using plat::ui::OutlineItem;

namespace {

// The scroll that follows a selection, filed per view so that a newer selection
// replaces a pending one.
const std::string kScrollSelectedRowKey = "scrollSelectedRowOfOutlineViewToVisible";

// A fraction of the list goes to each item as if there were at least this many.
constexpr std::size_t kMinimumFractionSlots = 20;

// Answers the item as its window interface, or null when its dynamic type does not implement one;
// the commands use it both to test and to act.
WFSWindowItemInterface* windowVerbs(const WFSItemRef& item)
{
    return dynamic_cast<WFSWindowItemInterface*>(item.get());
}

// The application an application or window item belongs to; nothing for other kinds.
std::shared_ptr<WFSProcessItem> applicationOf(const WFSItemRef& item)
{
    if (auto process = std::dynamic_pointer_cast<WFSProcessItem>(item))
        return process;
    return windowVerbs(item) ? item->process() : nullptr;
}

} // namespace

// Selection ------------------------------------------------------------------------------

void WFOutlineActions::setSelectedItem(const OutlineItem& object)
{
    // Anything that is not a `WFSItem`, such as a group or an empty object, becomes a null
    // selection.
    selectedItem_ = object.as<WFSItem>();
    auto owner = controller();
    if (!owner)
        return;
    for (const auto& view : owner->outlineViews()) {
        // Only views that actually mark a row get a scroll, so a view without the item is
        // deselected and left where it is.
        if (!markSelectedRow(*view))
            continue;
        auto& runLoop = plat::RunLoop::main();
        // Cancelling under the per-view key first leaves at most one pending scroll per view, and
        // that scroll looks up whatever is selected when it runs.
        runLoop.cancelPrevious(view.get(), kScrollSelectedRowKey);
        runLoop.perform(view.get(), kScrollSelectedRowKey, 0,
                        [weakSelf = weak_from_this(), weakView = std::weak_ptr<WFOutlineView>(view)] {
                            auto self = weakSelf.lock();
                            auto target = weakView.lock();
                            if (self && target)
                                self->scrollSelectedRowOfOutlineViewToVisible(*target);
                        });
    }
}

bool WFOutlineActions::markSelectedRow(WFOutlineView& outlineView)
{
    auto owner = controller();
    const int row = selectedItem_ ? outlineView.rowForItem(OutlineItem(selectedItem_)) : -1;
    // A null selection, an item without a row, a missing controller or disabled selection all
    // deselect, so no stale highlight stays behind.
    if (row < 0 || !owner || !owner->allowsSelection()) {
        outlineView.deselectAll();
        return false;
    }
    outlineView.selectRowIndexes({row}, false);
    return true;
}

void WFOutlineActions::scrollSelectedRowOfOutlineViewToVisible(WFOutlineView& outlineView)
{
    if (!selectedItem_)
        return;
    const OutlineItem selection(selectedItem_);
    const int row = outlineView.rowForItem(selection);
    if (row < 0)
        return;
    outlineView.scrollRowToVisible(row);
    // Keep the header of a group's first item in sight with it.
    const bool inGroup = static_cast<bool>(outlineView.parentForItem(selection).as<WFSGroup>());
    // Index 0 means the row above is the group's header; for example, a first item at row 5
    // scrolls to 5 and then to 4. The `row > 0` test keeps `row - 1` from going negative.
    if (inGroup && outlineView.childIndexForItem(selection) == 0 && row > 0)
        outlineView.scrollRowToVisible(row - 1);
}

void WFOutlineActions::clearSelection() { setSelectedItem(nullptr); }

// Treats all groups as one sequence in walk order, with both the groups and their items reversed
// when going backwards, and selects the element after `item`. Examples: for A, B, C forwards from
// C, Wrap selects A and Stop leaves C selected. From a null `item` the first element is taken at
// once. An item not in the list, or an empty list, reaches the end; Wrap then selects `first`,
// which is null for an empty list and clears the selection.
void WFOutlineActions::selectItemAfterItem(WFSItemRef item, Direction direction, AtEnd atEnd)
{
    auto source = dataSource();
    if (!source)
        return;
    const bool forwards = direction == Direction::Forwards;
    auto groups = source->groups();
    if (!forwards)
        std::reverse(groups.begin(), groups.end());
    WFSItemRef first;
    bool found = !item;
    for (const auto& group : groups) {
        auto items = source->itemsOfGroup(group);
        if (!forwards)
            std::reverse(items.begin(), items.end());
        for (const auto& each : items) {
            if (!first)
                first = each;
            if (found) {
                setSelectedItem(each);
                return;
            }
            // Set after the check, so the matching element itself is passed over and the following
            // one is taken.
            found = each == item;
        }
    }
    if (atEnd == AtEnd::Wrap)
        setSelectedItem(first);
}

void WFOutlineActions::selectFirstItem() { selectItemAfterItem(nullptr, Direction::Forwards, AtEnd::Wrap); }

void WFOutlineActions::selectNextItem() { selectItemAfterItem(selectedItem_, Direction::Forwards, AtEnd::Wrap); }

void WFOutlineActions::selectPreviousItem()
{
    selectItemAfterItem(selectedItem_, Direction::Backwards, AtEnd::Wrap);
}

void WFOutlineActions::selectNextItemUntilLastItem()
{
    selectItemAfterItem(selectedItem_, Direction::Forwards, AtEnd::Stop);
}

void WFOutlineActions::selectPreviousItemUntilFirstItem()
{
    selectItemAfterItem(selectedItem_, Direction::Backwards, AtEnd::Stop);
}

void WFOutlineActions::selectNextItemIfSelectedItemIsActive()
{
    // Moves on only when the selection's process is active; no selection or no process leaves
    // everything as it is.
    auto application = selectedItem_ ? selectedItem_->process() : nullptr;
    if (application && application->isActive())
        selectNextItem();
}

void WFOutlineActions::selectNextItemIfSelectedItem(const OutlineItem& item)
{
    // Compared as outline objects, so the argument can come straight from a view or a
    // notification.
    if (selectedItem_ && OutlineItem(selectedItem_) == item)
        selectNextItem();
}

void WFOutlineActions::selectFirstItemIfSelectedItemStale()
{
    bool shown = false;
    if (auto owner = controller(); owner && !owner->outlineViews().empty()) {
        // Only the first view is asked; an item counts as shown when it has a parent there, so one
        // outside every group counts as stale.
        shown = selectedItem_ && owner->outlineViews().front()->parentForItem(selectedItem_);
    } else if (auto source = dataSource()) {
        // Without views the outline's own groups say what is shown.
        shown = selectedItem_ && source->groupForItem(selectedItem_);
    }
    if (!shown) {
        selectFirstItem();
        return;
    }
    // A reload rebuilds the rows and drops their selection: mark the item's new
    // row again, leaving the scroll position to the reload.
    if (auto owner = controller()) {
        for (const auto& view : owner->outlineViews())
            markSelectedRow(*view);
    }
}

bool WFOutlineActions::selectItemAtIndex(std::size_t itemIndex, std::size_t groupIndex)
{
    auto source = dataSource();
    // Without a data source the item is null as well, so the selection clears and false is
    // answered.
    auto item = source ? source->itemAtIndex(itemIndex, groupIndex) : nullptr;
    setSelectedItem(item);
    return item != nullptr;
}

bool WFOutlineActions::selectItemAtFraction(double fraction)
{
    auto source = dataSource();
    if (!source)
        return false;
    std::vector<WFSItemRef> items;
    for (const auto& group : source->groups()) {
        const auto groupItems = source->itemsOfGroup(group);
        items.insert(items.end(), groupItems.begin(), groupItems.end());
    }
    if (items.empty())
        return false;
    // A gesture can overshoot either end; a reading that is not a number is the top.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    // Example: with 5 items there are 20 slots, so fraction 0.12 gives floor(2.4) = 2, the third
    // item. Fraction 0.3 gives 6, capped to index 4, so the lower part of the travel stays on the
    // last item.
    const std::size_t slots = std::max(items.size(), kMinimumFractionSlots);
    // The cap also catches fraction 1.0: with 50 items, floor(50 × 1.0) = 50 becomes index 49.
    const auto index = std::min(static_cast<std::size_t>(std::floor(static_cast<double>(slots) * clamped)),
                                items.size() - 1);
    setSelectedItem(items[index]);
    return true;
}

// Activation -----------------------------------------------------------------------------

void WFOutlineActions::activateSelectedItem()
{
    if (selectedItem_)
        activateItem(selectedItem_);
    else
        deactivate();
}

void WFOutlineActions::activateItem(const WFSItemRef& item)
{
    if (!item)
        return;
    // Only a weak reference is stored, so an item that goes away before the owner runs the queue
    // is dropped, and a later activation replaces an earlier queued one.
    if (queueActivateActions_) {
        queuedItemToActivate_ = item;
        deactivate();
        return;
    }
    performActivation(item);
}

void WFOutlineActions::performQueuedActivateAction()
{
    auto item = queuedItemToActivate_.lock();
    // The queue is emptied before activating, so a nested call during activation cannot run the
    // same item a second time.
    queuedItemToActivate_.reset();
    if (item)
        performActivation(item);
}

void WFOutlineActions::performActivation(const WFSItemRef& item)
{
    auto process = std::dynamic_pointer_cast<WFSProcessItem>(item);
    // When the workspace setting asks for it, an application item is reopened; every other case
    // uses the item's own activation.
    if (process && WFSWorkspace::sharedWorkspace()->pressDockIconWhenActivatingApplication())
        process->reopen();
    else
        item->activate();

    auto source = dataSource();
    // Search mode reports the activation with the current query, or an empty string when there is
    // none.
    if (source && source->mode() == WFOutlineModeSearch && source->search())
        source->search()->didActivateItem(item, source->searchQuery().value_or(std::string()));

    plat::UserInfo userInfo;
    // The key is left out when no mode is set. The mode is not reset here, so a "Sidebar" set by a
    // click is still reported on later activations until it is changed.
    if (switchMode_)
        userInfo[WFOutlineSwitchModeKey] = *switchMode_;
    plat::Context::current().defaultCenter().post(WFOutlineControllerDidActivateWorkspaceItemNotification, controller(),
                                                  std::move(userInfo));
}

void WFOutlineActions::deactivate()
{
    plat::Context::current().defaultCenter().post(WFOutlineControllerDidCancelNotification, controller());
}

// Commands -------------------------------------------------------------------------------

template <class Applies, class Command> void WFOutlineActions::commandOnSelectedItem(Applies applies, Command command)
{
    // Copied first, because in recent-items mode selectNextItem replaces `selectedItem_` and the
    // command must still act on the original item.
    const WFSItemRef item = selectedItem_;
    if (!item || !applies(item))
        return;
    if (auto source = dataSource(); source && source->mode() == WFOutlineModeRecentItems)
        selectNextItem();
    command(item);
}

void WFOutlineActions::closeSelectedItem()
{
    commandOnSelectedItem([](const WFSItemRef& item) { return windowVerbs(item) != nullptr; },
                          [](const WFSItemRef& item) { windowVerbs(item)->close(); });
}

void WFOutlineActions::minimizeSelectedItem()
{
    commandOnSelectedItem([](const WFSItemRef& item) { return windowVerbs(item) != nullptr; },
                          [](const WFSItemRef& item) {
                              // Acts as a toggle: a minimized window is activated, which restores
                              // it, and any other window is minimized.
                              if (windowVerbs(item)->isMinimized())
                                  item->activate();
                              else
                                  windowVerbs(item)->minimize();
                          });
}

void WFOutlineActions::hideApplicationForSelectedItem()
{
    // A window whose process is null is rejected here, so the command only ever gets an item with
    // an application.
    commandOnSelectedItem([](const WFSItemRef& item) { return applicationOf(item) != nullptr; },
                          [](const WFSItemRef& item) { applicationOf(item)->toggleHide(); });
}

void WFOutlineActions::quitApplicationForSelectedItem()
{
    commandOnSelectedItem([](const WFSItemRef& item) { return applicationOf(item) != nullptr; },
                          [](const WFSItemRef& item) { applicationOf(item)->terminate(); });
}

void WFOutlineActions::moveSelectedItemDown() { moveSelectedItem(Direction::Forwards); }

void WFOutlineActions::moveSelectedItemUp() { moveSelectedItem(Direction::Backwards); }

void WFOutlineActions::moveSelectedItem(Direction direction)
{
    auto source = dataSource();
    const WFSItemRef item = selectedItem_;
    if (!source || !source->allowMove() || !item)
        return;
    const bool down = direction == Direction::Forwards;
    auto* list = source->groupsList().get();
    // A custom groups list does its own moving; the generic reorder below only swaps neighbours
    // inside one group.
    if (auto* custom = dynamic_cast<WFSCustomGroupsList*>(list)) {
        // The custom groups pick the next acceptable slot, across groups and reservations.
        down ? custom->moveItemDown(item) : custom->moveItemUp(item);
        return;
    }
    auto* reorder = dynamic_cast<WFSGroupsListReorder*>(list);
    if (!reorder)
        return;
    // An item not found in its group's list is left where it is.
    const auto items = source->itemsOfGroup(source->groupForItem(item));
    const auto position = std::find(items.begin(), items.end(), item);
    if (position == items.end())
        return;
    // Example: with A, B, C, moving B down places it below C, while moving A up or C down does
    // nothing.
    if (down && position + 1 != items.end())
        reorder->moveItemBelow(item, *(position + 1));
    else if (!down && position != items.begin())
        reorder->moveItemAbove(item, *(position - 1));
}

// Mouse ----------------------------------------------------------------------------------

OutlineItem WFOutlineActions::itemFromMouseEvent(WFOutlineView& outlineView, const plat::ui::Event& event) const
{
    // No source view means the event's window location is converted into the view's coordinates.
    const auto point = outlineView.convertPointFromView(event.locationInWindow, nullptr);
    const int row = outlineView.rowAtPoint(point);
    return row < 0 ? OutlineItem() : outlineView.itemAtRow(row);
}

void WFOutlineActions::mouseMoved(WFOutlineView& outlineView, const plat::ui::Event& event)
{
    auto owner = controller();
    if (!owner || !owner->respondsToMouseEvents() || !owner->updatesSelectionOnMouseMove())
        return;
    // Moves are ignored up to and including the controller's ignore time, and pass only once the
    // clock is past it.
    if (owner->ignoreMouseMoveEventsTillTime() >= plat::Context::current().clock().absoluteTime())
        return;
    setSelectedItem(itemFromMouseEvent(outlineView, event));
}

void WFOutlineActions::rightMouseDown(WFOutlineView& outlineView, const plat::ui::Event& event)
{
    auto item = itemFromMouseEvent(outlineView, event).as<WFSItem>();
    if (!item)
        return;
    // Empty placeholders get no context menu.
    if (auto placeholder = std::dynamic_pointer_cast<WFSPlaceholderItem>(item); placeholder && placeholder->isEmpty())
        return;
    auto owner = controller();
    if (!owner)
        return;
    plat::ui::Menu::popUpContextMenu(owner->menuProvider()->menuForItem(item), event, outlineView);
}

void WFOutlineActions::activateItemAtClickedRow(WFOutlineView& outlineView)
{
    const int row = outlineView.clickedRow();
    if (row < 0)
        return;
    auto item = outlineView.itemAtRow(row).as<WFSItem>();
    if (!item)
        return;
    // The row flashes only when its view is a `WFOutlineRowView`; the activation happens either
    // way.
    if (auto rowView = std::dynamic_pointer_cast<WFOutlineRowView>(outlineView.rowViewAtRow(row)))
        rowView->setTapped(true);
    // Set before activating, so the activation notification carries "Sidebar".
    switchMode_ = WFSwitchModeSidebar;
    activateItem(item);
}

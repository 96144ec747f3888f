#pragma once

#include "Platform/UI/OutlineItem.h"
#include "Platform/UI/Responder.h"
#include "Workspace/Items/WFSItem.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class WFOutlineController;
class WFOutlineDataSource;
class WFOutlineView;

// Posted on the default centre with the outline's controller as object after an
// item was activated; the user info holds the switch mode under
// `WFOutlineSwitchModeKey` when one is set.
inline constexpr const char* WFOutlineControllerDidActivateWorkspaceItemNotification =
    "WFOutlineControllerDidActivateWorkspaceItemNotification";
// Posted on the default centre with the outline's controller as object when the
// outline is to be dismissed; no user info.
inline constexpr const char* WFOutlineControllerDidCancelNotification = "WFOutlineControllerDidCancelNotification";
inline constexpr const char* WFOutlineSwitchModeKey = "switchMode";

// How an activation came about, reported with it and counted per mode.
inline constexpr const char* WFSwitchModeRecent = "Recent";
inline constexpr const char* WFSwitchModeNumber = "Number";
inline constexpr const char* WFSwitchModeGesture = "Gesture";
inline constexpr const char* WFSwitchModeSearch = "Search";
inline constexpr const char* WFSwitchModeSidebar = "Sidebar";

// The selection and command layer of one outline. It keeps the selected item,
// walks it through the groups, activates items (at once, or queued until the
// owner has hidden its windows), announces activations and cancellations, and
// runs the window and application commands on the selection. It also turns the
// outline views' mouse moves, clicks and right clicks into selection,
// activation and the context menu. Main thread only.
class WFOutlineActions : public std::enable_shared_from_this<WFOutlineActions> {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }
    std::shared_ptr<WFOutlineDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<WFOutlineDataSource> dataSource) { dataSource_ = std::move(dataSource); }

    // Queued activation (the panels): activating stores the item and cancels the
    // outline; the owner performs it once its windows are hidden.
    bool queueActivateActions() const { return queueActivateActions_; }
    void setQueueActivateActions(bool queue) { queueActivateActions_ = queue; }
    // Reported with every activation: "Recent", "Number", "Gesture", "Search" or
    // "Sidebar"; nothing until set.
    const std::optional<std::string>& switchMode() const { return switchMode_; }
    void setSwitchMode(std::optional<std::string> mode) { switchMode_ = std::move(mode); }

    // Selection. It may name an item that no view shows: it is kept, and shown
    // selected nowhere.
    const WFSItemRef& selectedItem() const { return selectedItem_; }
    // Any object: an item is selected (and shown selected in every view that
    // shows it while the controller allows selection), a group or nothing clears
    // the selection.
    void setSelectedItem(const plat::ui::OutlineItem& object);
    // An item of any declared kind: the outline's lookups know items as `WFSItem`.
    template <class Item>
        requires std::derived_from<Item, WFSItem>
    void setSelectedItem(const std::shared_ptr<Item>& item)
    {
        setSelectedItem(plat::ui::OutlineItem(WFSItemRef(item)));
    }
    void clearSelection();
    // The walks through the groups' items; the first three wrap around the ends,
    // the last two stop there.
    void selectFirstItem();
    void selectNextItem();
    void selectPreviousItem();
    void selectNextItemUntilLastItem();
    void selectPreviousItemUntilFirstItem();
    // Skips the active application's item, which a recent-items switcher lists first.
    void selectNextItemIfSelectedItemIsActive();
    // Moves a selection on `item` to the next item, before the item leaves.
    void selectNextItemIfSelectedItem(const plat::ui::OutlineItem& item);
    // Selects the first item when the selection is not shown any more.
    void selectFirstItemIfSelectedItemStale();
    // The item at a number position; out of range clears the selection. Answers
    // whether there was an item.
    bool selectItemAtIndex(std::size_t itemIndex, std::size_t groupIndex);
    // The item at a fraction of the list, 0 at the top to 1 at the bottom (values
    // beyond, or not a number, count as the nearer end). Each item takes at least
    // a twentieth of the travel. Answers NO, leaving the selection, without items.
    bool selectItemAtFraction(double fraction);

    // Activation and cancellation.
    // The selected item, or a cancellation without one.
    void activateSelectedItem();
    void activateItem(const WFSItemRef& item);
    // Activates the queued item if it still exists, and empties the queue.
    void performQueuedActivateAction();
    WFSItemRef queuedItemToActivate() const { return queuedItemToActivate_.lock(); }
    // Posts the cancel notification: the outline is to be dismissed.
    void deactivate();

    // Commands on the selected item. In recent-items mode each first moves the
    // selection on, so that the outline keeps one after the item changes. A
    // selection the command does not apply to changes nothing.
    void closeSelectedItem();
    void minimizeSelectedItem(); // restores a minimized window
    void hideApplicationForSelectedItem();
    void quitApplicationForSelectedItem();
    // Only in the modes that move items (custom and space groups).
    void moveSelectedItemDown();
    void moveSelectedItemUp();

    // From the outline views.
    // The click action: activates the clicked item row, with a flash of the row,
    // as a "Sidebar" switch (in a panel too).
    void activateItemAtClickedRow(WFOutlineView& outlineView);
    // Selects the row under the mouse while the controller follows the mouse
    // and the ignore time has passed.
    void mouseMoved(WFOutlineView& outlineView, const plat::ui::Event& event);
    // The context menu of the item row under the mouse.
    void rightMouseDown(WFOutlineView& outlineView, const plat::ui::Event& event);
    // The group or item of the row under the mouse; empty off the rows.
    plat::ui::OutlineItem itemFromMouseEvent(WFOutlineView& outlineView, const plat::ui::Event& event) const;

private:
    enum class Direction { Forwards, Backwards };
    enum class AtEnd { Wrap, Stop };

    // Selects the item after `item` (none: before the first) in the direction.
    void selectItemAfterItem(WFSItemRef item, Direction direction, AtEnd atEnd);
    // Shows the selection selected in the view; false when the view has no row for it.
    bool markSelectedRow(WFOutlineView& outlineView);
    void scrollSelectedRowOfOutlineViewToVisible(WFOutlineView& outlineView);
    // Runs `command` on the selection when `applies` accepts it, after moving the
    // selection on in recent-items mode.
    template <class Applies, class Command> void commandOnSelectedItem(Applies applies, Command command);
    void moveSelectedItem(Direction direction);
    void performActivation(const WFSItemRef& item);

    bool queueActivateActions_ = false;
    std::optional<std::string> switchMode_;
    std::weak_ptr<WFOutlineController> controller_;
    std::weak_ptr<WFOutlineDataSource> dataSource_;
    WFSItemRef selectedItem_;
    std::weak_ptr<WFSItem> queuedItemToActivate_;
};

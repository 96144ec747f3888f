#pragma once

#include "Platform/UI/OutlineItem.h"
#include "Platform/UI/Responder.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class WFOutlineController;
class WFOutlineDataSource;
class WFOutlineView;

// Posted on the default centre with the outline's controller as object when the
// outline is to be dismissed; no user info.
inline constexpr const char* WFOutlineControllerDidCancelNotification = "WFOutlineControllerDidCancelNotification";

// How an activation came about, reported with it and counted per mode.
inline constexpr const char* WFSwitchModeRecent = "Recent";
inline constexpr const char* WFSwitchModeNumber = "Number";
inline constexpr const char* WFSwitchModeGesture = "Gesture";
inline constexpr const char* WFSwitchModeSearch = "Search";
inline constexpr const char* WFSwitchModeSidebar = "Sidebar";

// The selection and command layer of one outline: what the outline views'
// clicks, right clicks and mouse moves turn into, and the selection each mode
// change starts from. Main thread only.
class WFOutlineActions {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }
    std::shared_ptr<WFOutlineDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<WFOutlineDataSource> dataSource) { dataSource_ = std::move(dataSource); }

    // Any object: an item is selected, a group or nothing clears the selection.
    void setSelectedItem(const plat::ui::OutlineItem& object);
    void selectFirstItem();
    void selectFirstItemIfSelectedItemStale();
    // Moves a selection on `item` to the next item, before the item leaves.
    void selectNextItemIfSelectedItem(const plat::ui::OutlineItem& item);
    void clearSelection();
    void selectNextItem();
    void selectPreviousItem();
    void selectNextItemIfSelectedItemIsActive();
    // False, clearing the selection, when there is no such item.
    bool selectItemAtIndex(std::size_t itemIndex, std::size_t groupIndex);

    // Reported with every activation: "Recent", "Number", "Gesture", "Search" or "Sidebar".
    void setSwitchMode(std::optional<std::string> mode);
    // Activating stores the item and cancels the outline; the owner performs it once its windows are gone.
    void setQueueActivateActions(bool queue);
    void performQueuedActivateAction();
    // The selected item, or a cancellation without one.
    void activateSelectedItem();
    // Announces that the outline is to be dismissed.
    void deactivate();

    // From the outline views.
    void activateItemAtClickedRow(WFOutlineView& outlineView);
    void mouseMoved(WFOutlineView& outlineView, const plat::ui::Event& event);
    void rightMouseDown(WFOutlineView& outlineView, const plat::ui::Event& event);

private:
    std::weak_ptr<WFOutlineController> controller_;
    std::weak_ptr<WFOutlineDataSource> dataSource_;
};

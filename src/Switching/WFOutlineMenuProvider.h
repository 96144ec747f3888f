#pragma once

#include "Platform/UI/Menu.h"
#include "Platform/UI/OutlineItem.h"
#include "Workspace/Items/WFSItem.h"

#include <memory>
#include <string>

class WFOutlineController;
class WFSGroupListReservations;

// Builds the context menu of an item row and carries out its entries: window and
// application verbs, the slot reservation of the custom groups, exclusion rules
// and pausing the global shortcuts while an application is active. A menu is
// built anew for every right click. Main thread only.
class WFOutlineMenuProvider : public std::enable_shared_from_this<WFOutlineMenuProvider> {
public:
    // An entry action: it reads the sender's represented object and does nothing
    // when that object is of the wrong kind.
    using EntryAction = void (WFOutlineMenuProvider::*)(plat::ui::MenuItem& sender);

    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    // A new menu for the row of `item`.
    std::shared_ptr<plat::ui::Menu> menuForItem(const plat::ui::OutlineItem& item);
    // An entry with that title and action, no key equivalent, `object` (none:
    // nothing) as its represented object and this provider as its target.
    std::shared_ptr<plat::ui::MenuItem> menuItemForItem(const WFSItemRef& object, std::string title,
                                                        EntryAction action);

    // Window items.
    void closeItem(plat::ui::MenuItem& sender);
    void minimizeItem(plat::ui::MenuItem& sender);
    // Restores the window and brings it forward.
    void unminimizeItem(plat::ui::MenuItem& sender);
    // Application items.
    void hideApplicationForItem(plat::ui::MenuItem& sender);
    void unhideApplicationForItem(plat::ui::MenuItem& sender);
    void quitApplicationForItem(plat::ui::MenuItem& sender);
    void excludeApplicationForItem(plat::ui::MenuItem& sender);
    void ignoreKeyEventsWhenApplicationActive(plat::ui::MenuItem& sender);
    void doNotIgnoreKeyEventsWhenApplicationActive(plat::ui::MenuItem& sender);
    // Any item, when this outline keeps reservations.
    void addReservation(plat::ui::MenuItem& sender);
    void removeReservation(plat::ui::MenuItem& sender);
    // Opens the preferences window of the application controller on the Rules
    // pane; nothing while the program has no controller.
    void showRulesPreferences(plat::ui::MenuItem& sender);

private:
    // The outline's groups list when the outline allows reservations and the list keeps them.
    std::shared_ptr<WFSGroupListReservations> reservations() const;

    std::weak_ptr<WFOutlineController> controller_;
};

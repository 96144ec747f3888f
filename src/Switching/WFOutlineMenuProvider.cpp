/*
 * Builds the right-click menu for an outline row and runs the entry that is chosen. menuForItem
 * picks entries from the row's item. Window verbs appear when the item is a window. Application
 * verbs and rule entries appear only when the row resolves to an application whose process is not
 * the running program. A reservation toggle appears when the outline's data source allows
 * reservations. Each entry stores its item as the represented object and calls back through a weak
 * pointer to this provider. The actions recover the item with the helpers below and act only when
 * it is of the expected kind.
 */
#include "Switching/WFOutlineMenuProvider.h"

#include "Application/WFApplicationController.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItemInterface.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

using plat::ui::ControlState;
using plat::ui::Menu;
using plat::ui::MenuItem;

namespace {

WFSItemRef representedItem(const MenuItem& sender)
{
    // The pointer form of any_cast returns null instead of throwing when the entry holds something
    // else or nothing, so entries without an object give a null item.
    const auto* item = std::any_cast<WFSItemRef>(&sender.representedObject());
    return item ? *item : nullptr;
}

// The sender's object as a window, or nothing (and no item) when it is none.
WFSWindowItemInterface* representedWindow(const MenuItem& sender, WFSItemRef& item)
{
    // The item is stored through the out parameter even when the cast fails. The returned raw
    // pointer points into that item and lives only as long as the caller keeps it.
    item = representedItem(sender);
    return dynamic_cast<WFSWindowItemInterface*>(item.get());
}

std::shared_ptr<WFSProcessItem> representedProcess(const MenuItem& sender)
{
    // Null both when there is no item and when the item is not a process, for example an entry
    // that carries a window.
    return std::dynamic_pointer_cast<WFSProcessItem>(representedItem(sender));
}

std::shared_ptr<WFSWorkspaceRulesManager> rulesManager()
{
    // Null when no shared workspace exists; every rules action then does nothing.
    auto workspace = WFSWorkspace::sharedWorkspace();
    return workspace ? workspace->rulesManager() : nullptr;
}

} // namespace

std::shared_ptr<MenuItem> WFOutlineMenuProvider::menuItemForItem(const WFSItemRef& object, std::string title,
                                                                 EntryAction action)
{
    // The action captures a weak pointer rather than this, so a click after the provider is gone
    // does nothing. weak_from_this is empty unless a shared_ptr owns the provider, and in that
    // case every entry is inert.
    std::weak_ptr<WFOutlineMenuProvider> target = weak_from_this();
    auto entry = std::make_shared<MenuItem>(std::move(title), [target, action](MenuItem& sender) {
        // Calls the member pointer on the locked provider and passes the clicked entry, so the
        // action can read its represented object.
        if (auto provider = target.lock())
            ((*provider).*action)(sender);
    });
    // A null object leaves the represented object empty, which representedItem reads as no item.
    if (object)
        entry->setRepresentedObject(object);
    return entry;
}

std::shared_ptr<WFSGroupListReservations> WFOutlineMenuProvider::reservations() const
{
    auto owner = controller();
    auto dataSource = owner ? owner->dataSource() : nullptr;
    // Null unless a controller has a data source that allows reservations; also null when the
    // groups list is not a WFSGroupListReservations.
    if (!dataSource || !dataSource->allowReservation())
        return nullptr;
    return std::dynamic_pointer_cast<WFSGroupListReservations>(dataSource->groupsList());
}

std::shared_ptr<Menu> WFOutlineMenuProvider::menuForItem(const plat::ui::OutlineItem& outlineItem)
{
    auto menu = std::make_shared<Menu>();
    const auto item = outlineItem.as<WFSItem>();
    // A row without a WFSItem still gets a menu, just an empty one.
    if (!item)
        return menu;
    auto* window = dynamic_cast<WFSWindowItemInterface*>(item.get());
    // The application an application or window row acts on; a window may have lost its own.
    auto process = std::dynamic_pointer_cast<WFSProcessItem>(item);
    // An application row acts on itself, and a window row acts on its owning application; any
    // other kind of item leaves process null.
    if (!process && window)
        process = item->process();
    const auto owner = item->process();
    // When the item's process is the running program, actsOnApplication is false and no quit,
    // hide, exclude or pause entries are added.
    const bool own = owner && owner->isCurrentProcess();
    const bool actsOnApplication = process && !own;
    const std::string name = item->applicationName();

    if (window)
        menu->addItem(menuItemForItem(item, "Close Window", &WFOutlineMenuProvider::closeItem));
    if (actsOnApplication)
        menu->addItem(menuItemForItem(process, "Quit " + name, &WFOutlineMenuProvider::quitApplicationForItem));
    if (window) {
        // The minimised state chooses both the title and the action each time the menu is built.
        if (window->isMinimized())
            menu->addItem(menuItemForItem(item, "Unminimize Window", &WFOutlineMenuProvider::unminimizeItem));
        else
            menu->addItem(menuItemForItem(item, "Minimize Window", &WFOutlineMenuProvider::minimizeItem));
        // The hidden state picks Unhide or Hide. This entry is offered only on window rows, and
        // only for another application.
        if (actsOnApplication && process->isHidden())
            menu->addItem(menuItemForItem(process, "Unhide All " + name + " Windows",
                                          &WFOutlineMenuProvider::unhideApplicationForItem));
        else if (actsOnApplication)
            menu->addItem(menuItemForItem(process, "Hide All " + name + " Windows",
                                          &WFOutlineMenuProvider::hideApplicationForItem));
    }
    menu->addItem(MenuItem::separatorItem());

    const auto owningController = controller();
    if (owningController && owningController->dataSource()->allowReservation()) {
        auto list = reservations();
        // The entry's check mark mirrors whether the item sits on a reserved index path, and that
        // same test wires the action. Example: an item already reserved shows a checked entry that
        // calls removeReservation.
        const bool reserved = list && list->itemOnReservedIndexPath(item);
        auto entry = menuItemForItem(item, "Reserve Spot for " + name,
                                     reserved ? &WFOutlineMenuProvider::removeReservation
                                              : &WFOutlineMenuProvider::addReservation);
        entry->setState(reserved ? ControlState::On : ControlState::Off);
        menu->addItem(entry);
        menu->addItem(MenuItem::separatorItem());
    }

    // Rows that do not act on another application stop after the reservation section.
    if (!actsOnApplication)
        return menu;
    // True for an application row. A window row instead names the application's windows in the
    // title.
    const bool isApplication = process == item;
    menu->addItem(menuItemForItem(process, isApplication ? "Do Not Show " + name : "Do Not Show " + name + " Windows",
                                  &WFOutlineMenuProvider::excludeApplicationForItem));
    // Carries no object, because showRulesPreferences ignores its sender.
    menu->addItem(menuItemForItem(nullptr, "More Options\xE2\x80\xA6", &WFOutlineMenuProvider::showRulesPreferences));
    menu->addItem(MenuItem::separatorItem());
    menu->addItem(std::make_shared<MenuItem>("When " + name + " is Active")); // a heading: no action, shown disabled
    // A checked toggle: its state reads the current setting, and its action sets the opposite.
    const bool paused = process->ignoreKeyEventsWhenActive();
    auto pause = menuItemForItem(process, "Pause Wayfold Keyboard Shortcuts",
                                 paused ? &WFOutlineMenuProvider::doNotIgnoreKeyEventsWhenApplicationActive
                                        : &WFOutlineMenuProvider::ignoreKeyEventsWhenApplicationActive);
    pause->setState(paused ? ControlState::On : ControlState::Off);
    menu->addItem(pause);
    return menu;
}

void WFOutlineMenuProvider::closeItem(MenuItem& sender)
{
    WFSItemRef item;
    if (auto* window = representedWindow(sender, item))
        window->close();
}

void WFOutlineMenuProvider::minimizeItem(MenuItem& sender)
{
    WFSItemRef item;
    if (auto* window = representedWindow(sender, item))
        window->minimize();
}

void WFOutlineMenuProvider::unminimizeItem(MenuItem& sender)
{
    WFSItemRef item;
    // The window cast only checks the kind; the restore goes through the item's activate.
    if (representedWindow(sender, item))
        item->activate();
}

void WFOutlineMenuProvider::hideApplicationForItem(MenuItem& sender)
{
    if (auto process = representedProcess(sender))
        process->hide();
}

void WFOutlineMenuProvider::unhideApplicationForItem(MenuItem& sender)
{
    if (auto process = representedProcess(sender))
        process->unhide();
}

void WFOutlineMenuProvider::quitApplicationForItem(MenuItem& sender)
{
    if (auto process = representedProcess(sender))
        process->terminate();
}

void WFOutlineMenuProvider::excludeApplicationForItem(MenuItem& sender)
{
    auto process = representedProcess(sender);
    auto rules = rulesManager();
    // Does nothing unless both the process and a workspace rules manager exist.
    if (process && rules)
        rules->addExcludeRuleForApplicationOfProcess(*process);
}

void WFOutlineMenuProvider::ignoreKeyEventsWhenApplicationActive(MenuItem& sender)
{
    auto process = representedProcess(sender);
    auto rules = rulesManager();
    if (process && rules)
        rules->setIgnoreKeyEvents(true, *process);
}

void WFOutlineMenuProvider::doNotIgnoreKeyEventsWhenApplicationActive(MenuItem& sender)
{
    auto process = representedProcess(sender);
    auto rules = rulesManager();
    if (process && rules)
        rules->setIgnoreKeyEvents(false, *process);
}

void WFOutlineMenuProvider::addReservation(MenuItem& sender)
{
    auto item = representedItem(sender);
    // The list is fetched again at click time, so the action does nothing if reservations stopped
    // being allowed after the menu was built.
    auto list = reservations();
    if (item && list)
        list->addReservationAtCurrentIndexPathOfItem(item);
}

void WFOutlineMenuProvider::removeReservation(MenuItem& sender)
{
    auto item = representedItem(sender);
    auto list = reservations();
    if (item && list)
        list->removeReservationAtCurrentIndexPathOfItem(item);
}

void WFOutlineMenuProvider::showRulesPreferences(MenuItem&)
{
    auto application = WFApplicationController::sharedController();
    auto preferences = application ? application->preferencesWindowController() : nullptr;
    if (!preferences)
        return;
    // The window is shown first, then switched to the rules pane.
    preferences->showPreferences();
    preferences->showPreferencesView(preferences->rulesPreferencesViewController());
}

#include "Workspace/Items/WFSProcessStateManager.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Workspace/Base/WFSWindowInfo.h"
#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSCurrentProcessObserver.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSOtherProcessObserver.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::shared_ptr<WFSWindowItem>>& windows, const std::shared_ptr<WFSWindowItem>& window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Results that arrive after a window closed (or before it was added) change nothing.
bool isOpen(const std::shared_ptr<WFSWindowItem>& window)
{
    return window && window->isOpen();
}

// Tracked items are members of both groups lists, the custom one told first.
void updateListMembership(const WFSWorkspace& workspace, const WFSItemRef& item, bool tracked)
{
    if (tracked) {
        workspace.customGroupsList()->trackItem(item);
        workspace.spaceGroupsList()->trackItem(item);
    } else {
        workspace.customGroupsList()->untrackItem(item);
        workspace.spaceGroupsList()->untrackItem(item);
    }
}

} // namespace

WFSProcessStateManager::WFSProcessStateManager(std::weak_ptr<WFSWorkspace> workspace,
                                               std::weak_ptr<WFSProcessItem> process)
    : workspace_(std::move(workspace)), processItem_(std::move(process))
{
}

std::shared_ptr<WFSProcessStateManager> WFSProcessStateManager::create(const std::shared_ptr<WFSWorkspace>& workspace,
                                                                       const std::shared_ptr<WFSProcessItem>& process)
{
    auto manager = std::make_shared<WFSProcessStateManager>(workspace, process);
    const std::string bundleIdentifier = process->bundleIdentifier().value_or("");
    process->setChromeProcess(bundleIdentifier == "com.google.Chrome" || bundleIdentifier == "org.chromium.Chromium");
    process->setSafariProcess(bundleIdentifier == "com.apple.Safari" ||
                              bundleIdentifier == "com.apple.SafariTechnologyPreview");
    process->setOperationQueue(plat::SerialQueue::create(bundleIdentifier, plat::QoS::UserInitiated));
    process->setWindows({});
    process->setWindowTabGroupItems({});
    std::shared_ptr<WFSProcessObserver> observer;
    if (process->isCurrentProcess())
        observer = std::make_shared<WFSCurrentProcessObserver>();
    else
        observer = std::make_shared<WFSOtherProcessObserver>();
    observer->setProcess(process);
    observer->setStateManager(manager);
    process->setObserver(observer);
    return manager;
}

void WFSProcessStateManager::post(const char* name, const WFSItemRef& item) const
{
    if (auto space = workspace())
        space->postNotificationName(name, item);
}

// Application state ------------------------------------------------------------

void WFSProcessStateManager::setProcessItemTracked(bool tracked)
{
    auto item = process();
    auto space = workspace();
    if (!item || !space || item->isTracked() == tracked)
        return;
    item->setTracked(tracked);
    updateListMembership(*space, item, tracked);
}

void WFSProcessStateManager::trackOrUntrackProcessItemIfNeeded()
{
    auto item = process();
    auto space = workspace();
    if (item && space)
        setProcessItemTracked(space->rulesManager()->shouldTrackProcess(*item));
}

void WFSProcessStateManager::trackOrUntrackWindowItemsIfNeeded()
{
    if (auto item = process()) {
        for (const auto& window : item->windows())
            trackOrUntrackWindowIfNeeded(window);
    }
}

void WFSProcessStateManager::setProcessItemActivationPolicy(int)
{
    trackOrUntrackProcessItemIfNeeded();
}

void WFSProcessStateManager::setProcessItemBadge(const std::string& badge)
{
    auto item = process();
    if (!item || item->badge() == badge)
        return;
    item->setBadge(badge);
    post(WFSWorkspaceDidChangeItemStatusNotification, item);
    for (const auto& window : item->trackedWindows())
        post(WFSWorkspaceDidChangeItemStatusNotification, window->tabGroupItem());
}

void WFSProcessStateManager::setNeedsUpdateTabs(bool needs)
{
    if (needs)
        needsUpdateTabs_.store(true);
}

// Window membership --------------------------------------------------------------

void WFSProcessStateManager::addWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    if (!item || !window || contains(item->windows(), window))
        return;
    window->setOpen(true);
    auto windows = item->windows();
    windows.push_back(window);
    item->setWindows(std::move(windows));
    addWindowTabGroupItemWithWindowItem(window);
    if (auto space = workspace())
        space->recentItemsList()->processWindowDidOpen(item, window);
    post(WFSItemDidOpenNotification, window);
    updateWindowItemHasBeenOnscreen(window);
}

void WFSProcessStateManager::removeWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    if (!item || !window || !contains(item->windows(), window))
        return;
    auto group = window->tabGroupItem();
    const bool hadTabBar = group && group->tabBar();
    setWindowItemTracked(window, false);
    if (group && group->windowItems().size() == 1)
        removeWindowTabGroupItemOfWindowItem(window);
    else
        removeWindowItemFromItsWindowTabGroupItem(window);
    window->setOpen(false);
    item->setWindows(arrayByRemovingObject(item->windows(), window));
    // Nothing may keep pointing at a closed window, or a late report could bring it back.
    if (item->activeWindowItem() == window)
        item->setActiveWindowItem(nullptr);
    if (item->focusedWindowItem() == window)
        item->setFocusedWindowItem(nullptr);
    if (item->windowItemToMakeActiveWhenProcessBecomesActive() == window)
        item->setWindowItemToMakeActiveWhenProcessBecomesActive(nullptr);
    if (auto space = workspace())
        space->recentItemsList()->processWindowDidClose(item, window);
    post(WFSItemDidCloseNotification, window);
    if (hadTabBar)
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::addWindowTabGroupItemWithWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    if (!item)
        return;
    auto group = WFSWindowTabGroupItem::create(item);
    group->setWindowItems({window});
    window->setTabGroupItem(group);
    group->setActiveWindowItem(window);
    group->setOpen(true);
    auto groups = item->windowTabGroupItems();
    groups.push_back(group);
    item->setWindowTabGroupItems(std::move(groups));
    trackOrUntrackWindowTabGroupItemIfNeeded(group);
}

void WFSProcessStateManager::addWindowItemToWindowTabGroupItem(const std::shared_ptr<WFSWindowItem>& window,
                                                               const std::shared_ptr<WFSWindowTabGroupItem>& group)
{
    auto item = process();
    if (!item || !window || !group)
        return;
    auto windows = group->windowItems();
    windows.push_back(window);
    group->setWindowItems(windows);
    window->setTabGroupItem(group);
    auto active = item->activeWindowItem();
    if (active && contains(windows, active))
        setWindowTabGroupItemActiveWindowItem(group, active);
}

void WFSProcessStateManager::removeWindowTabGroupItemOfWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    auto group = window ? window->tabGroupItem() : nullptr;
    if (!item || !group)
        return;
    group->setWindowItems({});
    window->setTabGroupItem(nullptr);
    setWindowTabGroupItemTracked(group, false);
    group->setOpen(false);
    item->setWindowTabGroupItems(arrayByRemovingObject(item->windowTabGroupItems(), group));
}

void WFSProcessStateManager::removeWindowItemFromItsWindowTabGroupItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    auto group = window ? window->tabGroupItem() : nullptr;
    if (!item || !group)
        return;
    auto windows = arrayByRemovingObject(group->windowItems(), window);
    group->setWindowItems(windows);
    window->setTabGroupItem(nullptr);
    auto groupActive = group->activeWindowItem();
    if (groupActive && contains(windows, groupActive))
        return;
    auto active = item->activeWindowItem();
    if (!active || !contains(windows, active))
        active = windows.empty() ? nullptr : windows.back();
    setWindowTabGroupItemActiveWindowItem(group, active);
}

void WFSProcessStateManager::setWindowTabGroupItemActiveWindowItem(const std::shared_ptr<WFSWindowTabGroupItem>& group,
                                                                   const std::shared_ptr<WFSWindowItem>& window)
{
    if (!group || group->activeWindowItem() == window)
        return;
    group->setActiveWindowItem(window);
    post(WFSItemTitleDidChangeNotification, group); // the group's title is its active window's
    trackOrUntrackWindowTabGroupItemIfNeeded(group);
}

void WFSProcessStateManager::setWindowTabGroupItemTracked(const std::shared_ptr<WFSWindowTabGroupItem>& group,
                                                          bool tracked)
{
    auto space = workspace();
    if (!group || !space || group->isTracked() == tracked)
        return;
    group->setTracked(tracked);
    updateListMembership(*space, group, tracked);
}

void WFSProcessStateManager::trackOrUntrackWindowTabGroupItemIfNeeded(const std::shared_ptr<WFSWindowTabGroupItem>& group)
{
    auto item = process();
    if (!item || !group)
        return;
    auto groups = item->windowTabGroupItems();
    if (std::find(groups.begin(), groups.end(), group) == groups.end())
        return;
    auto active = group->activeWindowItem();
    setWindowTabGroupItemTracked(group, active && active->isTracked());
}

// Window attributes --------------------------------------------------------------

void WFSProcessStateManager::setWindowItemWindowId(const std::shared_ptr<WFSWindowItem>& window, std::uint32_t windowId)
{
    if (!isOpen(window) || window->windowId() == windowId)
        return;
    window->setWindowId(windowId);
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
    if (window->isStandardWindow())
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::setWindowItemSubrole(const std::shared_ptr<WFSWindowItem>& window,
                                                  const std::string& subrole)
{
    if (!isOpen(window) || window->subrole() == subrole)
        return;
    window->setSubrole(subrole);
    if (subrole == plat::ax::NSAccessibilityStandardWindowSubrole && window->windowId() != 0)
        setNeedsUpdateTabs(true);
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
}

void WFSProcessStateManager::setWindowItemTitle(const std::shared_ptr<WFSWindowItem>& window, const std::string& title)
{
    // Compared with the stored title, not the displayed one: a window titled like its
    // application keeps that title, and a composed title equal to the stored one is no change.
    if (!isOpen(window) || window->storedTitleEquals(title))
        return;
    window->setTitle(title);
    trackOrUntrackWindowIfNeeded(window);
    auto group = window->tabGroupItem();
    post(WFSItemTitleDidChangeNotification, group);
    if (group && group->tabBar())
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::setWindowItemFrame(const std::shared_ptr<WFSWindowItem>& window, const plat::Rect& frame)
{
    if (!isOpen(window) || window->frame() == frame)
        return;
    window->setFrame(frame);
    window->setNeedsConstrainFrame(true);
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
    if (auto space = workspace())
        space->spaceGroupsList()->updateGroups();
    post(WFSWindowItemDidMoveNotification, window);
    post(WFSWindowItemDidResizeNotification, window);
}

void WFSProcessStateManager::setWindowItemActive(const std::shared_ptr<WFSWindowItem>& window, bool active)
{
    auto item = process();
    if (!item || !active || !isOpen(window) || item->activeWindowItem() == window)
        return;
    item->setWindowItemToMakeActiveWhenProcessBecomesActive(nullptr);
    item->setActiveWindowItem(window);
    if (auto group = window->tabGroupItem(); group && contains(group->windowItems(), window))
        setWindowTabGroupItemActiveWindowItem(group, window);
    setNeedsUpdateTabs(true);
    updateWindowItemHasBeenOnscreen(window);
    if (auto space = workspace())
        space->recentItemsList()->processActiveWindowDidChange(item, window);
    post(WFSItemDidBecomeActiveNotification, window);
}

void WFSProcessStateManager::setWindowItemFocused(const std::shared_ptr<WFSWindowItem>& window, bool focused)
{
    auto item = process();
    if (!item || !focused || !isOpen(window) || item->focusedWindowItem() == window)
        return;
    item->setFocusedWindowItem(window);
    updateWindowItemHasBeenOnscreen(window);
    if (auto space = workspace())
        space->recentItemsList()->processFocusedWindowDidChange(item, window);
    post(WFSWindowItemDidBecomeFocusedNotification, window);
}

void WFSProcessStateManager::setWindowItemMinimized(const std::shared_ptr<WFSWindowItem>& window, bool minimized)
{
    if (!isOpen(window) || window->isMinimized() == minimized)
        return;
    window->setMinimized(minimized);
    updateWindowItemHasBeenOnscreen(window);
    post(minimized ? WFSWindowItemDidMinimizeNotification : WFSWindowItemDidUnminimizeNotification, window);
}

void WFSProcessStateManager::setWindowItemTracked(const std::shared_ptr<WFSWindowItem>& window, bool tracked)
{
    auto item = process();
    if (!item || !window || window->isTracked() == tracked || (tracked && !isOpen(window)))
        return;
    window->setTracked(tracked);
    std::vector<std::shared_ptr<WFSWindowItem>> trackedWindows;
    for (const auto& candidate : item->windows()) {
        if (candidate->isTracked())
            trackedWindows.push_back(candidate);
    }
    item->setTrackedWindows(std::move(trackedWindows));
    trackOrUntrackWindowTabGroupItemIfNeeded(window->tabGroupItem());
}

void WFSProcessStateManager::trackOrUntrackWindowIfNeeded(const std::shared_ptr<WFSWindowItem>& window)
{
    if (!isOpen(window))
        return;
    auto space = workspace();
    bool tracked = window->windowId() != 0 && window->hasBeenOnscreen() && space &&
                   space->rulesManager()->shouldTrackWindow(*window);
    setWindowItemTracked(window, tracked);
}

void WFSProcessStateManager::updateWindowItemHasBeenOnscreen(const std::shared_ptr<WFSWindowItem>& window)
{
    if (!isOpen(window) || window->windowId() == 0 || window->hasBeenOnscreen())
        return;
    auto info = WFSWindowInfo::infoForWindowID(window->windowId());
    if (!info || !info->isOnscreen())
        return;
    window->setHasBeenOnscreen(true);
    trackOrUntrackWindowIfNeeded(window);
    auto item = process();
    auto space = workspace();
    if (item && space)
        space->recentItemsList()->processWindowHasBeenOnScreen(item, window);
}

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
    if (tracked) {
        space->customGroupsList()->trackItem(item);
        space->spaceGroupsList()->trackItem(item);
    } else {
        space->customGroupsList()->untrackItem(item);
        space->spaceGroupsList()->untrackItem(item);
    }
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
    auto item = processItem();
    if (!item || item->badge() == badge)
        return;
    item->setBadge(badge);
    post(WFSWorkspaceDidChangeItemStatusNotification, item);
    // Each tracked window's group shows the application's badge too.
    for (const auto& window : item->trackedWindows()) {
        if (auto group = window->tabGroupItem())
            post(WFSWorkspaceDidChangeItemStatusNotification, group);
    }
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
    if (!item || !window)
        return;
    setWindowItemTracked(window, false);
    removeWindowTabGroupItemOfWindowItem(window);
    window->setOpen(false);
    item->setWindows(arrayByRemovingObject(item->windows(), window));
    if (auto space = workspace())
        space->recentItemsList()->processWindowDidClose(item, window);
    post(WFSItemDidCloseNotification, window);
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

void WFSProcessStateManager::removeWindowTabGroupItemOfWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    auto group = window->tabGroupItem();
    if (!item || !group)
        return;
    group->setWindowItems({});
    window->setTabGroupItem(nullptr);
    setWindowTabGroupItemTracked(group, false);
    group->setOpen(false);
    item->setWindowTabGroupItems(arrayByRemovingObject(item->windowTabGroupItems(), group));
}

void WFSProcessStateManager::setWindowTabGroupItemTracked(const std::shared_ptr<WFSWindowTabGroupItem>& group,
                                                          bool tracked)
{
    auto space = workspace();
    if (!group || !space || group->isTracked() == tracked)
        return;
    group->setTracked(tracked);
    if (tracked) {
        space->customGroupsList()->trackItem(group);
        space->spaceGroupsList()->trackItem(group);
    } else {
        space->customGroupsList()->untrackItem(group);
        space->spaceGroupsList()->untrackItem(group);
    }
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
    if (window->windowId() == windowId)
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
    if (window->subrole() == subrole)
        return;
    window->setSubrole(subrole);
    if (subrole == plat::ax::NSAccessibilityStandardWindowSubrole && window->windowId() != 0)
        setNeedsUpdateTabs(true);
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
}

void WFSProcessStateManager::setWindowItemTitle(const std::shared_ptr<WFSWindowItem>& window, const std::string& title)
{
    if (window->title() == title)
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
    if (window->frame() == frame)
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
    if (!item || !active || item->activeWindowItem() == window)
        return;
    item->setWindowItemToMakeActiveWhenProcessBecomesActive(nullptr);
    item->setActiveWindowItem(window);
    if (auto group = window->tabGroupItem(); group && group->activeWindowItem() != window) {
        group->setActiveWindowItem(window);
        post(WFSItemTitleDidChangeNotification, group);
        trackOrUntrackWindowTabGroupItemIfNeeded(group);
    }
    setNeedsUpdateTabs(true);
    updateWindowItemHasBeenOnscreen(window);
    if (auto space = workspace())
        space->recentItemsList()->processActiveWindowDidChange(item, window);
    post(WFSItemDidBecomeActiveNotification, window);
}

void WFSProcessStateManager::setWindowItemFocused(const std::shared_ptr<WFSWindowItem>& window, bool focused)
{
    auto item = process();
    if (!item || !focused || item->focusedWindowItem() == window)
        return;
    item->setFocusedWindowItem(window);
    updateWindowItemHasBeenOnscreen(window);
    if (auto space = workspace())
        space->recentItemsList()->processFocusedWindowDidChange(item, window);
    post(WFSWindowItemDidBecomeFocusedNotification, window);
}

void WFSProcessStateManager::setWindowItemMinimized(const std::shared_ptr<WFSWindowItem>& window, bool minimized)
{
    if (window->isMinimized() == minimized)
        return;
    window->setMinimized(minimized);
    updateWindowItemHasBeenOnscreen(window);
    post(minimized ? WFSWindowItemDidMinimizeNotification : WFSWindowItemDidUnminimizeNotification, window);
}

void WFSProcessStateManager::setWindowItemTracked(const std::shared_ptr<WFSWindowItem>& window, bool tracked)
{
    auto item = process();
    if (!item || window->isTracked() == tracked)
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
    auto space = workspace();
    bool tracked = window->windowId() != 0 && window->hasBeenOnscreen() && space &&
                   space->rulesManager()->shouldTrackWindow(*window);
    setWindowItemTracked(window, tracked);
}

void WFSProcessStateManager::updateWindowItemHasBeenOnscreen(const std::shared_ptr<WFSWindowItem>& window)
{
    if (window->windowId() == 0 || window->hasBeenOnscreen())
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

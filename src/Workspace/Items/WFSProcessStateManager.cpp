/*
 * Keeps one application's process item in step with what its observer reports. It tracks the
 * windows, the tab group each window starts alone in, which windows and groups sit in the custom
 * and space groups lists, and the native tab bars of other applications. Attribute setters store a
 * change, re-ask the rules manager, tell the recent items list and post a workspace notification.
 * Native tabs are rebuilt by a delayed, coalesced update whose stages alternate between the
 * application's serial queue and the main run loop, each queueing the next. Only one update runs
 * at a time.
 */
#include "Workspace/Items/WFSProcessStateManager.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Workspace/Base/WFSWindowInfo.h"
#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSCurrentProcessObserver.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSOtherProcessObserver.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <algorithm>

namespace {

// Key under which the main run loop holds this manager's pending tabs update; scheduling again
// cancels the pending one, so requests coalesce.
constexpr const char* kUpdateTabsKey = "update";
// Seconds to wait after a request, so a burst of attribute reports ends in one update.
constexpr double kUpdateTabsDelay = 0.5;
// Seconds after an update starts before the next may run: a request at 10.1 s, for an update
// started at 10.0 s, waits max(10.75 − 10.1, 0.5) = 0.65 s.
constexpr double kUpdateTabsMinimumInterval = 0.75;

// The tab group element's reads, in one call.
const std::vector<std::string>& tabGroupElementAttributes()
{
    static const std::vector<std::string> attributes{plat::ax::NSAccessibilityChildrenInNavigationOrderAttribute,
                                                     plat::ax::NSAccessibilityTabsAttribute,
                                                     plat::ax::NSAccessibilityWindowAttribute};
    return attributes;
}

// Seconds on the current context's clock, the same clock the minimum interval is measured against.
double now()
{
    return plat::Context::current().clock().now();
}

// False when either is null, so two missing elements never count as the same one.
bool sameElement(const std::shared_ptr<WAXElement>& a, const std::shared_ptr<WAXElement>& b)
{
    return a && b && a->isEqual(*b);
}

// Two answers to "is it on screen": as the window infos were last read (a tabs
// update reads them at its start, on the application queue, and judges the tab
// elements by them), and as the window server answers now. What is decided later,
// on the main queue or when a tab closes, needs the second: the tab the desktop
// selected in place of a closed one was hidden when last read.
bool isOnscreenAsLastRead(const std::shared_ptr<WFSWindowItem>& window)
{
    auto info = window ? window->info() : nullptr;
    return info && info->isOnscreen();
}

bool isOnscreenNow(const std::shared_ptr<WFSWindowItem>& window)
{
    // A window whose id is zero is never looked up and counts as not on screen.
    auto info = window && window->windowId() ? WFSWindowInfo::infoForWindowID(window->windowId()) : nullptr;
    return info && info->isOnscreen();
}

bool hasTabBarWithElement(const std::shared_ptr<WFSWindowTabGroupItem>& group, const std::shared_ptr<WAXElement>& element)
{
    auto bar = group ? group->tabBar() : nullptr;
    return bar && sameElement(bar->tabGroupElement(), element);
}

// W is the visible tab of the hidden group whose active window is A: both standard
// and not minimized, W on screen and A not, at exactly the same frame and on the
// same first space; and either W is in full screen or A has no usable element.
bool isVisibleTabOf(const std::shared_ptr<WFSWindowItem>& window, const std::shared_ptr<WFSWindowItem>& active)
{
    if (!window || !active || !window->isStandardWindow() || !active->isStandardWindow())
        return false;
    if (window->isMinimized() || active->isMinimized())
        return false;
    auto windowInfo = window->info();
    auto activeInfo = active->info();
    if (!windowInfo || !activeInfo || !windowInfo->isOnscreen() || activeInfo->isOnscreen())
        return false;
    if (windowInfo->frame() != activeInfo->frame())
        return false;
    auto windowSpaces = window->allSpaces();
    auto activeSpaces = active->allSpaces();
    if (windowSpaces.size() != activeSpaces.size() || windowSpaces.empty() || windowSpaces.front() != activeSpaces.front())
        return false;
    auto activeElement = active->tabGroupElement();
    return window->fullscreenSpace() || !activeElement || !activeElement->isValid();
}

// Compares pointers, so it finds the same item, not an equal one.
bool contains(const std::vector<std::shared_ptr<WFSWindowItem>>& windows, const std::shared_ptr<WFSWindowItem>& window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The last of a group's windows that the window server shows now (of a tab
// group's, the tab the desktop selected), or nullptr. A hidden tab may never have
// been on screen and so be untracked: a group under it would leave the lists
// while the desktop still shows its tabs.
std::shared_ptr<WFSWindowItem> shownWindow(const std::vector<std::shared_ptr<WFSWindowItem>>& windows)
{
    auto shown = std::find_if(windows.rbegin(), windows.rend(), isOnscreenNow);
    return shown == windows.rend() ? nullptr : *shown;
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

// Holds the workspace and process only weakly; methods lock them on each call through workspace()
// and process() and skip the work that needs one that is gone.
WFSProcessStateManager::WFSProcessStateManager(std::weak_ptr<WFSWorkspace> workspace,
                                               std::weak_ptr<WFSProcessItem> process)
    : workspace_(std::move(workspace)), processItem_(std::move(process))
{
}

std::shared_ptr<WFSProcessStateManager> WFSProcessStateManager::create(const std::shared_ptr<WFSWorkspace>& workspace,
                                                                       const std::shared_ptr<WFSProcessItem>& process)
{
    // Made first so that the observer can be handed it below.
    auto manager = std::make_shared<WFSProcessStateManager>(workspace, process);
    const std::string bundleIdentifier = process->bundleIdentifier().value_or("");
    // These flags make setNeedsUpdateTabs skip native tab updates; a missing identifier becomes
    // empty and matches none of them.
    process->setChromeProcess(bundleIdentifier == "com.google.Chrome" || bundleIdentifier == "org.chromium.Chromium");
    process->setSafariProcess(bundleIdentifier == "com.apple.Safari" ||
                              bundleIdentifier == "com.apple.SafariTechnologyPreview");
    // Each process gets its own serial queue, labelled with its bundle identifier, on which the
    // tabs update's application stages run one after another.
    process->setOperationQueue(plat::SerialQueue::create(bundleIdentifier, plat::QoS::UserInitiated));
    // Windows and groups start empty; addWindowItem fills them.
    process->setWindows({});
    process->setWindowTabGroupItems({});
    // The current process is watched by a different observer type from other applications.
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

// Notifications are dropped once the workspace is gone.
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
    // An unchanged state leaves the lists alone, so a repeated call never tracks an item twice.
    if (!item || !space || item->isTracked() == tracked)
        return;
    item->setTracked(tracked);
    updateListMembership(*space, item, tracked);
}

void WFSProcessStateManager::trackOrUntrackProcessItemIfNeeded()
{
    auto item = process();
    auto space = workspace();
    // The rules manager decides; setProcessItemTracked ignores a decision equal to the current
    // state.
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
    // A policy change may change the rules manager's answer, so tracking is decided again.
    trackOrUntrackProcessItemIfNeeded();
}

void WFSProcessStateManager::setProcessItemBadge(const std::string& badge)
{
    auto item = process();
    // An unchanged badge posts nothing.
    if (!item || item->badge() == badge)
        return;
    item->setBadge(badge);
    post(WFSWorkspaceDidChangeItemStatusNotification, item);
    // The status change is posted for the process and for the tab group of each tracked window,
    // not for the windows themselves.
    for (const auto& window : item->trackedWindows())
        post(WFSWorkspaceDidChangeItemStatusNotification, window->tabGroupItem());
}

// Window membership --------------------------------------------------------------

void WFSProcessStateManager::addWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    // A window reported after its application quit would outlive it in the lists.
    if (!item || !item->isOpen() || !window || contains(item->windows(), window))
        return;
    // A window already in the list was ignored above. The window is marked open before anything
    // else, because isOpen() guards the later setters and setWindowItemTracked refuses to track a
    // closed window.
    window->setOpen(true);
    auto windows = item->windows();
    windows.push_back(window);
    item->setWindows(std::move(windows));
    // Each added window starts alone in a new group; updateWindowTabGroupItems later brings
    // windows that share a tab group element together.
    addWindowTabGroupItemWithWindowItem(window);
    if (auto space = workspace())
        space->recentItemsList()->processWindowDidOpen(item, window);
    post(WFSItemDidOpenNotification, window);
    // Last, so a window already on screen is tracked at once; until it has been seen,
    // trackOrUntrackWindowIfNeeded keeps it untracked.
    updateWindowItemHasBeenOnscreen(window);
}

void WFSProcessStateManager::removeWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    if (!item || !window || !contains(item->windows(), window))
        return;
    // Group and tab bar are read before the window leaves its group, since removing the last
    // window drops the group from the process.
    auto group = window->tabGroupItem();
    const bool hadTabBar = group && group->tabBar();
    // Untracked first, while still in its group, so the group's tracking is decided again before
    // the group changes.
    setWindowItemTracked(window, false);
    // A group of one goes away with its window; a larger group keeps its other windows and picks a
    // new active one.
    if (group && group->windowItems().size() == 1)
        removeWindowTabGroupItemOfWindowItem(window);
    else
        removeWindowItemFromItsWindowTabGroupItem(window);
    // Marked closed before it leaves the list, so results arriving afterwards are refused by
    // isOpen().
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
    // A tab bar that lost a tab needs reading again; windows outside tab bars schedule nothing.
    if (hadTabBar)
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::addWindowTabGroupItemWithWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = process();
    if (!item)
        return;
    // The new group is open, holds only this window and has it as active, so its tracking follows
    // this window's.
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
    // Joining keeps the group's active window, unless the application's active window is now a
    // member; that window then becomes the group's active one.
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
    // Emptied, detached and untracked here, so the lists lose the group before it leaves the
    // process's list.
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
    // If the group's active window is still a member, nothing else changes.
    auto groupActive = group->activeWindowItem();
    if (groupActive && contains(windows, groupActive))
        return;
    // The first match becomes the new active window: the application's active window if it is a
    // member, else the last member on screen now, else the last member; with no members left it is
    // null. Members [A, B, C], only B shown and the application's active window elsewhere, give B.
    auto active = item->activeWindowItem();
    if (!active || !contains(windows, active))
        active = shownWindow(windows);
    if (!active && !windows.empty())
        active = windows.back();
    // Seen first, so that the group is tracked as soon as it shows this window.
    updateWindowItemHasBeenOnscreen(active);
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
    // An unchanged state leaves the lists alone.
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
    // A group no longer in the process's list is not tracked again; removal untracks it directly.
    auto groups = item->windowTabGroupItems();
    if (std::find(groups.begin(), groups.end(), group) == groups.end())
        return;
    auto active = group->activeWindowItem();
    // A group is tracked exactly when its active window is; without an active window it is
    // untracked.
    setWindowTabGroupItemTracked(group, active && active->isTracked());
}

// Window attributes --------------------------------------------------------------

void WFSProcessStateManager::setWindowItemWindowId(const std::shared_ptr<WFSWindowItem>& window, std::uint32_t windowId)
{
    // Reports for a closed window, or for an unchanged id, are ignored.
    if (!isOpen(window) || window->windowId() == windowId)
        return;
    // The old id goes to the recent items list along with the window.
    const std::uint32_t previousId = window->windowId();
    window->setWindowId(windowId);
    if (auto space = workspace())
        space->recentItemsList()->windowIdDidChange(window, previousId);
    // A new id may already be on screen, which can make the window trackable.
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
    // Only standard windows are read by the tabs update, so only their id changes schedule one.
    if (window->isStandardWindow())
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::setWindowItemSubrole(const std::shared_ptr<WFSWindowItem>& window,
                                                  const std::string& subrole)
{
    if (!isOpen(window) || window->subrole() == subrole)
        return;
    window->setSubrole(subrole);
    // Becoming standard brings a window into the tabs update, but only once it has an id.
    if (subrole == plat::ax::NSAccessibilityStandardWindowSubrole && window->windowId() != 0)
        setNeedsUpdateTabs(true);
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
}

void WFSProcessStateManager::setWindowItemTitle(const std::shared_ptr<WFSWindowItem>& window, const std::string& title)
{
    // Compared with the stored title, not the displayed one: a window titled like its
    // application keeps that title, and a composed title equal to the stored one is no change.
    if (!isOpen(window) || !window->setTitleIfChanged(title))
        return;
    // A title can change the rules manager's answer, so tracking is decided again before the
    // notification.
    trackOrUntrackWindowIfNeeded(window);
    auto group = window->tabGroupItem();
    // Posted for the window's group even when the window is not its active one; with no group, a
    // null item is posted.
    post(WFSItemTitleDidChangeNotification, group);
    if (group && group->tabBar())
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::setWindowItemFrame(const std::shared_ptr<WFSWindowItem>& window, const plat::Rect& frame)
{
    if (!isOpen(window) || window->frame() == frame)
        return;
    window->setFrame(frame);
    // Each frame change marks the window as needing its frame constrained.
    window->setNeedsConstrainFrame(true);
    updateWindowItemHasBeenOnscreen(window);
    trackOrUntrackWindowIfNeeded(window);
    // The space groups list regroups after each frame change of an open window.
    if (auto space = workspace())
        space->spaceGroupsList()->updateGroups();
    // Both move and resize are posted, whichever part of the frame changed.
    post(WFSWindowItemDidMoveNotification, window);
    post(WFSWindowItemDidResizeNotification, window);
}

void WFSProcessStateManager::setWindowItemActive(const std::shared_ptr<WFSWindowItem>& window, bool active)
{
    auto item = process();
    // Only becoming active is handled: a report of losing activity changes nothing, and the next
    // active window replaces this one.
    if (!item || !active || !isOpen(window) || item->activeWindowItem() == window)
        return;
    // A new active window clears the window kept to activate when the process becomes active.
    item->setWindowItemToMakeActiveWhenProcessBecomesActive(nullptr);
    item->setActiveWindowItem(window);
    // The group follows the application's active window only while the window is still listed as
    // its member.
    if (auto group = window->tabGroupItem(); group && contains(group->windowItems(), window))
        setWindowTabGroupItemActiveWindowItem(group, window);
    // Scheduled on each change of active window; setNeedsUpdateTabs itself drops it for the
    // current process and the flagged applications.
    setNeedsUpdateTabs(true);
    updateWindowItemHasBeenOnscreen(window);
    if (auto space = workspace())
        space->recentItemsList()->processActiveWindowDidChange(item, window);
    post(WFSItemDidBecomeActiveNotification, window);
}

void WFSProcessStateManager::setWindowItemFocused(const std::shared_ptr<WFSWindowItem>& window, bool focused)
{
    auto item = process();
    // As with activity, only gaining focus is handled.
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
    // Unminimizing can bring a never-seen window on screen, so the first-seen check runs in both
    // directions.
    updateWindowItemHasBeenOnscreen(window);
    post(minimized ? WFSWindowItemDidMinimizeNotification : WFSWindowItemDidUnminimizeNotification, window);
}

void WFSProcessStateManager::setWindowItemTracked(const std::shared_ptr<WFSWindowItem>& window, bool tracked)
{
    auto item = process();
    // Untracking a closed window is allowed, which removeWindowItem needs; tracking one is
    // refused.
    if (!item || !window || window->isTracked() == tracked || (tracked && !isOpen(window)))
        return;
    window->setTracked(tracked);
    // The tracked list is rebuilt from windows(), so it keeps the window list's order.
    std::vector<std::shared_ptr<WFSWindowItem>> trackedWindows;
    for (const auto& candidate : item->windows()) {
        if (candidate->isTracked())
            trackedWindows.push_back(candidate);
    }
    item->setTrackedWindows(std::move(trackedWindows));
    // The group's tracking follows its active window, so it is decided again.
    trackOrUntrackWindowTabGroupItemIfNeeded(window->tabGroupItem());
}

void WFSProcessStateManager::trackOrUntrackWindowIfNeeded(const std::shared_ptr<WFSWindowItem>& window)
{
    if (!isOpen(window))
        return;
    auto space = workspace();
    // Tracked only with a nonzero id, after being seen on screen, with a workspace present and
    // with the rules manager's consent; otherwise untracked.
    bool tracked = window->windowId() != 0 && window->hasBeenOnscreen() && space &&
                   space->rulesManager()->shouldTrackWindow(*window);
    setWindowItemTracked(window, tracked);
}

void WFSProcessStateManager::updateWindowItemHasBeenOnscreen(const std::shared_ptr<WFSWindowItem>& window)
{
    // hasBeenOnscreen only turns true; once it is set, the window server is not asked again.
    if (!isOpen(window) || window->windowId() == 0 || window->hasBeenOnscreen())
        return;
    // During an AttributeUpdate for this window, an off-screen answer is remembered by window id,
    // so later setters in the same update skip the window server query; a changed id asks again.
    const bool updating = window.get() == updatingWindow_;
    if (updating && updatingWindowOffscreenId_ == window->windowId())
        return; // asked already while this update is applied
    auto info = WFSWindowInfo::infoForWindowID(window->windowId());
    if (!info || !info->isOnscreen()) {
        if (updating)
            updatingWindowOffscreenId_ = window->windowId();
        return;
    }
    // The flag is set first so that trackOrUntrackWindowIfNeeded accepts the window.
    window->setHasBeenOnscreen(true);
    trackOrUntrackWindowIfNeeded(window);
    auto item = process();
    auto space = workspace();
    if (item && space)
        space->recentItemsList()->processWindowHasBeenOnScreen(item, window);
}

// Marks a batch of attribute changes to one window: it saves the outer marker and remembered id
// and clears the id, so each nested update starts fresh.
WFSProcessStateManager::AttributeUpdate::AttributeUpdate(WFSProcessStateManager& manager,
                                                         const std::shared_ptr<WFSWindowItem>& window)
    : manager_(manager), previousWindow_(manager.updatingWindow_), previousOffscreenId_(manager.updatingWindowOffscreenId_)
{
    manager_.updatingWindow_ = window.get();
    manager_.updatingWindowOffscreenId_ = 0;
}

// Restores the outer update's window and remembered id.
WFSProcessStateManager::AttributeUpdate::~AttributeUpdate()
{
    manager_.updatingWindow_ = previousWindow_;
    manager_.updatingWindowOffscreenId_ = previousOffscreenId_;
}

// Native tabs ---------------------------------------------------------------------

void WFSProcessStateManager::setNeedsUpdateTabs(bool needs)
{
    auto item = process();
    // The current process and the flagged applications never run the tabs update; a false request
    // does nothing and cancels nothing.
    if (!needs || !item || item->isCurrentProcess() || item->isChromeProcess() || item->isSafariProcess())
        return;
    auto& runLoop = plat::RunLoop::main();
    // One pending update per manager: a new request replaces the pending one and restarts its
    // delay.
    runLoop.cancelPrevious(this, kUpdateTabsKey);
    // The wait is at least 0.5 s, and longer while a started update's 0.75 s interval has not
    // passed; after finishUpdatingTabs stores 0, it is exactly 0.5 s.
    double delay = std::max(beforeUpdatingTabsWaitTillTime_.load() - now(), kUpdateTabsDelay);
    // The run loop holds the manager only weakly; a destroyed manager's update does nothing.
    runLoop.perform(this, kUpdateTabsKey, delay, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->update();
    });
}

bool WFSProcessStateManager::needsUpdateTabs() const
{
    // True only while a request waits on the run loop, not while an update runs.
    return plat::RunLoop::main().hasPendingPerform(this, kUpdateTabsKey);
}

void WFSProcessStateManager::update()
{
    // A run whose application queue hangs must not be overtaken: a second run would
    // interleave its stages with the first and undo what the first one applies.
    if (updatingTabs_) {
        // finishUpdatingTabs schedules this request once the running update ends.
        updateAgainAfterRunning_ = true;
        return;
    }
    auto item = process();
    if (!item || !item->operationQueue())
        return;
    // Set before the first stage is queued and cleared only by finishUpdatingTabs, reached from
    // applyTabBarStates, a missing queue or a quit application.
    updatingTabs_ = true;
    // Requests made during this run wait at least until 0.75 s after its start.
    beforeUpdatingTabsWaitTillTime_.store(now() + kUpdateTabsMinimumInterval);
    // Stages in order: window infos and tab group elements on the application queue, group
    // membership on the main run loop, tab bar reads on the application queue, then
    // applyTabBarStates on the main run loop. Each stage queues the next, so they never overlap.
    onApplicationQueue([](WFSProcessStateManager& self) {
        self.refreshWindowInfos();
        self.updateTabGroupElements();
        self.onMainQueue([](WFSProcessStateManager& self) {
            self.updateWindowTabGroupItems();
            self.onApplicationQueue([](WFSProcessStateManager& self) { self.updateTabBars(); });
        });
    });
}

void WFSProcessStateManager::onApplicationQueue(TabsStage stage)
{
    auto item = process();
    auto queue = item ? item->operationQueue() : nullptr;
    // Without a queue no stage can run, so the update ends here rather than leaving updatingTabs_
    // set.
    if (!queue) {
        finishUpdatingTabs();
        return;
    }
    queue->add([weak = weak_from_this(), stage = std::move(stage)] { runTabsStage(weak, stage); });
}

void WFSProcessStateManager::onMainQueue(TabsStage stage)
{
    // With a delay of zero, the stage runs on a later turn of the main run loop, not inside its
    // caller.
    plat::RunLoop::main().after(0, [weak = weak_from_this(), stage = std::move(stage)] { runTabsStage(weak, stage); });
}

void WFSProcessStateManager::runTabsStage(const std::weak_ptr<WFSProcessStateManager>& weak, const TabsStage& stage)
{
    // A destroyed manager ends the chain with nothing to finish.
    auto self = weak.lock();
    if (!self)
        return;
    if (self->isProcessOpen()) {
        stage(*self);
        return;
    }
    // The application quit: the remaining stages do nothing and the update ends.
    plat::RunLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->finishUpdatingTabs();
    });
}

bool WFSProcessStateManager::isProcessOpen() const
{
    auto item = process();
    return item && item->isOpen();
}

void WFSProcessStateManager::finishUpdatingTabs()
{
    // Zero lifts the minimum interval, so the next request waits only the 0.5 s delay.
    beforeUpdatingTabsWaitTillTime_.store(0);
    updatingTabs_ = false;
    // A request refused while running is scheduled now, once.
    if (std::exchange(updateAgainAfterRunning_, false))
        setNeedsUpdateTabs(true);
}

void WFSProcessStateManager::refreshWindowInfos()
{
    auto item = process();
    if (!item)
        return;
    // Only standard windows with an id get fresh infos, and each on-screen judgement in this
    // update's tab element stage uses them.
    for (const auto& window : item->windows()) {
        if (window->isStandardWindow() && window->windowId() != 0)
            window->setInfo(WFSWindowInfo::infoForWindowID(window->windowId()));
    }
}

void WFSProcessStateManager::updateTabGroupElements()
{
    auto item = process();
    if (!item)
        return;
    const auto windows = item->windows();
    const auto groups = item->windowTabGroupItems();
    for (const auto& window : windows) {
        auto windowItem = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(window);
        // Only standard windows of other applications, shown when the infos were read, are
        // checked; hidden tabs keep their elements here.
        if (!windowItem || !window->isStandardWindow() || !isOnscreenAsLastRead(window))
            continue;

        // Does the element the window knows still belong to it?
        auto known = window->tabGroupElement();
        bool movedAway = false;
        if (known && known->isValid()) {
            std::shared_ptr<WAXError> error;
            // The element's window attribute gives the window that owns the tab group now.
            auto value = known->copyValueForAttribute(plat::ax::NSAccessibilityWindowAttribute, &error);
            if (!value) {
                if (error && error->hasCode(plat::ax::Error::InvalidUIElement))
                    known->setValid(false);
            } else if (const plat::ax::ElementRef* owner = value->asElement(); owner && *owner) {
                if (windowItem->windowElement() && WAXElement(*owner).isEqual(*windowItem->windowElement()))
                    continue; // current
                // Owned by another window: the element is searched for again and dropped if it is
                // not found.
                movedAway = true;
            } else {
                // A value that is not an element marks the element invalid.
                known->setValid(false);
            }
        }
        // A valid element that did not move is kept; this includes reads that failed with an error
        // other than an invalid element.
        if (known && known->isValid() && !movedAway)
            continue;

        std::shared_ptr<WAXError> error;
        // On error the window keeps what it had and is tried again in the next update.
        auto found = tabBarUpdater_.tabGroupElementOfWindowItem(window, nullptr, &error);
        if (error)
            continue;
        // Not found: an element that moved away is dropped, while an invalid one stays, so the
        // next update searches again.
        if (!found) {
            if (movedAway)
                window->setTabGroupElement(nullptr);
            continue;
        }
        window->setTabGroupElement(found);

        // If another group's tab bar already uses the element, membership is left to
        // updateWindowTabGroupItems.
        auto ownGroup = window->tabGroupItem();
        bool ofAnotherGroup = std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
            return group != ownGroup && hasTabBarWithElement(group, found);
        });
        if (ofAnotherGroup)
            continue; // the groups stage moves the window there

        // A newly found or moved element means the window may have become a tab of other groups.
        if (movedAway || !known) {
            // The window may be the visible tab of groups whose tabs are all hidden.
            // Every such group joins it: one left apart would hold a tab the lists
            // never show, and the next tab the desktop selects could be that one.
            for (const auto& group : groups) {
                auto members = group->windowItems();
                if (std::find(members.begin(), members.end(), window) != members.end())
                    continue;
                // A group with any member on screen as last read shows its own tab and is skipped.
                if (std::any_of(members.begin(), members.end(), isOnscreenAsLastRead))
                    continue;
                if (!isVisibleTabOf(window, group->activeWindowItem()))
                    continue;
                // Every member takes the element, which updateWindowTabGroupItems then groups
                // windows by.
                for (const auto& member : members)
                    member->setTabGroupElement(found);
            }
        } else if (ownGroup) {
            // The whole group follows its visible tab to the new element.
            auto members = ownGroup->windowItems();
            // Only a group whose sole visible tab is this window follows it.
            bool otherVisible = std::any_of(members.begin(), members.end(), [&](const auto& member) {
                return member != window && isOnscreenAsLastRead(member);
            });
            if (otherVisible)
                continue;
            for (const auto& member : members) {
                if (member != window)
                    member->setTabGroupElement(found);
            }
        }
    }
}

void WFSProcessStateManager::updateWindowTabGroupItems()
{
    auto item = process();
    if (!item)
        return;
    // Moving a window between groups here changes the process's group list, so it is read again
    // for each window.
    for (const auto& window : item->windows()) {
        auto group = window->tabGroupItem();
        if (!group)
            continue;
        auto element = window->tabGroupElement();
        if (element) {
            // Already under a bar on this element: nothing to do.
            if (hasTabBarWithElement(group, element))
                continue;
            const auto groups = item->windowTabGroupItems();
            auto owner = std::find_if(groups.begin(), groups.end(), [&](const auto& other) {
                return other != group && hasTabBarWithElement(other, element);
            });
            if (owner != groups.end()) {
                // A group of one is dissolved; a larger group keeps its other members.
                if (group->windowItems().size() == 1)
                    removeWindowTabGroupItemOfWindowItem(window);
                else
                    removeWindowItemFromItsWindowTabGroupItem(window);
                // Joining keeps the owner's active window unless the application's active window
                // is now a member.
                addWindowItemToWindowTabGroupItem(window, *owner);
                continue;
            }
            // A member holding a different element means the group spans two tab groups, so this
            // window starts a group of its own before taking the bar.
            const auto members = group->windowItems();
            bool mixed = std::any_of(members.begin(), members.end(), [&](const auto& member) {
                auto other = member->tabGroupElement();
                return other && !sameElement(other, element);
            });
            if (mixed) {
                removeWindowItemFromItsWindowTabGroupItem(window);
                addWindowTabGroupItemWithWindowItem(window);
                group = window->tabGroupItem();
            }
            // The group gets a fresh tab bar on this element, replacing any bar on another
            // element.
            if (group)
                group->setTabBar(WFSTabBar::create(group, element));
        } else if (group->tabBar()) {
            if (group->windowItems().size() == 1) {
                group->setTabBar(nullptr);
                post(WFSWindowItemTabsDidChangeNotification, group);
            } else {
                removeWindowItemFromItsWindowTabGroupItem(window);
                addWindowTabGroupItemWithWindowItem(window);
            }
        }
    }
    // Runs after the membership changes above, so it sees the final groups.
    showSelectedTabsOfBackgroundGroups();
}

// A tab group that does not hold the application's active window is shown under
// the tab the desktop selected. Without this, a group whose selected tab closed
// while another window was focused would stay under a hidden tab: one that may
// never have been on screen, so untracked, and the group out of the lists.
void WFSProcessStateManager::showSelectedTabsOfBackgroundGroups()
{
    auto item = process();
    if (!item)
        return;
    auto applicationActive = item->activeWindowItem();
    for (const auto& group : item->windowTabGroupItems()) {
        const auto windows = group->windowItems();
        // Skipped: groups without a tab bar, groups whose active window is on screen now, and the
        // group holding the application's active window.
        if (!group->tabBar() || isOnscreenNow(group->activeWindowItem()) || contains(windows, applicationActive))
            continue;
        auto shown = shownWindow(windows);
        if (!shown)
            continue;
        // Marked first because the group's tracking follows this window's.
        updateWindowItemHasBeenOnscreen(shown);
        setWindowTabGroupItemActiveWindowItem(group, shown);
    }
}

void WFSProcessStateManager::updateTabBars()
{
    auto item = process();
    if (!item)
        return;
    // Pairs of bar and state read on the application queue, carried to the main run loop.
    TabBarStates states;
    for (const auto& group : item->windowTabGroupItems()) {
        auto bar = group->tabBar();
        auto element = bar ? bar->tabGroupElement() : nullptr;
        if (!element)
            continue;
        std::shared_ptr<WAXError> error;
        // One call reads navigation order, tabs and window for the element.
        auto values = element->dictionaryWithValuesForAttributes(tabGroupElementAttributes(), &error);
        auto isArray = [&](const char* attribute) {
            auto found = values->find(attribute);
            return found != values->end() && found->second.asArray();
        };
        std::shared_ptr<WFSTabBar> state;
        // A state is built only when both tabs and navigation order read as arrays.
        if (values && isArray(plat::ax::NSAccessibilityTabsAttribute) &&
            isArray(plat::ax::NSAccessibilityChildrenInNavigationOrderAttribute)) {
            state = tabBarUpdater_.stateForTabBar(bar, *values);
        } else {
            if (error && error->hasCode(plat::ax::Error::InvalidUIElement)) {
                // The next update searches the windows again.
                element->setValid(false);
                for (const auto& window : group->windowItems()) {
                    if (auto windowElement = window->tabGroupElement())
                        windowElement->setValid(false);
                }
            }
            state = WFSTabBar::create(group, element); // empties the bar
        }
        states.emplace_back(bar, std::move(state));
    }
    // The bars are changed on the main run loop, not on the application queue.
    onMainQueue([states = std::move(states)](WFSProcessStateManager& self) { self.applyTabBarStates(states); });
}

void WFSProcessStateManager::applyTabBarStates(const TabBarStates& states)
{
    for (const auto& [bar, state] : states)
        tabBarUpdater_.updateTabBar(bar, state);
    // Ends the run and schedules a request refused while it ran.
    finishUpdatingTabs();
}

/*
 * Carries the base behaviour for following one application: after launch it watches the running
 * application's activation policy and termination, and each hook turns a workspace event into
 * calls on the state manager, the recent items list or tab group notifications. Every hook first
 * resolves process, state manager and workspace through weak links and does nothing when one it
 * needs is gone. ensureTrackingWindows, empty here, runs first on activation, unhide and space
 * change, so a subclass can resume window tracking before the rest of the hook.
 */
#include "Workspace/Items/WFSProcessObserver.h"

#include "Platform/UI/RunningApplication.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceObserver.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

WFSProcessObserver::~WFSProcessObserver()
{
    // Not virtual dispatch: only the base's observations exist at this point.
    WFSProcessObserver::stopObservingRunningApplication();
}

std::shared_ptr<WFSWorkspace> WFSProcessObserver::workspace() const
{
    auto manager = stateManager();
    return manager ? manager->workspace() : nullptr;
}

void WFSProcessObserver::startObservingRunningApplication()
{
    auto item = process();
    if (!item)
        return;
    // The callbacks hold a weak reference, so a pending observation cannot keep the observer
    // alive.
    std::weak_ptr<WFSProcessObserver> weakSelf = weak_from_this();
    auto observe = [&](const char* key) {
        return item->runningApplication()->addObserverForKey(key, [weakSelf, key] {
            if (auto self = weakSelf.lock())
                self->observeValueForKey(key);
        });
    };
    // The tokens are kept so stopObservingRunningApplication can end both observations.
    activationPolicyObservation_ = observe(plat::ui::RunningApplicationActivationPolicyKey);
    terminationObservation_ = observe(plat::ui::RunningApplicationIsTerminatedKey);
}

void WFSProcessObserver::stopObservingRunningApplication()
{
    activationPolicyObservation_.reset();
    terminationObservation_.reset();
}

void WFSProcessObserver::observeValueForKey(const std::string& key)
{
    auto item = process();
    auto manager = stateManager();
    if (!item || !manager)
        return;
    if (key == plat::ui::RunningApplicationActivationPolicyKey) {
        manager->setProcessItemActivationPolicy(static_cast<int>(item->activationPolicy()));
    } else if (key == plat::ui::RunningApplicationIsTerminatedKey) {
        // Termination seen here only stops the workspace observer tracking the item; window
        // cleanup happens in processWillTerminate.
        if (auto space = workspace())
            space->observer()->stopTrackingProcessItem(item);
    }
}

void WFSProcessObserver::processDidLaunch()
{
    auto item = process();
    auto manager = stateManager();
    auto space = workspace();
    if (!item || !manager || !space)
        return;
    // The rule is read once per launch; rulesDidChange re-evaluates tracking but does not refresh
    // this flag.
    item->setIgnoreKeyEventsWhenActive(space->rulesManager()->ignoreKeyEventsWhenProcessActive(*item));
    startObservingRunningApplication();
    space->recentItemsList()->processDidLaunch(item);
    manager->trackOrUntrackProcessItemIfNeeded();
}

void WFSProcessObserver::processWillTerminate()
{
    // Observations end before the early return, so they stop even when the item or manager is
    // already gone.
    stopObservingRunningApplication();
    auto item = process();
    auto manager = stateManager();
    if (!item || !manager)
        return;
    // Every window is removed through the manager, since it is the writer of window state, before
    // the item is marked untracked.
    for (const auto& window : item->windows())
        manager->removeWindowItem(window);
    manager->setProcessItemTracked(false);
    if (auto space = workspace())
        space->recentItemsList()->processDidTerminate(item);
}

void WFSProcessObserver::processDidBecomeActive()
{
    ensureTrackingWindows();
    auto item = process();
    auto manager = stateManager();
    if (!item || !manager)
        return;
    // The chosen window is made both active and focused; because the link is weak, a window that
    // has gone is skipped.
    if (auto window = item->windowItemToMakeActiveWhenProcessBecomesActive()) {
        manager->setWindowItemActive(window, true);
        manager->setWindowItemFocused(window, true);
    }
    // Tabs are marked for refresh on every activation, with or without a chosen window.
    manager->setNeedsUpdateTabs(true);
    if (auto space = workspace())
        space->recentItemsList()->processDidActivate(item);
}

void WFSProcessObserver::postForEachTabGroup(const char* name)
{
    auto item = process();
    auto space = workspace();
    if (!item || !space)
        return;
    for (const auto& group : item->windowTabGroupItems())
        space->postNotificationName(name, group);
}

void WFSProcessObserver::processDidHide()
{
    postForEachTabGroup(WFSItemDidHideNotification);
}

void WFSProcessObserver::processDidUnhide()
{
    ensureTrackingWindows();
    postForEachTabGroup(WFSItemDidUnhideNotification);
}

void WFSProcessObserver::spaceDidChange()
{
    ensureTrackingWindows();
    auto item = process();
    auto manager = stateManager();
    auto space = workspace();
    // On a space change, tabs need refreshing only for the application the recent items list holds
    // as active.
    if (item && manager && space && space->recentItemsList()->activeProcess() == item)
        manager->setNeedsUpdateTabs(true);
}

void WFSProcessObserver::rulesDidChange()
{
    if (auto manager = stateManager()) {
        // Re-evaluates the application's tracking first, then each window's, under the new rules.
        manager->trackOrUntrackProcessItemIfNeeded();
        manager->trackOrUntrackWindowItemsIfNeeded();
    }
}

/*
 * Keeps one process item for each followed running application, held both in a launch-ordered list
 * and in a map keyed by application object, and keeps the two in step. Creation defers work to the
 * next main run-loop turn, which first scans the running applications and then subscribes to the
 * system and workspace notification centres. Launch, hide, unhide and activation notifications all
 * go through ensureTrackingRunningApplication, so an application missed by the scan still gets an
 * item. Termination only looks items up and removes them. Rules, space and screen changes are
 * passed on to each item's observer or to the workspace.
 */
#include "Workspace/Items/WFSWorkspaceObserver.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Items/WFSDockProcess.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessObserver.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Applications that are never followed.
constexpr std::array<std::string_view, 2> kUntrackedBundleIdentifiers = {
    "com.adobe.dreamweaver-11.0",
    "com.google.Chrome.helper",
};

// Reads the running application from a workspace notification's user info. A missing key gives
// null, and every caller turns a null application into no work.
std::shared_ptr<plat::ui::RunningApplication> applicationOf(const plat::Notification& notification)
{
    auto* application = notification.info<std::shared_ptr<plat::ui::RunningApplication>>(plat::ui::WorkspaceApplicationKey);
    return application ? *application : nullptr;
}

} // namespace

std::shared_ptr<WFSWorkspaceObserver> WFSWorkspaceObserver::create(std::weak_ptr<WFSWorkspace> workspace)
{
    auto observer = std::make_shared<WFSWorkspaceObserver>(std::move(workspace));
    // The observer exists at once, but the scan and subscriptions wait for the next main turn. The
    // posted task holds only a weak reference, so an observer released before then does nothing.
    // An application seen both by the scan and by a launch notification gets one item, because the
    // map lookup returns the existing one.
    plat::RunLoop::main().post([weakObserver = std::weak_ptr<WFSWorkspaceObserver>(observer)] {
        if (auto self = weakObserver.lock()) {
            self->ensureTrackingRunningApplications();
            self->registerObservers();
        }
    });
    return observer;
}

void WFSWorkspaceObserver::ensureTrackingRunningApplications()
{
    // Without the shared service nothing is scanned and both flags stay as they were.
    auto service = plat::ui::RunningApplicationService::shared();
    if (!service)
        return;
    // While sortProcesses_ is set, addProcess keeps launch order. Clearing processesSorted_ makes
    // the first insertion of this scan sort the whole list, and clearing sortProcesses_ afterwards
    // makes later launches append.
    sortProcesses_ = true;
    processesSorted_ = false;
    for (const auto& application : service->runningApplications())
        ensureTrackingRunningApplication(application);
    sortProcesses_ = false;
}

bool WFSWorkspaceObserver::shouldTrackRunningApplication(const plat::ui::RunningApplication& application)
{
    // Exact, case-sensitive comparison against the list; any other identifier, an empty one
    // included, is followed.
    const std::string bundleIdentifier = application.bundleIdentifier();
    return std::find(kUntrackedBundleIdentifiers.begin(), kUntrackedBundleIdentifiers.end(), bundleIdentifier) ==
           kUntrackedBundleIdentifiers.end();
}

WFSProcessItemRef WFSWorkspaceObserver::processForRunningApplication(
    const std::shared_ptr<plat::ui::RunningApplication>& application) const
{
    // Looks up by the address of the running-application object, so items belong to application
    // instances, not bundle identifiers; a null application always misses.
    auto found = application ? processesByApplication_.find(application.get()) : processesByApplication_.end();
    return found == processesByApplication_.end() ? nullptr : found->second;
}

WFSProcessItemRef WFSWorkspaceObserver::ensureTrackingRunningApplication(
    const std::shared_ptr<plat::ui::RunningApplication>& application)
{
    if (!application)
        return nullptr;
    if (auto existing = processForRunningApplication(application))
        return existing;
    // The workspace is checked only after the cached lookup, so an item already made is returned
    // even while the workspace is going away.
    auto workspace = workspace_.lock();
    // A late notification of an application that already ended starts nothing.
    if (!workspace || !shouldTrackRunningApplication(*application) || application->isTerminated())
        return nullptr;

    auto process = WFSProcessItem::create(application);
    process->setStateManager(WFSProcessStateManager::create(workspace, process));
    auto observer = process->observer();
    // The item joins the list between the two launch calls: processes() lists it at
    // processDidLaunch but not at processWillLaunch.
    observer->processWillLaunch();
    addProcess(process);
    observer->processDidLaunch();
    workspace->dockProcess()->setNeedsUpdateDockItems(true);
    return process;
}

void WFSWorkspaceObserver::addProcess(const WFSProcessItemRef& process)
{
    const bool sortsInLaunchOrder = sortProcesses_;
    const bool sorted = processesSorted_;
    processes_.edit([&](std::vector<WFSProcessItemRef>& list) {
        auto launchedEarlier = [](const WFSProcessItemRef& a, const WFSProcessItemRef& b) {
            return a->runningApplication()->launchDate() < b->runningApplication()->launchDate();
        };
        // Worked example for a scan of applications launched at times 3, 1, 2: the first call
        // appends and sorts [3] and sets processesSorted_, the second inserts at the upper bound
        // of 1 giving [1,3], and the third gives [1,2,3]. upper_bound puts a new item after equal
        // dates, so ties keep arrival order.
        if (sortsInLaunchOrder && sorted) {
            // The list is in launch order already: the new item goes after those launched no later.
            list.insert(std::upper_bound(list.begin(), list.end(), process, launchedEarlier), process);
            return;
        }
        // Outside a scan items are simply appended. On the first insertion of a scan the stable
        // sort also orders any items added before the scan.
        list.push_back(process);
        if (sortsInLaunchOrder)
            std::stable_sort(list.begin(), list.end(), launchedEarlier);
    });
    if (sortsInLaunchOrder)
        processesSorted_ = true;
    // The map is updated outside the atomic edit; only the list is meant for readers on other
    // threads.
    processesByApplication_[process->runningApplication().get()] = process;
}

void WFSWorkspaceObserver::stopTrackingProcessItem(const WFSProcessItemRef& process)
{
    // Ignores an item that is not the one mapped for its application, such as one already removed,
    // so the terminate callbacks run once per item.
    if (!process || processForRunningApplication(process->runningApplication()) != process)
        return;
    auto observer = process->observer();
    // Removal sits between will-terminate and did-terminate, mirroring how the launch calls
    // bracket addProcess.
    observer->processWillTerminate();
    processes_.edit([&](std::vector<WFSProcessItemRef>& list) { std::erase(list, process); });
    processesByApplication_.erase(process->runningApplication().get());
    observer->processDidTerminate();
    if (auto workspace = workspace_.lock())
        workspace->dockProcess()->setNeedsUpdateDockItems(true);
}

void WFSWorkspaceObserver::registerObservers()
{
    // Handlers hold only a weak reference, so the subscriptions do not keep the observer alive; a
    // handler that fires after the observer is gone does nothing.
    std::weak_ptr<WFSWorkspaceObserver> weakSelf = weak_from_this();
    auto& context = plat::Context::current();
    // Screen-parameter changes come from the context's default centre; every other subscription is
    // on the workspace notification centre.
    observations_.push_back(context.defaultCenter().addObserver(
        plat::ui::ApplicationDidChangeScreenParametersNotification, nullptr, [weakSelf](const plat::Notification&) {
            if (auto self = weakSelf.lock())
                self->screenParametersDidChange();
        }));
    auto& center = WFSWorkspace::notificationCenter();
    observations_.push_back(center.addObserver(WFSWorkspaceDidChangeRulesNotification, nullptr,
                                               [weakSelf](const plat::Notification&) {
                                                   if (auto self = weakSelf.lock())
                                                       self->rulesDidChange();
                                               }));
    observations_.push_back(center.addObserver(plat::ws::WorkspaceActiveSpaceDidChangeNotification, nullptr,
                                               [weakSelf](const plat::Notification&) {
                                                   if (auto self = weakSelf.lock())
                                                       self->activeSpaceDidChange();
                                               }));
    observeApplication(plat::ui::WorkspaceDidLaunchApplicationNotification,
                       &WFSWorkspaceObserver::workspaceDidLaunchApplicationNotification);
    observeApplication(plat::ui::WorkspaceDidTerminateApplicationNotification,
                       &WFSWorkspaceObserver::workspaceDidTerminateApplicationNotification);
    observeApplication(plat::ui::WorkspaceDidHideApplicationNotification,
                       &WFSWorkspaceObserver::workspaceDidHideApplicationNotification);
    observeApplication(plat::ui::WorkspaceDidUnhideApplicationNotification,
                       &WFSWorkspaceObserver::workspaceDidUnhideApplicationNotification);
    observeApplication(plat::ui::WorkspaceDidActivateApplicationNotification,
                       &WFSWorkspaceObserver::workspaceDidActivateApplicationNotification);
}

// Routes one notification name to a member-function handler, which is called on the locked
// observer.
void WFSWorkspaceObserver::observeApplication(const char* name,
                                              void (WFSWorkspaceObserver::*handler)(const plat::Notification&))
{
    std::weak_ptr<WFSWorkspaceObserver> weakSelf = weak_from_this();
    observations_.push_back(
        WFSWorkspace::notificationCenter().addObserver(name, nullptr, [weakSelf, handler](const plat::Notification& note) {
            if (auto self = weakSelf.lock())
                ((*self).*handler)(note);
        }));
}

void WFSWorkspaceObserver::screenParametersDidChange()
{
    auto workspace = workspace_.lock();
    if (!workspace)
        return;
    // Records when the change happened, then flags window frames to be constrained and recomputes
    // the space groups.
    workspace->setLastScreenParametersUpdateTime(plat::Context::current().clock().absoluteTime());
    workspace->setNeedsConstrainWindowFrames(true);
    workspace->spaceGroupsList()->updateGroups();
}

void WFSWorkspaceObserver::rulesDidChange()
{
    // Iterates the snapshot returned by processes(), so a handler that adds or removes items does
    // not disturb the loop.
    for (const auto& process : processes())
        process->observer()->rulesDidChange();
}

void WFSWorkspaceObserver::activeSpaceDidChange()
{
    for (const auto& process : processes())
        process->observer()->spaceDidChange();
    if (auto workspace = workspace_.lock())
        workspace->spaceGroupsList()->updateGroups();
}

void WFSWorkspaceObserver::workspaceDidLaunchApplicationNotification(const plat::Notification& notification)
{
    ensureTrackingRunningApplication(applicationOf(notification));
}

void WFSWorkspaceObserver::workspaceDidTerminateApplicationNotification(const plat::Notification& notification)
{
    auto application = applicationOf(notification);
    // Only looks the item up: a termination for an application never tracked creates no item.
    if (auto process = processForRunningApplication(application))
        stopTrackingProcessItem(process);
}

void WFSWorkspaceObserver::workspaceDidHideApplicationNotification(const plat::Notification& notification)
{
    // Hide, unhide and activation first ensure an item, so an application the scan missed is
    // tracked before its observer hears of the change. Ignored or ended applications get nothing.
    if (auto process = ensureTrackingRunningApplication(applicationOf(notification)))
        process->observer()->processDidHide();
}

void WFSWorkspaceObserver::workspaceDidUnhideApplicationNotification(const plat::Notification& notification)
{
    if (auto process = ensureTrackingRunningApplication(applicationOf(notification)))
        process->observer()->processDidUnhide();
}

void WFSWorkspaceObserver::workspaceDidActivateApplicationNotification(const plat::Notification& notification)
{
    if (auto process = ensureTrackingRunningApplication(applicationOf(notification)))
        process->observer()->processDidBecomeActive();
}

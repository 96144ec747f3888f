/*
 * Creates the workspace once per context, wires its lists, observer, Dock reader and rules manager
 * to it, and routes its settings and notifications. Frame-constraining settings pass through to
 * the shared frame constrainer, and a constrain request fans out over the followed applications'
 * tracked tab groups. Item notifications posted off the main queue are re-posted there, while
 * group notifications post on the calling thread.
 */
#include "Workspace/Items/WFSWorkspace.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSDockProcess.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspaceObserver.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

std::shared_ptr<WFSWorkspace> WFSWorkspace::sharedWorkspace()
{
    // setUp runs only after make_shared, since handing out weak references through
    // shared_from_this needs the object already owned by a shared pointer.
    return plat::Context::current().singleton<WFSWorkspace>([] {
        auto workspace = std::make_shared<WFSWorkspace>();
        workspace->setUp();
        return workspace;
    });
}

plat::NotificationCenter& WFSWorkspace::notificationCenter()
{
    return plat::Context::current().workspaceCenter();
}

WFSWorkspace::WFSWorkspace() = default;
WFSWorkspace::~WFSWorkspace() = default;

void WFSWorkspace::setUp()
{
    alternativeSwitching_.store(false);
    showApplicationsWithNoWindows_.store(true);
    // The workspace holds its parts strongly and gives each only a weak reference, so no ownership
    // cycle forms.
    std::weak_ptr<WFSWorkspace> self = shared_from_this();
    customGroupsList_ = std::make_shared<WFSCustomGroupsList>(self);
    spaceGroupsList_ = std::make_shared<WFSSpaceGroupsList>(self);
    recentItemsList_ = std::make_shared<WFSRecentItemsList>(self);
    observer_ = WFSWorkspaceObserver::create(self);
    dockProcess_ = WFSDockProcess::create(self);
    rulesManager_ = WFSWorkspaceRulesManager::create(self);
    frameConstrainer_ = WFSFrameConstrainer::shared();
    frameConstrainer_->setLastScreenParametersUpdateTime(0);
}

std::vector<WFSProcessItemRef> WFSWorkspace::processes() const
{
    // Empty until setUp has created the observer.
    return observer_ ? observer_->processes() : std::vector<WFSProcessItemRef>{};
}

void WFSWorkspace::setShowApplicationsWithNoWindows(bool show)
{
    showApplicationsWithNoWindows_.store(show);
    // Relies on setUp having created the custom groups list.
    customGroupsList_->setShowProcessItems(show);
}

bool WFSWorkspace::enableConstrainWindowFrames() const
{
    return frameConstrainer_->isEnabled();
}

void WFSWorkspace::setEnableConstrainWindowFrames(bool enable)
{
    // Enabling comes first because setNeedsConstrainWindowFrames returns early while constraining
    // is off.
    frameConstrainer_->setEnabled(enable);
    if (enable)
        setNeedsConstrainWindowFrames(true);
}

bool WFSWorkspace::hasAvailableRectForScreen() const
{
    return frameConstrainer_->hasAvailableRectForScreen();
}

void WFSWorkspace::setAvailableRectForScreen(WFSFrameConstrainer::AvailableRectFunction function)
{
    frameConstrainer_->setAvailableRectForScreen(std::move(function));
}

double WFSWorkspace::lastScreenParametersUpdateTime() const
{
    return frameConstrainer_->lastScreenParametersUpdateTime();
}

void WFSWorkspace::setLastScreenParametersUpdateTime(double time)
{
    frameConstrainer_->setLastScreenParametersUpdateTime(time);
}

void WFSWorkspace::setNeedsConstrainWindowFrames(bool needs)
{
    if (!needs || !enableConstrainWindowFrames())
        return;
    for (const auto& process : processes()) {
        for (const auto& group : process->windowTabGroupItems()) {
            // Untracked groups, and groups with no live active window, are skipped; the other
            // windows of a group are not asked.
            if (!group->isTracked())
                continue;
            if (auto window = group->activeWindowItem())
                window->setNeedsConstrainFrame(true);
        }
    }
}

std::string WFSWorkspace::groupsWindowlessProcessesDisplay() const
{
    return showApplicationsWithNoWindows() ? WFItemDisplayInSeparateGroup : WFItemDisplayHidden;
}

bool WFSWorkspace::activeProcessIsBeingTracked() const
{
    auto active = recentItemsList_->activeProcess();
    // With no active process this answers YES.
    return !active || !rulesManager_->shouldExcludeProcess(*active);
}

void WFSWorkspace::postNotificationName(const std::string& name, const WFSItemRef& item)
{
    plat::UserInfo userInfo;
    // A null item posts with no item key rather than a null entry.
    if (item)
        userInfo[WFSItemKey] = item;
    if (plat::RunLoop::isMainQueue()) {
        notificationCenter().post(name, shared_from_this(), std::move(userInfo));
        return;
    }
    // Off the main queue the post is deferred to the main run loop; the weak capture means a
    // workspace destroyed before then posts nothing.
    plat::RunLoop::main().post([weakSelf = weak_from_this(), name, userInfo = std::move(userInfo)]() mutable {
        if (auto self = weakSelf.lock())
            notificationCenter().post(name, self, std::move(userInfo));
    });
}

void WFSWorkspace::postNotificationName(const std::string& name, const std::shared_ptr<WFSGroup>& group)
{
    // Unlike the item overload, this posts on the calling thread, and the group key is set even
    // when the group is null.
    notificationCenter().post(name, shared_from_this(), {{WFSGroupKey, group}});
}

#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/RunningApplication.h"
#include "Workspace/Items/WFSAtomicValue.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <memory>
#include <unordered_map>
#include <vector>

class WFSWorkspace;

// Keeps one application item, with its state manager and observer, for every
// running application the system follows, and turns the workspace's
// notifications (launch, termination, hide, unhide, activation, active space,
// display change) and rules changes into calls on the per-application observers.
// Main thread; `processes` may be read anywhere.
class WFSWorkspaceObserver : public std::enable_shared_from_this<WFSWorkspaceObserver> {
public:
    // Follows every running application one main-queue turn later, then subscribes.
    static std::shared_ptr<WFSWorkspaceObserver> create(std::weak_ptr<WFSWorkspace> workspace);

    std::shared_ptr<WFSWorkspace> workspace() const { return workspace_.lock(); }
    // Found at start: by launch date, earliest first; later ones: in arrival order.
    std::vector<WFSProcessItemRef> processes() const { return processes_.load(); }

    void ensureTrackingRunningApplications();
    // The application's item, made when needed; nothing for an application not followed.
    WFSProcessItemRef ensureTrackingRunningApplication(const std::shared_ptr<plat::ui::RunningApplication>& application);
    static bool shouldTrackRunningApplication(const plat::ui::RunningApplication& application);
    WFSProcessItemRef processForRunningApplication(const std::shared_ptr<plat::ui::RunningApplication>& application) const;
    // Ends the item's tracking; an item not in the list is ignored.
    void stopTrackingProcessItem(const WFSProcessItemRef& process);
    void registerObservers();

    explicit WFSWorkspaceObserver(std::weak_ptr<WFSWorkspace> workspace) : workspace_(std::move(workspace)) {}

private:
    void addProcess(const WFSProcessItemRef& process);
    void screenParametersDidChange();
    void rulesDidChange();
    void activeSpaceDidChange();
    void observeApplication(const char* name, void (WFSWorkspaceObserver::*handler)(const plat::Notification&));
    void workspaceDidLaunchApplicationNotification(const plat::Notification& notification);
    void workspaceDidTerminateApplicationNotification(const plat::Notification& notification);
    void workspaceDidHideApplicationNotification(const plat::Notification& notification);
    void workspaceDidUnhideApplicationNotification(const plat::Notification& notification);
    void workspaceDidActivateApplicationNotification(const plat::Notification& notification);

    std::weak_ptr<WFSWorkspace> workspace_;
    WFSAtomicArray<WFSProcessItem> processes_;
    // The items of `processes_` by running application, so a notification finds its
    // item without a search of every application.
    std::unordered_map<const plat::ui::RunningApplication*, WFSProcessItemRef> processesByApplication_;
    bool sortProcesses_ = false;
    // Set once the initial scan has sorted the list: later scan insertions keep it sorted.
    bool processesSorted_ = false;
    std::vector<plat::ObserverToken> observations_; // both centres; ended when destroyed
};

#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Workspace/Items/WFSAtomicValue.h"
#include "Workspace/Items/WFSFrameConstrainer.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFSCustomGroupsList;
class WFSDockProcess;
class WFSRecentItemsList;
class WFSSpaceGroupsList;
class WFSWorkspaceObserver;
class WFSWorkspaceRulesManager;

// The root of the workspace model, one per application context: it owns the
// groups lists, the observer that follows running applications, the Dock reader
// and the rules manager; holds the workspace settings the settings store pushes;
// and is the notifier every part of the model announces its changes through.
// Used on the main thread, except `postNotificationName` and the two switching
// flags, which applications' queues read.
class WFSWorkspace : public WFSWorkspaceNotifier, public std::enable_shared_from_this<WFSWorkspace> {
public:
    // The instance of the current context, made on first use.
    static std::shared_ptr<WFSWorkspace> sharedWorkspace();
    // The workspace's own notification centre (never the default centre): every
    // model notification travels on it. Needs no workspace instance.
    static plat::NotificationCenter& notificationCenter();

    ~WFSWorkspace() override;

    std::shared_ptr<WFSCustomGroupsList> customGroupsList() const { return customGroupsList_; }
    std::shared_ptr<WFSSpaceGroupsList> spaceGroupsList() const { return spaceGroupsList_; }
    std::shared_ptr<WFSRecentItemsList> recentItemsList() const { return recentItemsList_; }
    std::shared_ptr<WFSWorkspaceObserver> observer() const { return observer_; }
    std::shared_ptr<WFSDockProcess> dockProcess() const { return dockProcess_; }
    std::shared_ptr<WFSWorkspaceRulesManager> rulesManager() const { return rulesManager_; }

    // The followed applications, in the workspace observer's order.
    std::vector<WFSProcessItemRef> processes() const;

    // Settings.
    std::optional<std::string> grouping() const { return grouping_.load(); }
    void setGrouping(std::optional<std::string> grouping) { grouping_.store(std::move(grouping)); }
    bool showApplicationsWithNoWindows() const { return showApplicationsWithNoWindows_.load(); }
    // Also offers every application item to the custom groups list again.
    void setShowApplicationsWithNoWindows(bool show);
    bool pressDockIconWhenActivatingApplication() const { return pressDockIcon_.load(); }
    void setPressDockIconWhenActivatingApplication(bool press) { pressDockIcon_.store(press); }
    bool enableFastSpaceSwitching() const { return fastSpaceSwitching_.load(); }
    void setEnableFastSpaceSwitching(bool enable) { fastSpaceSwitching_.store(enable); }
    bool enableAlternativeSwitchingMethod() const { return alternativeSwitching_.load(); }
    void setEnableAlternativeSwitchingMethod(bool enable) { alternativeSwitching_.store(enable); }

    // Frame constraining: the settings live in the frame constrainer, which acts on them.
    bool enableConstrainWindowFrames() const;
    // Turning it on asks every tracked window to be checked.
    void setEnableConstrainWindowFrames(bool enable);
    bool hasAvailableRectForScreen() const;
    void setAvailableRectForScreen(WFSFrameConstrainer::AvailableRectFunction function);
    double lastScreenParametersUpdateTime() const;
    void setLastScreenParametersUpdateTime(double time);
    // Stores nothing: with YES while constraining is on, asks the active window of
    // every tracked tab group of every followed application for a check.
    void setNeedsConstrainWindowFrames(bool needs);

    // Queries.
    // The display of applications without windows in the grouped outline modes.
    std::string groupsWindowlessProcessesDisplay() const;
    // NO only when the rules exclude the application activated last.
    bool activeProcessIsBeingTracked() const;

    // Notifier.
    using WFSWorkspaceNotifier::postNotificationName;
    void postNotificationName(const std::string& name, const WFSItemRef& item) override;
    void postNotificationName(const std::string& name, const std::shared_ptr<WFSGroup>& group) override;

    // Made only through `sharedWorkspace` (public for make_shared).
    WFSWorkspace();

private:
    void setUp();

    std::shared_ptr<WFSCustomGroupsList> customGroupsList_;
    std::shared_ptr<WFSSpaceGroupsList> spaceGroupsList_;
    std::shared_ptr<WFSRecentItemsList> recentItemsList_;
    std::shared_ptr<WFSWorkspaceObserver> observer_;
    std::shared_ptr<WFSDockProcess> dockProcess_;
    std::shared_ptr<WFSWorkspaceRulesManager> rulesManager_;
    std::shared_ptr<WFSFrameConstrainer> frameConstrainer_;

    plat::LockedValue<std::optional<std::string>> grouping_;
    std::atomic<bool> showApplicationsWithNoWindows_{true};
    std::atomic<bool> pressDockIcon_{false};
    std::atomic<bool> fastSpaceSwitching_{false};
    std::atomic<bool> alternativeSwitching_{false};
};

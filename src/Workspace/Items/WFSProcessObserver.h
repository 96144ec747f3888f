#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Workspace/Base/WAXApplicationElement.h"
#include "Workspace/Base/WAXObserver.h"
#include "Workspace/Items/WFSAtomicValue.h"

#include <memory>
#include <string>

class WFSProcessItem;
class WFSProcessStateManager;
class WFSWorkspace;

// Follows one running application for the workspace observer and reports what it
// learns to the application's state manager. The base behaviour is shared by the
// program's own observer and the observer of other applications. The application
// item owns its observer; the observer's links back are weak. Main thread.
class WFSProcessObserver : public std::enable_shared_from_this<WFSProcessObserver> {
public:
    virtual ~WFSProcessObserver();
    WFSProcessObserver(const WFSProcessObserver&) = delete;
    WFSProcessObserver& operator=(const WFSProcessObserver&) = delete;

    std::shared_ptr<WFSProcessItem> process() const { return process_.load().lock(); }
    void setProcess(const std::shared_ptr<WFSProcessItem>& process) { process_.store(process); }
    std::shared_ptr<WFSProcessStateManager> stateManager() const { return stateManager_.load().lock(); }
    void setStateManager(const std::shared_ptr<WFSProcessStateManager>& manager) { stateManager_.store(manager); }
    // Set by the observer of other applications.
    std::shared_ptr<WAXApplicationElement> applicationElement() const { return applicationElement_.load(); }
    std::shared_ptr<WAXObserver> observer() const { return observer_.load(); }

    // Observes the running application's activation policy and termination.
    virtual void startObservingRunningApplication();
    // Ends both observations; nothing when they are not active.
    virtual void stopObservingRunningApplication();
    // The running application's `key` ("activationPolicy", "isTerminated") changed.
    virtual void observeValueForKey(const std::string& key);
    virtual void ensureTrackingWindows() {}
    virtual void processWillLaunch() {}
    virtual void processDidLaunch();
    virtual void processWillTerminate();
    virtual void processDidTerminate() {}
    virtual void processDidBecomeActive();
    virtual void processDidHide();
    virtual void processDidUnhide();
    virtual void spaceDidChange();
    virtual void rulesDidChange();

protected:
    WFSProcessObserver() = default;
    std::shared_ptr<WFSWorkspace> workspace() const;
    void setApplicationElement(std::shared_ptr<WAXApplicationElement> element) { applicationElement_.store(std::move(element)); }
    void setObserver(std::shared_ptr<WAXObserver> observer) { observer_.store(std::move(observer)); }

private:
    void postForEachTabGroup(const char* name);

    plat::LockedValue<std::weak_ptr<WFSProcessItem>> process_;
    plat::LockedValue<std::weak_ptr<WFSProcessStateManager>> stateManager_;
    plat::LockedValue<std::shared_ptr<WAXApplicationElement>> applicationElement_;
    plat::LockedValue<std::shared_ptr<WAXObserver>> observer_;
    plat::ObserverToken activationPolicyObservation_;
    plat::ObserverToken terminationObservation_;
};

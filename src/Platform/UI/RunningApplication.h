#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/WindowServer/WindowServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::ui {

enum class ApplicationActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

// Posted on the workspace centre, on the main queue, with the application under
// `WorkspaceApplicationKey` (a std::shared_ptr<RunningApplication>).
inline constexpr char WorkspaceDidLaunchApplicationNotification[] = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr char WorkspaceDidTerminateApplicationNotification[] = "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr char WorkspaceDidHideApplicationNotification[] = "NSWorkspaceDidHideApplicationNotification";
inline constexpr char WorkspaceDidUnhideApplicationNotification[] = "NSWorkspaceDidUnhideApplicationNotification";
inline constexpr char WorkspaceDidActivateApplicationNotification[] = "NSWorkspaceDidActivateApplicationNotification";
inline constexpr char WorkspaceDidDeactivateApplicationNotification[] =
    "NSWorkspaceDidDeactivateApplicationNotification";
inline constexpr char WorkspaceApplicationKey[] = "NSWorkspaceApplicationKey";
// Posted on the workspace centre, on the main queue, with no object, when the computer wakes.
inline constexpr char WorkspaceDidWakeNotification[] = "NSWorkspaceDidWakeNotification";

// The observable properties of a running application.
inline constexpr char RunningApplicationActivationPolicyKey[] = "activationPolicy";
inline constexpr char RunningApplicationIsTerminatedKey[] = "isTerminated";

// The process manager's handle of a process, as the space functions also name it.
using ProcessSerialNumber = ws::ProcessSerialNumber;

// One running application as the workspace sees it. The service hands out one
// object per process, so two handles of the same application are the same object.
// Every query answers the application's current state; a terminated application
// keeps answering its last values and refuses every request.
class RunningApplication {
public:
    virtual ~RunningApplication() = default;

    virtual int processIdentifier() const = 0;
    virtual std::string bundleIdentifier() const = 0;
    virtual std::string localizedName() const = 0;
    virtual std::string bundleURL() const = 0; // empty without a bundle
    virtual double launchDate() const = 0;     // absolute time
    virtual ApplicationActivationPolicy activationPolicy() const = 0;
    virtual bool isActive() const = 0;
    virtual bool isHidden() const = 0;
    virtual bool isTerminated() const = 0;
    // The name of its icon (NamedImages): its own, or the platform's generic
    // application icon (kImageNameGenericApplicationIcon) when it has none.
    virtual std::string icon() const = 0;

    // Requests; each answers whether the application accepted it.
    virtual bool terminate() = 0;
    virtual bool hide() = 0;
    virtual bool unhide() = 0;
    virtual bool activate() = 0;

    // Observation of one property by key ("activationPolicy", "isTerminated"): the
    // handler runs on the main queue after the value changed. Resetting the token ends it.
    [[nodiscard]] ObserverToken addObserverForKey(const std::string& key, std::function<void()> handler);
    // Tells the property's observers that its value changed; called by whatever backs
    // the application, on the main queue.
    void didChangeValueForKey(const std::string& key) const;

private:
    NotificationCenter observers_;
};

// The running applications of the desktop and the process manager's calls.
class RunningApplicationService {
public:
    virtual ~RunningApplicationService() = default;

    // The service registered in the current context; nullptr without one.
    static std::shared_ptr<RunningApplicationService> shared();

    // In launch order; terminated applications are left out.
    virtual std::vector<std::shared_ptr<RunningApplication>> runningApplications() = 0;
    virtual std::shared_ptr<RunningApplication> runningApplicationWithProcessIdentifier(int pid) = 0;
    // The program itself; nullptr when the desktop does not know it.
    virtual std::shared_ptr<RunningApplication> currentApplication() = 0;

    // An entry of the bundle's information dictionary at `bundleURL`; nothing when
    // no bundle can be opened there or the entry is missing.
    virtual std::optional<std::string> bundleInfoString(const std::string& bundleURL, const std::string& key) = 0;

    virtual std::optional<ProcessSerialNumber> processForPID(int pid) = 0;
    // Brings the process to the front; with `frontWindowOnly` only its frontmost window is raised.
    virtual bool setFrontProcess(const ProcessSerialNumber& process, bool frontWindowOnly) = 0;
};

} // namespace plat::ui

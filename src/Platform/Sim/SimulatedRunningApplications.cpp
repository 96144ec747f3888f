/*
 * Exposes the simulated desktop's processes through the platform's running-application interface.
 * Each wrapper reads every property from the desktop by pid at the moment it is asked and caches
 * nothing. The service hands out one wrapper per pid, made on first request under a mutex and kept
 * from then on. Process serial numbers carry the pid in their low word with a zero high word, and
 * setFrontProcess reads that word back.
 */
#include "Platform/Sim/SimulatedRunningApplications.h"

#include "Platform/Sim/SimulatedIcons.h"

namespace plat::sim {

namespace {

class SimulatedRunningApplication final : public ui::RunningApplication {
public:
    SimulatedRunningApplication(std::shared_ptr<Desktop> desktop, ax::Pid pid) : desktop_(std::move(desktop)), pid_(pid) {}

    int processIdentifier() const override { return pid_; }
    std::string bundleIdentifier() const override { return field(&ApplicationInfo::bundleIdentifier); }
    std::string localizedName() const override { return field(&ApplicationInfo::localizedName); }
    std::string bundleURL() const override { return field(&ApplicationInfo::bundleUrl); }
    double launchDate() const override { return field(&ApplicationInfo::launchDate); }
    ui::ApplicationActivationPolicy activationPolicy() const override
    {
        return static_cast<ui::ApplicationActivationPolicy>(field(&ApplicationInfo::activationPolicy));
    }
    bool isActive() const override { return field(&ApplicationInfo::active); }
    bool isHidden() const override { return field(&ApplicationInfo::hidden); }
    // An application the desktop no longer knows has terminated.
    bool isTerminated() const override { return field(&ApplicationInfo::terminated, true); }
    std::string icon() const override { return applicationIconName(field(&ApplicationInfo::icon)); }

    bool terminate() override { return request([&] { desktop_->quit(pid_); }); }
    bool hide() override { return request([&] { desktop_->hide(pid_); }); }
    bool unhide() override { return request([&] { desktop_->unhide(pid_); }); }
    bool activate() override { return request([&] { desktop_->activate(pid_); }); }

private:
    // Hands `absent` to the desktop as the answer for a pid it no longer knows; isTerminated
    // passes true for that case.
    template <class Field> Field field(Field ApplicationInfo::*member, Field absent = Field{}) const
    {
        return desktop_->applicationField(pid_, member, absent);
    }
    // Refuses with false once the application is terminated; otherwise reports true without
    // learning whether the desktop acted.
    template <class Action> bool request(Action&& action)
    {
        if (isTerminated())
            return false;
        action();
        return true;
    }

    std::shared_ptr<Desktop> desktop_;
    ax::Pid pid_;
};

} // namespace

std::vector<std::shared_ptr<ui::RunningApplication>> SimulatedRunningApplications::runningApplications()
{
    std::vector<std::shared_ptr<ui::RunningApplication>> result;
    for (ax::Pid pid : desktop_->runningProcesses())
        result.push_back(runningApplicationWithProcessIdentifier(pid));
    return result;
}

std::shared_ptr<ui::RunningApplication> SimulatedRunningApplications::runningApplicationWithProcessIdentifier(int pid)
{
    // A pid field that reads false is taken to mean no such application, and nothing is put in the
    // cache.
    if (!desktop_->applicationField(pid, &ApplicationInfo::pid))
        return nullptr;
    std::lock_guard lock(mutex_);
    // operator[] inserts an empty slot the first time a pid is seen; the slot is filled once and
    // never removed, so every caller asking for this pid shares one object.
    auto& application = applications_[pid];
    if (!application)
        application = std::make_shared<SimulatedRunningApplication>(desktop_, pid);
    return application;
}

std::shared_ptr<ui::RunningApplication> SimulatedRunningApplications::currentApplication()
{
    std::optional<ax::Pid> pid = desktop_->currentProcess();
    return pid ? runningApplicationWithProcessIdentifier(*pid) : nullptr;
}

std::optional<std::string> SimulatedRunningApplications::bundleInfoString(const std::string& bundleURL,
                                                                          const std::string& key)
{
    if (bundleURL.empty())
        return std::nullopt;
    // Only the first application with this bundle URL is consulted: a key missing there answers
    // nullopt without looking at later applications.
    for (const ApplicationInfo& info : desktop_->applications()) {
        if (info.bundleUrl != bundleURL)
            continue;
        auto found = info.bundleInfo.find(key);
        if (found == info.bundleInfo.end())
            return std::nullopt;
        return found->second;
    }
    return std::nullopt;
}

std::optional<ui::ProcessSerialNumber> SimulatedRunningApplications::processForPID(int pid)
{
    if (!desktop_->applicationField(pid, &ApplicationInfo::pid))
        return std::nullopt;
    // For example, pid 4321 gives {0, 4321}; setFrontProcess reads lowLongOfPSN back as the pid.
    return ui::ProcessSerialNumber{0, static_cast<std::uint32_t>(pid)};
}

bool SimulatedRunningApplications::setFrontProcess(const ui::ProcessSerialNumber& process, bool /*frontWindowOnly*/)
{
    // The simulated desktop raises only an application's front window in any case.
    auto pid = static_cast<ax::Pid>(process.lowLongOfPSN);
    // A process with no record, or one marked terminated, isn't brought forward.
    auto info = desktop_->application(pid);
    if (!info || info->terminated)
        return false;
    desktop_->setFrontProcess(pid);
    return true;
}

} // namespace plat::sim

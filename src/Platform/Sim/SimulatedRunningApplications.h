#pragma once

#include "Platform/Sim/Desktop.h"
#include "Platform/UI/RunningApplication.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat::sim {

// The running applications of a simulated desktop. One object per process, kept
// after termination so that holders still compare equal and read the last state.
class SimulatedRunningApplications final : public ui::RunningApplicationService {
public:
    explicit SimulatedRunningApplications(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    std::vector<std::shared_ptr<ui::RunningApplication>> runningApplications() override;
    std::shared_ptr<ui::RunningApplication> runningApplicationWithProcessIdentifier(int pid) override;
    std::shared_ptr<ui::RunningApplication> currentApplication() override;
    std::optional<std::string> bundleInfoString(const std::string& bundleURL, const std::string& key) override;
    std::optional<ui::ProcessSerialNumber> processForPID(int pid) override;
    bool setFrontProcess(const ui::ProcessSerialNumber& process, bool frontWindowOnly) override;

private:
    std::shared_ptr<Desktop> desktop_;
    std::mutex mutex_;
    std::unordered_map<int, std::shared_ptr<ui::RunningApplication>> applications_;
};

} // namespace plat::sim

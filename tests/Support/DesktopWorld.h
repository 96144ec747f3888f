#pragma once

#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedAccessibility.h"
#include "Platform/Sim/SimulatedWindowServer.h"
#include "Support/SimulatedWorld.h"

#include <memory>

namespace wftest {

// A simulated world with a desktop registered as its platform services: the
// accessibility interface and the window server of the context answer from `desktop()`.
class DesktopWorld : public SimulatedWorld {
public:
    DesktopWorld();

    plat::sim::Desktop& desktop() { return *desktop_; }
    const std::shared_ptr<plat::sim::Desktop>& sharedDesktop() const { return desktop_; }
    // Launches Wayfold as the desktop's current process and connects the program's
    // windows and activation to the desktop; answers its process.
    plat::ax::Pid runProgramOnDesktop();

private:
    std::shared_ptr<plat::sim::Desktop> desktop_;
};

// Base fixture for tests that drive the simulated desktop.
class DesktopTest : public ::testing::Test {
protected:
    DesktopWorld world;
};

} // namespace wftest

#pragma once

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedAccessibility.h"
#include "Platform/Sim/SimulatedRunningApplications.h"
#include "Platform/Sim/SimulatedWindowServer.h"
#include "Support/TemporaryHome.h"

#include <memory>

namespace wftest {

// A world on real threads (for the thread stress tests) with a simulated desktop
// registered as the context's accessibility interface, running applications and
// window server.
class ThreadedDesktopWorld {
public:
    ThreadedDesktopWorld()
    {
        context_.setService<plat::sim::Desktop>(desktop_);
        context_.setService<plat::ax::Interface>(std::make_shared<plat::sim::SimulatedAccessibility>(desktop_));
        context_.setService<plat::ui::RunningApplicationService>(
            std::make_shared<plat::sim::SimulatedRunningApplications>(desktop_));
        context_.setService<plat::ws::Interface>(std::make_shared<plat::sim::SimulatedWindowServer>(desktop_));
    }

    const std::shared_ptr<plat::sim::Desktop>& desktop() const { return desktop_; }
    plat::RunLoop& runLoop() { return context_.mainRunLoop(); }

private:
    TemporaryHome home_;
    plat::Context context_{std::make_unique<plat::ThreadedExecutor>()};
    std::shared_ptr<plat::sim::Desktop> desktop_ = std::make_shared<plat::sim::Desktop>();
};

} // namespace wftest

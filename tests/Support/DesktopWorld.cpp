/*
 * Builds a simulated world whose platform services answer from one shared desktop; launching the
 * program also routes its windows and activation through that desktop and returns the new process.
 */
#include "Support/DesktopWorld.h"

#include "Platform/Sim/DesktopServices.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"

namespace wftest {

DesktopWorld::DesktopWorld() : desktop_(std::make_shared<plat::sim::Desktop>())
{
    plat::sim::registerDesktopServices(context(), desktop_);
}

plat::ax::Pid DesktopWorld::runProgramOnDesktop()
{
    context().setService<plat::ui::DesktopConnection>(std::make_shared<plat::sim::SimulatedDesktopConnection>(desktop_));
    return plat::sim::launchProgram(*desktop_);
}

} // namespace wftest

#include "Support/DesktopWorld.h"

#include "Platform/Sim/DesktopServices.h"

namespace wftest {

DesktopWorld::DesktopWorld() : desktop_(std::make_shared<plat::sim::Desktop>())
{
    plat::sim::registerDesktopServices(context(), desktop_);
}

} // namespace wftest

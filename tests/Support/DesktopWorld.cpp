#include "Support/DesktopWorld.h"

#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedIcons.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedOpener.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/Sim/SimulatedRunningApplications.h"

namespace wftest {

DesktopWorld::DesktopWorld() : desktop_(std::make_shared<plat::sim::Desktop>())
{
    context().setService<plat::sim::Desktop>(desktop_);
    context().setService<plat::ax::Interface>(std::make_shared<plat::sim::SimulatedAccessibility>(desktop_));
    context().setService<plat::ui::RunningApplicationService>(
        std::make_shared<plat::sim::SimulatedRunningApplications>(desktop_));
    context().setService<plat::ws::Interface>(std::make_shared<plat::sim::SimulatedWindowServer>(desktop_));
    context().setService<plat::ui::MenuPresenter>(desktop_->menus());
    context().setService<plat::ui::AlertPresenter>(desktop_->alerts());
    context().setService<plat::ui::UrlOpener>(desktop_->opener());
    plat::ui::NamedImages::shared().setProvider(plat::sim::applicationIconImage);
}

} // namespace wftest

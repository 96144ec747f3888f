/*
 * Installs a desktop as a context's platform and starts the running program on it.
 * registerDesktopServices stores the desktop itself, adapters built around it, and devices taken
 * from it, so later lookups through the context reach this one desktop. Asking for the keyboard,
 * trackpad and secure input here builds the desktop's input devices if they do not exist yet.
 * launchProgram describes the program from its main bundle, launches it, makes it the current
 * process, and gives it a Dock icon only when a Dock is already running.
 */
#include "Platform/Sim/DesktopServices.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedAccessibility.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedIcons.h"
#include "Platform/Sim/SimulatedOpener.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedRunningApplications.h"
#include "Platform/Sim/SimulatedScreenBackdrop.h"
#include "Platform/Sim/SimulatedWindowServer.h"
#include "Platform/Sim/Trackpad.h"

namespace plat::sim {

void registerDesktopServices(Context& context, const std::shared_ptr<Desktop>& desktop)
{
    // Each adapter below is given the same desktop shared_ptr, so every adapter works on this one
    // desktop.
    context.setService<Desktop>(desktop);
    context.setService<ax::Interface>(std::make_shared<SimulatedAccessibility>(desktop));
    context.setService<ui::RunningApplicationService>(std::make_shared<SimulatedRunningApplications>(desktop));
    context.setService<ws::Interface>(std::make_shared<SimulatedWindowServer>(desktop));
    // Calling keyboard() builds all of the desktop's input devices on its first call; the trackpad
    // and secure input that follow come from that same set.
    context.setService<ev::Keyboard>(desktop->keyboard());
    context.setService<ev::Multitouch>(desktop->trackpad());
    context.setService<ev::SecureInput>(desktop->secureInput());
    context.setService<ui::MenuPresenter>(desktop->menus());
    context.setService<ui::AlertPresenter>(desktop->alerts());
    context.setService<ui::UrlOpener>(desktop->opener());
    context.setService<ui::ScreenBackdrop>(std::make_shared<SimulatedScreenBackdrop>(desktop));
    // The icon provider is set on the named-image registry the context's singleton returns; the
    // lambda is only the factory that builds the registry.
    context.singleton<ui::NamedImages>([] { return std::make_shared<ui::NamedImages>(); })
        ->setProvider(applicationIconImage);
}

ax::Pid launchProgram(Desktop& desktop)
{
    const BundleInfo& bundle = mainBundle();
    const ax::Pid program = desktop.launch({.bundleIdentifier = bundle.identifier,
                                            .localizedName = bundle.name,
                                            .bundleUrl = "file://" + mainBundlePath(),
                                            .icon = bundle.identifier});
    // The program becomes the current process before it gets its Dock icon; reopenLocked tells the
    // program about a press on that icon only when the pid matches the current process.
    desktop.setCurrentProcess(program);
    // A regular application shows in the Dock; pressing its icon reopens the program.
    if (desktop.dockProcess())
        desktop.addDockIcon({.application = program});
    // Only the running Dock is asked: addDockIcon calls launchDock itself, so calling it here
    // without a Dock would start one.
    return program;
}

} // namespace plat::sim

/*
 * Registers a simulated desktop connection and one shared event source on the current context,
 * then looks up the target window through the workspace's process items rather than the desktop.
 * It sets up a shown space that differs from the target's space, activates the target, and prints
 * the desktop state before and after, the activation's log lines and the desktop journal.
 * describeDesktopFront reads the simulated desktop directly, so it shows what the simulation
 * actually did, not what the workspace believes.
 */
#include "Demos/ActivationDemo.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Sim/DesktopServices.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

// Reports the last active application in the list, or "none" when no application is active. Each
// main window of that application appends its quoted title. Example: space 1 with an active
// application "A" whose main window is "X" gives: active space 1, in front: A — "X".
std::string describeDesktopFront(const plat::sim::Desktop& desktop)
{
    std::string front = "none";
    for (const auto& application : desktop.applications()) {
        if (!application.active)
            continue;
        front = application.localizedName;
        for (const auto& window : desktop.windows(application.pid))
            if (window.isMain)
                front += " — \"" + window.title + "\"";
    }
    return "active space " + std::to_string(desktop.activeSpace()) + ", in front: " + front;
}

namespace {

void printState(const plat::sim::Desktop& desktop, const std::string& when)
{
    std::printf("  %s: %s\n", when.c_str(), describeDesktopFront(desktop).c_str());
}

} // namespace

void runActivationDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop)
{
    plat::Context& context = plat::Context::current();
    // Both event services get the same SimulatedEvents object, so events and click targets come
    // from one source.
    context.setService<plat::ui::DesktopConnection>(std::make_shared<plat::sim::SimulatedDesktopConnection>(desktop));
    auto events = std::make_shared<plat::sim::SimulatedEvents>(desktop);
    context.setService<plat::ev::Interface>(events);
    context.setService<plat::ev::ClickTargetReceiver>(events);
    // The program is launched only when the desktop has no current process, so a desktop that
    // already has one keeps it.
    if (!desktop->currentProcess())
        plat::sim::launchProgram(*desktop);

    auto workspace = WFSWorkspace::sharedWorkspace();
    executor.advance(1.0); // the window observers list every application's windows
    std::shared_ptr<WFSWindowItem> target;
    // If several windows share the title, the last match wins.
    for (const auto& process : workspace->processes()) {
        if (process->title() != "Safari")
            continue;
        for (const auto& item : process->windows())
            if (item->title() == "Release Notes")
                target = item;
    }
    std::printf("\nActivating Safari's \"Release Notes\" on space 2, while Safari also has a window on the shown space:\n");
    if (!target) {
        std::printf("  (the scenario has no such window)\n");
        return;
    }
    // The target lies on space 2, so showing space 1 and activating another application sets up a
    // cross-space activation.
    desktop->switchToSpace(1);
    desktop->activate(desktop->pidForBundleIdentifier("com.apple.finder").value_or(0));
    // Pending work settles before the "before" state is printed.
    executor.runUntilIdle();
    printState(*desktop, "before");

    plat::ScopedLogCapture log;
    // The capture and the cleared journal both start here, so only entries caused by the
    // activation are printed.
    desktop->clearJournal();
    target->activate();
    // Gives the activation's scheduled steps one virtual second before the log and journal are
    // read.
    executor.advance(1.0);
    for (const auto& entry : log.sink().entries())
        if (entry.message.rfind("WindowActivateOperation | ", 0) == 0)
            std::printf("  log: %s\n", entry.message.c_str());
    printState(*desktop, "after");
    std::printf("  Journal of the activation:\n");
    for (const auto& entry : desktop->journal())
        std::printf("    %s\n", entry.describe().c_str());
}

/*
 * Shows a window activation on the simulated desktop. It registers a simulated desktop connection
 * and event services in the current context, makes sure the desktop has a current process, and
 * starts the workspace. It then builds window items for Safari's windows by hand and picks
 * "Release Notes". Before activating that window, it shows space 1 and brings Finder to the front.
 * It advances the executor one second, then prints the activation's log lines, the state before
 * and after, and the desktop's journal.
 */
#include "Application/ActivationDemo.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSActivateWindowOperation.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

// The window items of an application, made as the window observers will make them.
std::vector<std::shared_ptr<WFSOtherProcessWindowItem>> addWindowItems(plat::sim::Desktop& desktop,
                                                                       const WFSProcessItemRef& process)
{
    // For each window, the item gets its activate operation, number, title and frame before the
    // state manager learns of it; main windows are also marked active.
    std::vector<std::shared_ptr<WFSOtherProcessWindowItem>> items;
    auto manager = process->stateManager();
    for (const auto& info : desktop.windows(process->processIdentifier())) {
        auto element = std::make_shared<WAXWindowElement>(desktop.elementRef(info.element));
        auto item = WFSOtherProcessWindowItem::create(process, element);
        item->setActivateWindowOperation(WFSActivateWindowOperation::initWithWindowItem(item));
        item->setWindowId(info.number);
        item->setTitle(info.title);
        item->setFrame(info.frame);
        manager->addWindowItem(item);
        manager->setWindowItemSubrole(item, info.subrole);
        if (info.isMain)
            manager->setWindowItemActive(item, true);
        items.push_back(item);
    }
    return items;
}

void printState(const plat::sim::Desktop& desktop, const std::string& when)
{
    // Stays "none" when no application is active; otherwise it names the last active application
    // found, followed by the title of each of its main windows.
    std::string front = "none";
    for (const auto& application : desktop.applications()) {
        if (!application.active)
            continue;
        front = application.localizedName;
        for (const auto& window : desktop.windows(application.pid))
            if (window.isMain)
                front += " — \"" + window.title + "\"";
    }
    std::printf("  %s: active space %llu, in front: %s\n", when.c_str(),
                static_cast<unsigned long long>(desktop.activeSpace()), front.c_str());
}

} // namespace

void runActivationDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop)
{
    plat::Context& context = plat::Context::current();
    context.setService<plat::ui::DesktopConnection>(std::make_shared<plat::sim::SimulatedDesktopConnection>(desktop));
    auto events = std::make_shared<plat::sim::SimulatedEvents>(desktop);
    context.setService<plat::ev::Interface>(events);
    context.setService<plat::ev::ClickTargetReceiver>(events);
    // A process is launched only when the desktop has none, so an existing one is kept.
    if (!desktop->currentProcess())
        desktop->setCurrentProcess(desktop->launch({.bundleIdentifier = "org.wayfold.Wayfold", .localizedName = "Wayfold"}));

    auto workspace = WFSWorkspace::sharedWorkspace();
    executor.runUntilIdle();
    std::shared_ptr<WFSOtherProcessWindowItem> target;
    for (const auto& process : workspace->processes()) {
        if (process->title() != "Safari")
            continue;
        for (const auto& item : addWindowItems(*desktop, process))
            if (item->title() == "Release Notes")
                target = item;
    }
    std::printf("\nActivating Safari's \"Release Notes\" on space 2, while Safari also has a window on the shown space:\n");
    if (!target) {
        std::printf("  (the scenario has no such window)\n");
        return;
    }
    desktop->switchToSpace(1);
    // If no Finder is running, pid 0 is passed to activate.
    desktop->activate(desktop->pidForBundleIdentifier("com.apple.finder").value_or(0));
    executor.runUntilIdle();
    printState(*desktop, "before");

    // Log capture starts and the journal is cleared right before the activation, so both show only
    // what it caused.
    plat::ScopedLogCapture log;
    desktop->clearJournal();
    target->activate();
    // Advances the executor's clock by one second rather than only running until idle.
    executor.advance(1.0);
    // rfind with position 0 is a starts-with test on the message prefix.
    for (const auto& entry : log.sink().entries())
        if (entry.message.rfind("WindowActivateOperation | ", 0) == 0)
            std::printf("  log: %s\n", entry.message.c_str());
    printState(*desktop, "after");
    std::printf("  Journal of the activation:\n");
    for (const auto& entry : desktop->journal())
        std::printf("    %s\n", entry.describe().c_str());
}

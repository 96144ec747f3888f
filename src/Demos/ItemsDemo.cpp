/*
 * Builds workspace items from the simulated desktop and uses them in two ways: a WFSGroup sorts
 * them, and WFSFrameConstrainer moves a window out of a reserved strip. makeDemoItems walks the
 * running applications and gives each process item its own serial operation queue. For each
 * desktop window it adds a window item wrapped in a tab group of one; the window and the group
 * point to each other, and both point to the process. runItemsDemo adds those items to a group in
 * reverse order, prints the sorted result, then steps the virtual clock through the executor to
 * show when the constrainer acts.
 */
#include "Demos/ItemsDemo.h"

#include "Platform/Foundation/SerialQueue.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RunningApplication.h"
#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSFrameConstrainer.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <cstdio>
#include <sstream>

namespace {

// Formats a Rect through its stream operator so it can be passed to printf as a C string.
std::string describe(const plat::Rect& rect)
{
    std::ostringstream out;
    out << rect;
    return out.str();
}

} // namespace

// What the observers of the model will do: one item per application, one window
// item and tab group item per window.
std::vector<WFSProcessItemRef> makeDemoItems(plat::sim::Desktop& desktop)
{
    std::vector<WFSProcessItemRef> processes;
    auto service = plat::ui::RunningApplicationService::shared();
    for (const auto& running : service->runningApplications()) {
        auto process = WFSProcessItem::create(running);
        // Each application gets its own serial queue at user-initiated priority, labelled with its
        // bundle identifier.
        process->setOperationQueue(plat::SerialQueue::create(running->bundleIdentifier(), plat::QoS::UserInitiated));
        std::vector<WFSWindowItemRef> windows;
        std::vector<WFSWindowTabGroupItemRef> groups;
        for (const auto& info : desktop.windows(running->processIdentifier())) {
            // Wraps the desktop's element reference for this window, and the window item keeps it.
            auto element = std::make_shared<WAXWindowElement>(desktop.elementRef(info.element));
            auto window = WFSOtherProcessWindowItem::create(process, element);
            window->setWindowId(info.number);
            window->setTitle(info.title);
            window->setSubrole(info.subrole);
            window->setFrame(info.frame);
            window->setMinimized(info.minimized);
            // Every window the desktop lists is marked open. Its number, title, subrole, frame and
            // minimized flag are copied from the desktop's info.
            window->setOpen(true);
            // Each window gets its own one-member tab group with itself as the active window. The
            // back-pointer set next lets code that starts at a window reach its group.
            auto group = WFSWindowTabGroupItem::create(process);
            group->setWindowItems({window});
            group->setActiveWindowItem(window);
            window->setTabGroupItem(group);
            windows.push_back(window);
            groups.push_back(group);
        }
        process->setWindows(windows);
        process->setWindowTabGroupItems(groups);
        processes.push_back(process);
    }
    return processes;
}

void runItemsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    std::vector<WFSProcessItemRef> processes = makeDemoItems(desktop);
    WFSGroup group("All windows", {});
    // Added newest application first, windows before their application, so that the sort has work to do.
    for (auto process = processes.rbegin(); process != processes.rend(); ++process) {
        for (const auto& tabGroup : (*process)->windowTabGroupItems())
            group.addItem(tabGroup);
        group.addItem(*process);
    }
    group.sort();
    std::printf("\nWorkspace items, grouped and sorted by application name:\n%s\n", group.title().c_str());
    for (const auto& item : group.items()) {
        // Process items and window items are told apart by dynamic casts. An item that is neither
        // prints nothing.
        if (auto process = std::dynamic_pointer_cast<WFSProcessItem>(item)) {
            std::printf("  application %-10s %s, version \"%s\"%s%s\n", process->title().c_str(),
                        process->bundleIdentifier().value_or("").c_str(), process->bundleVersion().c_str(),
                        process->isActive() ? ", active" : "", process->isHidden() ? ", hidden" : "");
        } else if (auto window = dynamic_cast<WFSWindowItemInterface*>(item.get())) {
            std::printf("    window of %-8s \"%s\" %s%s\n", item->applicationName().c_str(), item->title().c_str(),
                        describe(window->frame()).c_str(), window->isMinimized() ? " minimized" : "");
        }
    }

    // A 300-point sidebar on the left of the main screen.
    auto& application = plat::ui::Application::shared();
    // The 1440x900 screen is added only when no screen is set, so screens set by an earlier demo
    // are kept.
    if (application.screens().empty())
        application.setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1)});
    auto constrainer = WFSFrameConstrainer::shared();
    const plat::ui::ScreenRef mainScreen = application.screens().front();
    // On the main screen the available area excludes a 300-point strip on the left; for example, a
    // 1440x900 frame gives x 300 and width 1140. Any other screen reports an infinite rect, so
    // nothing is constrained there.
    constrainer->setAvailableRectForScreen([mainScreen](const plat::ui::ScreenRef& screen) {
        const plat::Rect frame = screen->frame();
        return screen == mainScreen ? plat::Rect(300, 0, frame.width() - 300, frame.height()) : plat::Rect::infinite();
    });
    constrainer->setEnabled(true);
    // Uses the first application's windows, and the frame part stops early if it has none.
    const auto& finderWindows = processes.front()->windows();
    if (finderWindows.empty())
        return;
    const auto& window = finderWindows.front();
    std::printf("\nFrame constraining with a sidebar covering x < 300:\n  \"%s\" at %s\n", window->title().c_str(),
                describe(desktop.window(window->windowId())->frame).c_str());
    // Frames are read back from the desktop rather than from the item, so the prints show what the
    // constrainer actually applied.
    window->setNeedsConstrainFrame(true);
    executor.advance(1.9);
    std::printf("  after 1.9 s: %s (checks wait at least 2 s)\n",
                describe(desktop.window(window->windowId())->frame).c_str());
    executor.advance(0.2);
    std::printf("  after 2.1 s: %s, left alone for the next 30 s\n",
                describe(desktop.window(window->windowId())->frame).c_str());
    // The constrainer is shared, so it is switched off before returning.
    constrainer->setEnabled(false);
}

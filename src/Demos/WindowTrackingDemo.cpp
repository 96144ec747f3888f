/*
 * Prints the workspace model's view of every application's windows while the simulated desktop is
 * changed under it. printModel walks the processes and then their windows, printing each window's
 * id, title, frame and minimized and untracked flags. It also marks processes whose observer is an
 * other-process observer that is still retrying. The demo advances the virtual clock after each
 * desktop change so the model can catch up before it is printed.
 */
#include "Demos/WindowTrackingDemo.h"

#include "Workspace/Items/WFSOtherProcessObserver.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <sstream>

namespace {

void printModel(const WFSWorkspace& workspace, const char* heading)
{
    std::printf("\n%s\n", heading);
    for (const auto& process : workspace.processes()) {
        // The cast yields null for other kinds of observer, so only other-process observers can
        // show the retry marker.
        auto observer = std::dynamic_pointer_cast<WFSOtherProcessObserver>(process->observer());
        std::printf("  %-10s %s\n", process->title().c_str(),
                    observer && observer->isRetrying() ? "(still retrying)" : "");
        for (const auto& window : process->windows()) {
            // The frame is formatted through its stream operator, since printf cannot print it
            // directly.
            std::ostringstream frame;
            frame << window->frame();
            std::printf("    #%-4u \"%s\" %s%s%s\n", window->windowId(), window->title().c_str(), frame.str().c_str(),
                        window->isMinimized() ? " minimized" : "", window->isTracked() ? "" : " (not in the lists yet)");
        }
    }
}

} // namespace

void runWindowTrackingDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    executor.advance(1.5);
    printModel(*workspace, "Windows of every application as the model tracks them:");

    // Visiting every space lists again, which brings in windows of spaces not yet shown.
    const plat::ws::SpaceId start = desktop.activeSpace();
    for (const auto& display : desktop.displays()) {
        for (const auto& space : display.spaces) {
            desktop.switchToSpace(space.id);
            // Half a second on each space gives the model time to list that space's windows.
            executor.advance(0.5);
        }
    }
    desktop.switchToSpace(start);
    executor.advance(1.5);

    for (const auto& application : desktop.applications()) {
        for (const auto& window : desktop.windows(application.pid)) {
            if (window.minimized)
                desktop.setMinimized(window.number, false);
        }
        // The list is fetched again after restoring, so later steps see the restored windows.
        auto windows = desktop.windows(application.pid);
        if (application.bundleIdentifier == "com.apple.finder" && !windows.empty()) {
            desktop.setTitle(windows.front().number, "Documents");
            desktop.moveWindow(windows.front().number, {120, 160});
        }
        // Music loses its last window only when it has at least two, so it always keeps one.
        if (application.bundleIdentifier == "com.apple.Music" && windows.size() > 1)
            desktop.closeWindow(windows.back().number);
    }
    executor.advance(1.5);
    printModel(*workspace,
               "After visiting every space, restoring minimized windows, renaming and moving Finder's window "
               "and closing one of Music's:");
}

/*
 * Launches the program onto the simulated desktop and prints the applications the shared workspace
 * follows, with pid and shown, hidden and active state. The program's own process item is then
 * found, and a NotificationPrinter echoes model notifications as the program opens, retitles,
 * minimizes and closes a window. The desktop then hides, activates and quits other applications.
 * Each stage ends with runUntilIdle so the workspace has handled it before anything is printed.
 */
#include "Demos/WorkspaceDemo.h"

#include "Platform/Sim/DesktopServices.h"
#include "Platform/UI/Window.h"
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

void printFollowed(const WFSWorkspace& workspace)
{
    std::printf("Applications the workspace follows:\n");
    for (const auto& process : workspace.processes()) {
        std::printf("  %-10s pid %d  %s%s%s\n", process->title().c_str(), process->processIdentifier(),
                    process->isTracked() ? "shown" : "not shown", process->isHidden() ? ", hidden" : "",
                    process->isActive() ? ", active" : "");
    }
}

// Prints every model notification while it lives.
class NotificationPrinter {
public:
    NotificationPrinter()
        : token_(WFSWorkspace::notificationCenter().addObserver("", nullptr, [](const plat::Notification& note) {
              // Only notification names starting with "WFS" pass; rfind at position 0 matches only
              // a prefix.
              if (note.name.rfind("WFS", 0) != 0)
                  return;
              // A missing key or an empty pointer prints "(no item)" rather than a title.
              auto* item = note.info<std::shared_ptr<WFSItem>>(WFSItemKey);
              if (item && *item)
                  std::printf("    %s  '%s'\n", note.name.c_str(), (*item)->title().c_str());
              else
                  std::printf("    %s  (no item)\n", note.name.c_str());
          }))
    {
    }

private:
    plat::ObserverToken token_;
};

} // namespace

void runWorkspaceDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    std::printf("\nWorkspace:\n");
    // The program itself is one of the desktop's applications.
    plat::sim::launchProgram(desktop);
    auto workspace = WFSWorkspace::sharedWorkspace();
    executor.runUntilIdle(); // the workspace follows the running applications one turn later
    printFollowed(*workspace);

    // If several processes claimed to be current, the last would win; with none, the demo stops
    // before any window work.
    WFSProcessItemRef program;
    for (const auto& process : workspace->processes()) {
        if (process->isCurrentProcess())
            program = process;
    }
    if (!program)
        return;

    // Created only here, so the launch and the first listing print no notifications.
    NotificationPrinter printer;
    auto window = std::make_shared<plat::ui::Window>(
        plat::Rect(200, 200, 480, 320),
        plat::ui::WindowStyleTitled | plat::ui::WindowStyleClosable | plat::ui::WindowStyleMiniaturizable);
    window->setTitle("Preferences");
    std::printf("  The program opens its \"Preferences\" window:\n");
    window->makeKeyAndOrderFront();
    executor.runUntilIdle();

    std::printf("  The window's title is reported as \"Preferences — Rules\":\n");
    // Only the item wrapping this very window is retitled, through the process's state manager
    // rather than on the window.
    for (const auto& item : program->windows()) {
        auto own = std::dynamic_pointer_cast<WFSCurrentProcessWindowItem>(item);
        if (own && own->nsWindow() == window)
            program->stateManager()->setWindowItemTitle(own, "Preferences — Rules");
    }
    std::printf("  The window is minimized, then closed:\n");
    window->performMiniaturize();
    window->performClose();
    executor.runUntilIdle();
    std::printf("  Desktop hides Notes, activates Mail, then Mail quits:\n");
    // Applications absent from the desktop give no pid and are skipped.
    if (auto notes = desktop.pidForBundleIdentifier("com.apple.Notes"))
        desktop.hide(*notes);
    if (auto mail = desktop.pidForBundleIdentifier("com.apple.mail")) {
        // Mail is activated and then terminated before the workspace runs, so both changes are
        // handled in the same idle pass.
        desktop.activate(*mail);
        desktop.terminate(*mail);
    }
    executor.runUntilIdle();
    printFollowed(*workspace);
}

/*
 * Shows one sidebar window controller at the right edge of the main screen, drives it with
 * simulated cursor moves and a trackpad swipe, and prints its visibility state and frame after
 * each step, with two screen pictures. It then hands over to a sidebars controller that places one
 * sidebar per display, with window-frame constraining turned on so a Finder window near the edge
 * is moved clear, and unplugs and replugs a display. The workspace grouping and the constraint
 * setting are saved first and restored at the end.
 */
#include "Demos/SidebarDemo.h"

#include "Demos/OutlineDemo.h"
#include "Platform/Sim/Trackpad.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFSidebarWindowController.h"
#include "Switching/WFSidebarsController.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

// Any value other than the three named states prints as "expanding".
const char* visibilityName(std::int64_t visibility)
{
    switch (visibility) {
    case WFSidebarWindowController::Contracted:
        return "collapsed";
    case WFSidebarWindowController::Contracting:
        return "collapsing";
    case WFSidebarWindowController::Expanded:
        return "expanded";
    default:
        return "expanding";
    }
}

void report(const char* event, WFSidebarWindowController& sidebar)
{
    const plat::Rect frame = sidebar.window()->frame();
    std::printf("  %-44s %-10s x %4g  width %3g  height %3g  alpha %g\n", event,
                visibilityName(sidebar.windowVisibility()), frame.minX(), frame.width(), frame.height(),
                sidebar.window()->alphaValue());
}

// An infinite rectangle prints as "everything"; any other prints origin and size with %g, and
// snprintf cuts off text longer than the 96-byte buffer.
std::string describe(const plat::Rect& rect)
{
    if (rect.isInfinite())
        return "everything";
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", rect.minX(), rect.minY(), rect.width(), rect.height());
    return text;
}

void printSidebars(const char* heading, const WFSidebarsController& sidebars)
{
    std::printf("  %s:\n", heading);
    for (const auto& sidebar : sidebars.windowControllers()) {
        const auto screen = sidebar->window()->displayScreen();
        // Prints each sidebar's frame next to the free area the controller leaves on that
        // sidebar's screen.
        std::printf("    display %u: sidebar at %s, free area %s\n", screen->displayIdentifier(),
                    describe(sidebar->window()->frame()).c_str(),
                    describe(sidebars.availableRectForScreen(screen)).c_str());
    }
}

// Every screen gets a sidebar through the settings store's hand-over; the
// workspace keeps the other windows clear of them; a display goes and comes back.
void runSidebarsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Saved so the caller's setting can be restored after the demo.
    const bool constrained = workspace->enableConstrainWindowFrames();
    workspace->setEnableConstrainWindowFrames(true);
    // A window reaching into the right edge of the main screen.
    const auto finder = desktop.pidForBundleIdentifier("com.apple.finder");
    // Stays 0 when Finder is not running; the window is closed at the end only when one was
    // opened.
    const plat::sim::WindowNumber applications =
        finder ? desktop.openWindow(*finder, {.title = "Applications", .frame = {1000, 200, 420, 400}}) : 0;
    if (finder)
        desktop.activate(*finder);
    // One simulated second for the activation and the new window to settle.
    executor.advance(1);
    auto windowFrames = [&](const char* when) {
        if (auto window = desktop.window(applications))
            std::printf("  %-20s Finder \"%s\" at %s\n", when, window->title.c_str(), describe(window->frame).c_str());
    };
    windowFrames("before the sidebars:");

    std::printf("\nSidebars on every screen (icons when collapsed, right edge):\n");
    auto sidebars = WFSidebarsController::create();
    sidebars->setDisplayMode(WFDisplayModeAllScreens);
    sidebars->setSpacesOption(WFSpacesOptionAllOnScreen);
    sidebars->setItemKeyType(WFItemKeyTypeNone);
    sidebars->setShowWorkspaceItemsStatus(false);
    sidebars->setHorizontalAlignment(WFWindowHorizontalAlignmentRight);
    sidebars->setVerticalAlignment(WFWindowVerticalAlignmentCenter);
    sidebars->setWidth(2);
    sidebars->setInactiveWidth(1);
    // Called only after every setting above is in place.
    sidebars->didInitPreferences();
    // Three seconds for the sidebars to appear and for windows to be pushed clear.
    executor.advance(3);
    printSidebars("shown", *sidebars);
    windowFrames("with the sidebars:");

    const auto displays = desktop.displays();
    // Leaves only the first display, then restores the full saved list.
    desktop.setDisplays({displays.front()});
    executor.advance(1.5);
    printSidebars("the second display unplugged", *sidebars);
    desktop.setDisplays(displays);
    executor.advance(1.5);
    printSidebars("and plugged in again", *sidebars);

    // The sidebars are removed before the constraint setting is restored.
    sidebars->setDisplayMode(WFDisplayModeNone);
    workspace->setEnableConstrainWindowFrames(constrained);
    if (applications)
        desktop.closeWindow(applications);
}

} // namespace

void runSidebarDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                    const std::filesystem::path& outputFolder)
{
    auto& application = plat::ui::Application::shared();
    // With no screen there is nothing to place or picture, so the demo does nothing.
    if (application.screens().empty())
        return;
    const auto screen = application.screens().front();
    const double screenHeight = screen->frame().height();
    auto workspace = WFSWorkspace::sharedWorkspace();
    const auto previousGrouping = workspace->grouping();
    // The outline below uses space groups, so the workspace groups by space while it runs.
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    executor.advance(1);

    std::printf("\nSidebar at the right edge of the main screen:\n");
    auto sidebar = WFSidebarWindowController::windowController();
    auto outline = sidebar->outlineController();
    sidebar->window()->setDisplayScreen(screen);
    outline->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen,
                     std::string(WFItemDisplayInSeparateGroup));
    sidebar->setHorizontalAlignment(WFWindowHorizontalAlignmentRight);
    sidebar->setWidth(2);
    sidebar->showWindow();
    executor.advance(1.5);
    report("shown (icons when the pointer is away)", *sidebar);

    const plat::ui::Renderer renderer(2);
    auto picture = [&](const char* name) {
        // Lays the sidebar out before writing, so the picture matches its current state.
        sidebar->contentView()->layoutSubtreeIfNeeded();
        const auto path = outputFolder / name;
        if (renderer.writeScreen(*screen, path.string()))
            std::printf("  wrote %s\n", path.c_str());
    };
    picture("sidebar-collapsed.png");

    // The desktop's cursor is in top-left coordinates.
    const plat::Point overSidebar{screen->frame().maxX() - 0.5, screenHeight / 2};
    desktop.setCursorLocation(overSidebar);
    // 0.04 s and then 0.2 s more, giving the 0.24 s in the next label.
    executor.advance(0.04);
    report("pointer enters", *sidebar);
    executor.advance(0.2);
    report("0.24 s later", *sidebar);
    picture("sidebar-expanded.png");

    desktop.trackpad()->swipe(240, 0, 6, true);
    executor.advance(0.3);
    report("swipe towards the edge: hidden until the pointer returns", *sidebar);
    // A point well away from the strip, so the sidebar can collapse again.
    desktop.setCursorLocation({700, screenHeight / 2});
    executor.advance(0.6);
    desktop.setCursorLocation(overSidebar);
    executor.advance(0.3);
    report("pointer back over the strip", *sidebar);
    desktop.setCursorLocation({700, screenHeight / 2});
    executor.advance(0.3);
    report("pointer away", *sidebar);

    // Hidden before the multi-screen demo so this single sidebar does not appear beside the new
    // ones.
    sidebar->window()->orderOut();
    runSidebarsDemo(executor, desktop);
    workspace->setGrouping(previousGrouping);
}

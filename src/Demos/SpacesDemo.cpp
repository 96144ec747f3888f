/*
 * Prints each simulated display with its spaces and the windows that sit on exactly one of them,
 * asking WFCoreGraphics for each space's kind, the active space and each window's spaces, and
 * WFSWindowInfo for whether a window is on screen. For every window titled "Release Notes" it then
 * asks WFCoreGraphics to show that window's space, prints the desktop journal entries this caused,
 * gives the main run loop a turn and prints the spaces again. Finally it warps the cursor, reads
 * it back and looks up the screen of display 2's current space.
 */
#include "Demos/SpacesDemo.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Base/WFSWindowInfo.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Formats a rect with its stream operator so printf can take it as a C string.
std::string text(const plat::Rect& rect)
{
    std::ostringstream out;
    out << rect;
    return out.str();
}

std::string spaceKind(WFCoreGraphics::SpaceId space)
{
    // Any space type other than full screen is reported as a desktop.
    return WFCoreGraphics::typeOfSpace(space) == WFCoreGraphics::kSpaceTypeFullScreen ? "full screen" : "desktop";
}

void printSpaces(const plat::sim::Desktop& desktop)
{
    // The first display's height is the basis for the top-left frames printed below, so at least
    // one display must exist.
    const double primaryHeight = desktop.displays().front().frame.size.height;
    const auto active = WFCoreGraphics::activeSpace();
    for (const auto& display : desktop.displays()) {
        std::printf("  display %u %s  frame %s (top-left %s)\n", display.identifier, display.uuid.c_str(),
                    text(display.frame).c_str(), text(plat::flipRect(display.frame, primaryHeight)).c_str());
        for (const auto& space : display.spaces) {
            std::printf("    space %llu (%s)%s%s\n", static_cast<unsigned long long>(space.id), spaceKind(space.id).c_str(),
                        space.id == display.currentSpace ? ", shown" : "", active == space.id ? ", active" : "");
            for (const auto& application : desktop.applications()) {
                for (const auto& window : desktop.windows(application.pid)) {
                    // A window is listed under a space only when that space is its one and only
                    // space; windows on several spaces, or on none, are not printed.
                    if (WFCoreGraphics::spacesForWindow(window.number, plat::ws::kSpaceMaskAll) !=
                        std::vector<WFCoreGraphics::SpaceId>{space.id})
                        continue;
                    auto info = WFSWindowInfo::infoForWindowID(window.number);
                    std::printf("      window %u %s \"%s\"%s\n", window.number, application.localizedName.c_str(),
                                window.title.c_str(), info && info->isOnscreen() ? " (on screen)" : "");
                }
            }
        }
    }
}

} // namespace

void runSpacesDemo(plat::sim::Desktop& desktop)
{
    std::printf("\nDisplays, spaces and their windows (space functions %s):\n",
                WFCoreGraphics::privateApiAvailable() ? "bound" : "missing");
    printSpaces(desktop);

    for (const auto& application : desktop.applications()) {
        for (const auto& window : desktop.windows(application.pid)) {
            if (window.title != "Release Notes")
                continue;
            // Clearing the journal first leaves in it only the entries that the show call below
            // causes.
            desktop.clearJournal();
            std::printf("\nShowing the space of \"%s\" at once: %s\n", window.title.c_str(),
                        WFCoreGraphics::showSpaceWindowIsOn(window.number) ? "switched" : "not switched");
            for (const auto& entry : desktop.journal())
                std::printf("  %s\n", entry.describe().c_str());
            // The stop condition never holds, so it is never what ends this turn of the main run
            // loop; the spaces are printed again afterwards.
            plat::Context::current().mainRunLoop().runUntil([] { return false; });
            printSpaces(desktop);
        }
    }

    plat::ws::Interface::current().warpCursor({2000, 300});
    plat::Point cursor = WFCoreGraphics::cursorLocation();
    // Display 2 is looked up by identifier; when no screen matches its current space, 0 is printed
    // as the display.
    auto screen = WFCoreGraphics::screenForSpace(desktop.currentSpace(2));
    std::printf("\nCursor warped to (2000, 300) reads back as (%g, %g); space %llu is shown on the screen of display %u\n",
                cursor.x, cursor.y, static_cast<unsigned long long>(desktop.currentSpace(2)),
                screen ? screen->displayIdentifier() : 0);
}

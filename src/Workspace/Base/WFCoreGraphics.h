#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Screen.h"
#include "Platform/WindowServer/WindowServer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Desktop spaces and displays through the window server's private space
// functions, bound by name on first use in each application context. Every space
// query answers a fallback when any of the functions is missing.
class WFCoreGraphics {
public:
    using SpaceId = plat::ws::SpaceId;
    using WindowNumber = plat::ws::WindowNumber;

    WFCoreGraphics() = delete;

    // Space types answered by typeOfSpace.
    static constexpr int kSpaceTypeUser = 0;
    static constexpr int kSpaceTypeFullScreen = 4;

    static bool privateApiAvailable();
    // One dictionary per display: "Display Identifier", "Spaces" [{"id64"}].
    static std::optional<plat::Value> displaysInfo();
    // Every space of displaysInfo with the identifier of the display that holds it
    // (empty when the display names none), displays and spaces in the listed order.
    static std::vector<std::pair<SpaceId, std::string>> spacesByDisplay();
    static std::optional<std::vector<SpaceId>> allSpaces();
    static std::optional<std::vector<SpaceId>> visibleSpaces();
    static std::optional<SpaceId> activeSpace();
    static int typeOfSpace(SpaceId space);
    static std::vector<SpaceId> spacesForWindow(WindowNumber window, int spaceMask);
    // Shows the first space the window is on without the switch animation.
    static bool showSpaceWindowIsOn(WindowNumber window);
    static void moveWindow(WindowNumber window, const std::vector<SpaceId>& fromSpaces,
                           const std::vector<SpaceId>& toSpaces);
    static void setFrontPSN(plat::ws::ProcessSerialNumber psn, SpaceId space);
    // The UUID string of the screen's display (its "NSScreenNumber"); nothing when it has none.
    static std::optional<std::string> identifierForScreen(const plat::ui::ScreenRef& screen);
    // The first screen, in the application's screen order, whose display currently shows the space.
    static plat::ui::ScreenRef screenForSpace(SpaceId space);
    // The mouse location with y measured from the top of the first screen.
    static plat::Point cursorLocation();
};

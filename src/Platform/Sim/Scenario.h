#pragma once

#include "Platform/Sim/Desktop.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat::sim {

class JsonFieldReader;

struct ScenarioApplication {
    ApplicationSpec spec;
    bool hidden = false;
    bool active = false;
    std::vector<WindowSpec> windows; // front to back
    std::vector<std::vector<std::string>> windowTabs; // per window: the titles of its further native tabs
    std::optional<std::string> dockBadge; // the badge on its Dock icon
    bool secureInput = false;             // it has secure keyboard entry on
};

// A scenario, or the reason it could not be read ("FILE: field PATH: problem").
struct ScenarioLoad {
    std::optional<std::vector<ScenarioApplication>> applications;
    std::vector<DisplaySpec> displays; // empty: the desktop's default display
    bool separateSpaces = true;
    SpaceId activeSpace = 0;              // 0: the first display's current space
    std::vector<std::string> windowOrder; // window titles, front to back
    bool dock = false;                    // a Dock with an icon per regular application with a bundle
    std::vector<std::string> keyboardLayouts; // enabled layouts, the first current; empty: U.S. alone
    std::optional<double> keyRepeatDelay;
    std::optional<double> keyRepeatInterval;
    std::string error;
    explicit operator bool() const { return applications.has_value(); }
};

// A desktop described in JSON:
//   {"applications": [{"name", "bundleIdentifier", "bundleURL", "activationPolicy"
//     ("regular" | "accessory" | "prohibited"), "icon" (a handle; without one the generic
//     application icon), "bundleInfo": {...}, "launchDate",
//     (seconds since 2001-01-01), "hidden", "active", "notifications" (extra names its
//     elements accept), "windows": [{"title", "frame": [x, y, width, height] (top-left),
//     "space", "spaces" (further spaces), "layer", "minimized", "subrole", "tabs" (titles of
//     further native tabs of the window, which stays the selected one)}]}],
//    "displays": [{"identifier", "uuid" (default: 00000000-0000-0000-0000- and the identifier
//      in 12 digits; "" for none), "frame": [x, y, width, height] (bottom-left; default [0, 0, 1440, 900]),
//      "spaces": [{"id", "type" ("desktop" | "fullscreen" | a raw number)}] (without any, one
//      desktop space numbered after the highest any display lists), "currentSpace"}],
//      the first with the menu bar, each at least 640 by 480 points, "separateSpaces", "activeSpace",
//    "windowOrder": [window titles, front to back; the others keep their order behind],
//    "dock": true (a Dock with an icon for each regular application with a bundle URL,
//      showing the application's "dockBadge"),
//    "keyboard": {"layouts": ["German", "US", …] (Keyboard::availableLayouts(), the first
//      current), "keyRepeatDelay", "keyRepeatInterval" (seconds, 0.01 to 60)}}
//   An application's "secureInput": true turns secure keyboard entry on for it.
//   A scenario holds at most 1000 applications and 10000 windows in all, tabs included,
//   and at most 64 displays.
//   It says each thing once: every application has a name that is not empty, at most
//   one is active, display identifiers, display UUIDs (written or default) and space
//   numbers are listed once each, displays do not overlap (they may touch at an edge),
//   a display's "currentSpace" is one of its spaces, and windows and "activeSpace" name
//   spaces that a display has (without "displays": the one display with space 1).
// Keys it does not know are left for later readers of the same file. Numbers are
// checked against the range of the field they fill.
class Scenario {
public:
    // A scenario file larger than this, or one that is not a regular file, is refused.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    // The most applications and windows (each further tab counted as a window) a
    // scenario may have: a desktop this size loads and starts in a few seconds,
    // the program's model included (BM_ModelStart in bench/workspace_bench.cpp);
    // far larger ones would take minutes.
    static constexpr std::size_t kMaxApplications = 1000;
    static constexpr std::size_t kMaxWindows = 10000;
    // The most displays, far more than any desk has: each is checked against every
    // other for a shared UUID and an overlap.
    static constexpr std::size_t kMaxDisplays = 64;
    // The smallest display a scenario may have, in points: the panels and sidebars need room.
    static constexpr double kMinDisplayWidth = 640;
    static constexpr double kMinDisplayHeight = 480;

    static ScenarioLoad parse(const std::string& text, const std::string& fileName);
    static ScenarioLoad load(const std::string& path);
    // Sets up the displays, launches the applications in order and opens their
    // windows (the first in front), then applies the window order and the active space.
    static void apply(const ScenarioLoad& scenario, Desktop& desktop);
    // Launches one application as `apply` does: its windows and tabs opened (the
    // first in front), its Dock icon added when `dockIcon` (a regular application
    // with a bundle URL), hidden when it says so; it is not activated. `titles`, when
    // given, hears each window's number by its title (the first of a title kept).
    static ax::Pid launchApplication(const ScenarioApplication& application, Desktop& desktop, bool dockIcon,
                                     std::map<std::string, WindowNumber>* titles = nullptr);

    // One application, or one display (its identifier `defaultIdentifier` unless it
    // names one), as a scenario lists it; a script's steps list them the same way.
    static ScenarioApplication readApplication(JsonFieldReader& reader, const nlohmann::json& json,
                                               const std::string& path);
    static DisplaySpec readDisplay(JsonFieldReader& reader, const nlohmann::json& json, const std::string& path,
                                   DisplayId defaultIdentifier);
};

} // namespace plat::sim

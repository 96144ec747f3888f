#pragma once

#include "Platform/Sim/Desktop.h"

#include <optional>
#include <string>
#include <vector>

namespace plat::sim {

struct ScenarioApplication {
    ApplicationSpec spec;
    bool hidden = false;
    bool active = false;
    std::vector<WindowSpec> windows; // front to back
};

// A scenario, or the reason it could not be read ("FILE: field PATH: problem").
struct ScenarioLoad {
    std::optional<std::vector<ScenarioApplication>> applications;
    std::string error;
    explicit operator bool() const { return applications.has_value(); }
};

// A desktop described in JSON:
//   {"applications": [{"name", "bundleIdentifier", "bundleURL", "activationPolicy"
//     ("regular" | "accessory" | "prohibited"), "icon", "bundleInfo": {...}, "launchDate",
//     (seconds since 2001-01-01), "hidden", "active", "notifications" (extra names its
//     elements accept), "windows": [{"title", "frame": [x, y, width, height] (top-left),
//     "space", "minimized", "subrole"}]}]}
// Keys it does not know are left for later readers of the same file.
class Scenario {
public:
    static ScenarioLoad parse(const std::string& text, const std::string& fileName);
    static ScenarioLoad load(const std::string& path);
    // Launches the applications in order and opens their windows, the first in front.
    static void apply(const std::vector<ScenarioApplication>& applications, Desktop& desktop);
};

} // namespace plat::sim

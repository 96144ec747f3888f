#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Sim/Desktop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat::sim {

// One action of a user on the simulated desktop, at a time on the virtual clock.
struct ScriptStep {
    enum class Action { Activate, Hide, Unhide, Quit, SwitchToSpace, Minimize, Unminimize, Close, Move, Retitle, Trust };
    double at = 0;           // seconds after the script starts
    Action action = Action::Activate;
    std::string application; // Activate, Hide, Unhide, Quit: the application's name
    std::string window;      // Minimize, Unminimize, Close, Move, Retitle: the window's title
    SpaceId space = 0;       // SwitchToSpace
    plat::Point position;    // Move: the window's new top-left corner
    std::string title;       // Retitle: the window's new title
    bool trusted = false;    // Trust: whether the program is trusted for accessibility from then on
};

// A script, or the reason it could not be read ("FILE: field PATH: problem").
struct ScriptLoad {
    std::optional<std::vector<ScriptStep>> steps;
    std::string error;
    explicit operator bool() const { return steps.has_value(); }
};

// A user's session on the simulated desktop, in JSON:
//   {"steps": [{"at": seconds (0 or more, not before the step above; default: the
//     step above's time), "action": "activate" | "hide" | "unhide" | "quit"
//     (with "application": its name) | "switchToSpace" (with "space") | "minimize" |
//     "unminimize" | "close" (with "window": its title) | "move" (with "window" and
//     "position": [x, y]) | "retitle" (with "window" and "title") | "trust" (with
//     "trusted": true to grant the program accessibility access, false to revoke it)}]}
// Keys it does not know are left for later readers of the same file.
class Script {
public:
    // A script file larger than this, or one that is not a regular file, is refused.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    static ScriptLoad parse(const std::string& text, const std::string& fileName);
    static ScriptLoad load(const std::string& path);

    // Performs one step; names are looked up when it runs, so a step may act on an
    // application or window an earlier step or the program made. Answers what it
    // did, or why it did nothing ("no application named X").
    static std::string perform(const ScriptStep& step, Desktop& desktop);
    // Schedules every step on the main run loop at its time from now on the run
    // loop's clock; `said` hears each step with what `perform` answered.
    static void schedule(const std::vector<ScriptStep>& steps, Desktop& desktop,
                         std::function<void(const ScriptStep&, const std::string&)> said = nullptr);
    static std::string describe(const ScriptStep& step);
};

} // namespace plat::sim

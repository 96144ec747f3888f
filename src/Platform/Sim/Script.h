#pragma once

#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Sim/Desktop.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat::sim {

// One action of a user on the simulated desktop, at a time on the virtual clock.
struct ScriptStep {
    enum class Action {
        Activate, Hide, Unhide, Quit, SwitchToSpace, Minimize, Unminimize, Close, Move, Retitle, Trust,
        Press, Release, Tap, Type, MovePointer, Click, Drag, Slide, ClickButton, AnswerAlert, EndModal, Reopen,
        SecureInput, Setting, Picture, AnswerMenu, List,
    };
    double at = 0;           // seconds after the script starts
    Action action = Action::Activate;
    std::string application; // Activate, Hide, Unhide, Quit, SecureInput: the application's name
    std::string window;      // Minimize, Unminimize, Close, Move, Retitle, Picture: the window's title
    SpaceId space = 0;       // SwitchToSpace
    plat::Point position;    // Move: the window's new top-left corner; MovePointer, Click, Drag: the point
    plat::Point to;          // Drag: where the button is let go
    std::string title;       // Retitle: the window's new title; ClickButton, AnswerAlert: the button's
    bool trusted = false;    // Trust: whether the program is trusted for accessibility from then on
    ev::KeyCode key = 0;     // Press, Release, Tap
    std::vector<ev::KeyCode> modifiers; // Tap, Click: held around it
    std::string text;        // Type; Picture: the picture's name
    bool right = false;      // Slide: down the right edge (else the left)
    double duration = 0.6;   // Slide: seconds the fingers slide
    bool stop = true;        // EndModal: stop (else abort) the program's modal run
    bool on = false;         // SecureInput
    std::string settingName; // Setting
    plat::Value value;       // Setting: its new value
    std::vector<std::string> path; // AnswerMenu: the entry's title, then its submenu's entry's; empty: dismiss
};

// What a script asks of the program itself rather than of the desktop: a
// setting changed as the preferences would, a picture of the screens.
class ScriptProgram {
public:
    virtual ~ScriptProgram() = default;
    virtual std::string changeSetting(const std::string& name, const plat::Value& value) = 0;
    // The screens, or only the program's window with that title when one is named.
    virtual std::string takePicture(const std::string& name, const std::string& window) = 0;
    // What the program's panels and sidebars list now, one line a row.
    virtual std::string listShown() { return "skipped: the program lists nothing"; }
};

// A script, or the reason it could not be read ("FILE: field PATH: problem").
struct ScriptLoad {
    std::optional<std::vector<ScriptStep>> steps;
    bool trustedAtStart = true;    // whether the program starts with the accessibility permission
    bool loginItemLaunch = false;  // whether the session starts the program from the user's login items
    // The releases the session's own update feed lists, each a build and its shown
    // version; nothing when the script names none (the program keeps its own feed).
    std::optional<std::vector<std::pair<std::string, std::string>>> updateFeed;
    std::string error;
    explicit operator bool() const { return steps.has_value(); }
};

// A user's session on the simulated desktop, in JSON:
//   {"trustedAtStart": false (the program starts without the accessibility
//     permission; default true), "loginItemLaunch": true (the session starts it
//     from the user's login items; default false), "updateFeed": [{"build", "version"}]
//     (the releases of an update feed that the session serves on 127.0.0.1 and gives
//     the program as its stable and beta feeds; without it the program keeps its own
//     feed addresses), "steps": [{"at": seconds (0 to 86400, a day; not before the
//     step above; default: the step above's time),
//     "action": "activate" | "hide" | "unhide" | "quit"
//     (with "application": its name) | "switchToSpace" (with "space") | "minimize" |
//     "unminimize" | "close" (with "window": its title) | "move" (with "window" and
//     "position": [x, y]) | "retitle" (with "window" and "title") | "trust" (with
//     "trusted": true to grant the program accessibility access, false to revoke it)
//     | "press" | "release" (with "key": a key name, "Command", "Tab", "A", "2" …)
//     | "tap" (with "key" and "modifiers": [key names held around it])
//     | "type" (with "text", at most 10000 characters) | "movePointer" | "click" (with "point": [x, y], top-left
//     desktop coordinates, and "modifiers"; a Control-click opens a row's menu, a click
//     on an icon of the Dock presses it; one that nothing takes says where it landed) | "drag"
//     (with "from" and "to")
//     | "slide" (two fingers land at the top of the trackpad's "edge", "left" or
//     "right", rest 0.15 seconds and slide down it for "duration" seconds, default
//     0.6: one trackpad height a second, so 0.3 seconds cover 0.3 of its height,
//     until they reach the bottom edge after 0.74 seconds and rest there; a longer
//     slide goes no farther) | "clickButton" (with "title": a button in the program's
//     front window that has one) | "answerAlert" (with "button": the title the
//     next alert is answered with) | "answerMenu" (with "path": ["Title",
//     "Sub-title"], the entry the menu that the next "click" or "clickButton"
//     opens is answered with, a submenu's entry after its title; [] or a path that
//     names no enabled entry dismisses that menu; a click that opens no menu drops
//     the answer, and a menu opened otherwise is dismissed) | "endModal" (with "response": "stop" or
//     "abort": ends the program's modal run as its window's buttons do)
//     | "reopen" (the user opens the running program again) | "secureInput" (with
//     "application" and "on") | "setting" (with "name" and "value": changed as
//     the preferences do) | "picture" (with "name": the screens as they are now, or
//     with "window" too: that window of the program alone) | "list" (prints the
//     rows of every panel and sidebar the program shows: panels first, by display,
//     each group's title and its rows, application and title, the selected row
//     marked ">")}]}
// Points ("position", "point", "from", "to") lie within 100000 points of the
// origin on both axes. Keys it does not know are left for later readers of the same file.
class Script {
public:
    // A script file larger than this, or one that is not a regular file, is refused.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    // The latest time a step may have: a day, in seconds.
    static constexpr double kMaxTime = 24 * 60 * 60;
    // The farthest a point may lie from the origin on either axis, in points.
    static constexpr double kMaxCoordinate = 100000;
    // The most characters one "type" step types.
    static constexpr std::size_t kMaxTypedCharacters = 10000;

    static ScriptLoad parse(const std::string& text, const std::string& fileName);
    static ScriptLoad load(const std::string& path);

    // Performs one step; names are looked up when it runs, so a step may act on an
    // application or window an earlier step or the program made. Answers what it
    // did, or why it did nothing ("no application named X").
    // Settings and pictures need the program; without one they are skipped.
    static std::string perform(const ScriptStep& step, Desktop& desktop, ScriptProgram* program = nullptr);
    // Schedules every step on the main run loop at its time from now on the run
    // loop's clock; `said` hears each step with what `perform` answered.
    static void schedule(const std::vector<ScriptStep>& steps, Desktop& desktop,
                         std::function<void(const ScriptStep&, const std::string&)> said = nullptr,
                         std::shared_ptr<ScriptProgram> program = nullptr);
    // The key with that name ("Command", "RightOption", "Tab", "Grave", "A", "2", …).
    static std::optional<ev::KeyCode> keyNamed(const std::string& name);
    static std::string describe(const ScriptStep& step);
    // A menu answer as the timeline says it: "\"Title › Sub-title\"", or "(dismiss)".
    static std::string menuAnswerText(const std::vector<std::string>& path);
};

} // namespace plat::sim

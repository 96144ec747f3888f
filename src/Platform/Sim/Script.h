#pragma once

#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/Scenario.h"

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
        SecureInput, Setting, Picture, AnswerMenu, List, Launch, OpenWindow, OpenTab, FullScreen, AddDisplay,
        RemoveDisplay, MoveDisplay,
    };
    double at = 0;           // seconds after the script starts
    Action action = Action::Activate;
    std::string application; // Activate, Hide, Unhide, Quit, SecureInput, Launch, OpenWindow: the application's name
    std::string window;      // Minimize, Unminimize, Close, Move, Retitle, Picture, OpenTab, FullScreen: the window's title
    SpaceId space = 0;       // SwitchToSpace
    plat::Point position;    // Move: the window's new top-left corner; MovePointer, Click, Drag: the point
    plat::Point to;          // Drag: where the button is let go
    std::string title;       // Retitle: the window's new title; ClickButton, AnswerAlert: the button's; OpenTab: the tab's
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
    ScenarioApplication launched;  // Launch: the application as a scenario describes it
    WindowSpec opened;             // OpenWindow: the window, its title and frame
    // AddDisplay: the display plugged in; RemoveDisplay, MoveDisplay: its identifier;
    // MoveDisplay: its new frame (bottom-left coordinates, as a scenario's displays).
    DisplaySpec display;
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
//     (with "application": its name; a quit of the program's own, "Wayfold", quits
//     the program as its Quit does, which ends the session) | "switchToSpace" (with "space") | "minimize" |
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
//     marked ">") | "launch" (with "application": the name of an application the
//     scenario lists, launched again as it describes it once it has quit, or an
//     application described as a scenario does, {"name", "bundleIdentifier",
//     "bundleURL", "icon", "windows", …}: it starts with its windows and its Dock
//     icon, and becomes active only if it says "active": true) | "openWindow" (with
//     "application", "title" and "frame": [x, y, width, height], top-left as a
//     scenario's windows, default [0, 0, 800, 600], and "space": the space it opens
//     on, default the one its display shows; it opens in front of its application's
//     windows) | "openTab" (with "window" and "title": the window comes to the
//     front, its application active, and opens a new tab after its others,
//     selected, as Command-T there would) | "fullScreen" (with "window": it fills
//     its display on a new full-screen space after the display's others, which the
//     display shows, its application active; its tabs go with it)
//     | "addDisplay" (with "display": a display as a scenario lists it, with its
//     "identifier" and "frame", bottom-left; without "spaces" it has one new
//     desktop space) | "removeDisplay" (with "display": its identifier; its
//     windows move onto the menu-bar display, onto the desktop it shows, and its
//     spaces go) | "moveDisplay" (with "display" and "frame": where it lies now,
//     perhaps at a new size; its windows keep their place on it)}]}
// "launch", "openWindow", "openTab", "fullScreen" and the display steps are
// refused at their line when they name an application, window or display that
// is not there at their step, as far as the scenario and the steps above tell (an
// application that runs already cannot be launched; a display keeps at least
// 640 by 480 points, overlaps no other, and shares no identifier, UUID or space
// with another; the menu-bar display, the first, stays where it is). A step
// names only spaces that the scenario or an "addDisplay" step lists: those the
// desktop numbers itself during the run (a full-screen space, the desktop of a
// display added without "spaces") are not foreseen, and a step naming one is
// refused at its line. A step that finds what it names gone when it runs (a window the program closed) says
// "skipped" in the timeline, as the other steps do.
// Points ("position", "point", "from", "to") and the corners of frames lie within
// 100000 points of the origin on both axes; a launched application has at most as
// many windows as a scenario may have. Keys it does not know are left for later readers of the same file.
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

    // `desktop` is the scenario the script plays on, against which the steps that
    // launch applications, open windows and tabs and change displays are checked;
    // without one, the desktop is empty but for its one display.
    static ScriptLoad parse(const std::string& text, const std::string& fileName,
                            const ScenarioLoad* desktop = nullptr);
    static ScriptLoad load(const std::string& path, const ScenarioLoad* desktop = nullptr);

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

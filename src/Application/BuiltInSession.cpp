#include "Application/BuiltInSession.h"

// Two displays, several spaces, a Dock, and a Terminal that can turn secure
// keyboard entry on.
const char* const kBuiltInScenario = R"({
  "displays": [
    {"identifier": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1440, 900],
     "spaces": [{"id": 1}, {"id": 2}, {"id": 4, "type": "fullscreen"}]},
    {"identifier": 2, "uuid": "9A1C44F0-5E3B-4C6D-8E21-7B0D3F2A6C19", "frame": [1440, 0, 1920, 1080],
     "spaces": [{"id": 3}]}
  ],
  "dock": true,
  "applications": [
    {"name": "Finder", "bundleIdentifier": "com.apple.finder", "bundleURL": "file:///System/Library/CoreServices/Finder.app",
     "bundleInfo": {"CFBundleVersion": "1654"}, "icon": "finder",
     "windows": [{"title": "Downloads", "frame": [80, 120, 900, 560], "space": 1}]},
    {"name": "Safari", "bundleIdentifier": "com.apple.Safari", "bundleURL": "file:///Applications/Safari.app",
     "bundleInfo": {"CFBundleVersion": "19618"}, "icon": "safari", "active": true,
     "windows": [{"title": "Wayfold — Start Page", "frame": [0, 25, 1440, 875], "space": 1, "tabs": ["Release Notes"]},
                 {"title": "Wayfold — Documentation", "frame": [160, 60, 1000, 700], "space": 2}]},
    {"name": "Mail", "bundleIdentifier": "com.apple.mail", "bundleURL": "file:///System/Applications/Mail.app",
     "bundleInfo": {"CFBundleVersion": "3774"}, "icon": "mail", "dockBadge": "3",
     "windows": [{"title": "Inbox – 3 messages", "frame": [300, 80, 1100, 720], "space": 1},
                 {"title": "Draft: Lunch?", "frame": [420, 200, 640, 480], "space": 2, "minimized": true}]},
    {"name": "Notes", "bundleIdentifier": "com.apple.Notes", "bundleURL": "file:///System/Applications/Notes.app",
     "bundleInfo": {"CFBundleVersion": "2831"}, "icon": "notes",
     "windows": [{"title": "Groceries", "frame": [600, 300, 500, 400], "space": 1}]},
    {"name": "Terminal", "bundleIdentifier": "com.apple.Terminal", "bundleURL": "file:///System/Applications/Utilities/Terminal.app",
     "icon": "terminal", "windows": [{"title": "~ — zsh", "frame": [1500, 120, 800, 520], "space": 3}]},
    {"name": "Music", "bundleIdentifier": "com.apple.Music", "bundleURL": "file:///System/Applications/Music.app",
     "icon": "music", "windows": [{"title": "Music", "frame": [1640, 200, 1200, 760], "space": 3}]},
    {"name": "Spotlight", "bundleIdentifier": "com.apple.Spotlight", "activationPolicy": "accessory"}
  ]
})";

// A user's first minute with the program: it starts without the permission and
// waits on the welcome screen until the user grants it and presses Continue; a
// script that starts with it ("trustedAtStart": true) skips the welcome. After
// 70 seconds the user works a sidebar row's menu (a window closed, Mail's windows
// excluded, the shortcuts paused while Safari is active and resumed) and the
// sidebar's own menu (hidden for now, back when the pointer returns), with a list
// of what the panels show. At the end the user opens the Welcome pane and checks
// for updates, against a feed the run serves itself that lists a newer release,
// closes the preferences, clicks the program's icon in the Dock (they come back)
// and closes them again, and Command-Tabs from Safari to the program's own row:
// its Dock icon is pressed and the preferences come back. Last, the user closes
// them, looks at desktop 2, where Safari has a second window, comes back, and
// picks that window in search: desktop 2 comes up with it in front, though Safari
// has a window on the desktop shown.
const char* const kBuiltInScript = R"({
  "trustedAtStart": false,
  "updateFeed": [{"build": "100", "version": "0.2.0"}],
  "steps": [
    {"at": 1.5, "action": "trust", "trusted": true},
    {"at": 2.5, "action": "clickButton", "title": "Continue"},
    {"at": 5.0, "action": "activate", "application": "Safari"},

    {"at": 6.0, "action": "press", "key": "Command"},
    {"at": 6.2, "action": "tap", "key": "Tab"},
    {"at": 6.6, "action": "tap", "key": "Tab"},
    {"at": 7.0, "action": "release", "key": "Command"},

    {"at": 8.0, "action": "tap", "key": "Space", "modifiers": ["Control"]},
    {"at": 8.4, "action": "type", "text": "groc"},
    {"at": 9.0, "action": "tap", "key": "Return"},

    {"at": 10.0, "action": "movePointer", "point": [1430, 474]},
    {"at": 10.5, "action": "click", "point": [1330, 396]},
    {"at": 10.8, "action": "setting", "name": "workspaceGrouping", "value": "WFWorkspaceGroupingCustom"},
    {"at": 11.0, "action": "movePointer", "point": [1430, 474]},
    {"at": 11.2, "action": "drag", "from": [1330, 327], "to": [1330, 441]},
    {"at": 11.5, "action": "movePointer", "point": [700, 450]},

    {"at": 12.0, "action": "setting", "name": "inputLeftCommandNumberShortcutsActive", "value": true},
    {"at": 13.0, "action": "press", "key": "Command"},
    {"at": 13.2, "action": "tap", "key": "2"},
    {"at": 13.4, "action": "tap", "key": "1"},
    {"at": 13.8, "action": "release", "key": "Command"},

    {"at": 15.0, "action": "setting", "name": "inputDoubleTouchSwitchGestureActive", "value": true},
    {"at": 16.0, "action": "slide", "edge": "left", "duration": 0.15},
    {"at": 16.3, "action": "picture", "name": "sliding"},

    {"at": 18.0, "action": "press", "key": "Command"},
    {"at": 18.2, "action": "tap", "key": "Tab"},
    {"at": 18.5, "action": "tap", "key": "Comma"},
    {"at": 18.6, "action": "release", "key": "Command"},
    {"at": 19.5, "action": "picture", "name": "preferences", "window": "Wayfold"},
    {"at": 20.0, "action": "activate", "application": "Terminal"},

    {"at": 21.0, "action": "secureInput", "application": "Terminal", "on": true},
    {"at": 34.0, "action": "click", "point": [1421, 11]},
    {"at": 36.0, "action": "click", "point": [1421, 11]},
    {"at": 37.0, "action": "secureInput", "application": "Terminal", "on": false},

    {"at": 43.0, "action": "trust", "trusted": false},
    {"at": 64.0, "action": "answerAlert", "button": "Open System Preferences"},
    {"at": 65.0, "action": "trust", "trusted": true},
    {"at": 66.0, "action": "answerAlert", "button": "Continue"},
    {"at": 68.0, "action": "reopen"},

    {"at": 70.0, "action": "movePointer", "point": [1430, 474]},
    {"at": 70.5, "action": "answerMenu", "path": ["Close Window"]},
    {"at": 71.0, "action": "click", "point": [1330, 413], "modifiers": ["Control"]},
    {"at": 72.5, "action": "answerMenu", "path": ["Do Not Show Mail Windows"]},
    {"at": 73.0, "action": "click", "point": [1330, 387], "modifiers": ["Control"]},
    {"at": 74.0, "action": "movePointer", "point": [700, 450]},
    {"at": 76.0, "action": "press", "key": "Command"},
    {"at": 76.2, "action": "tap", "key": "Tab"},
    {"at": 76.6, "action": "list"},
    {"at": 77.0, "action": "release", "key": "Command"},

    {"at": 79.0, "action": "activate", "application": "Safari"},
    {"at": 80.0, "action": "movePointer", "point": [1430, 474]},
    {"at": 80.5, "action": "answerMenu", "path": ["Pause Wayfold Keyboard Shortcuts"]},
    {"at": 81.0, "action": "click", "point": [1330, 374], "modifiers": ["Control"]},
    {"at": 82.0, "action": "movePointer", "point": [700, 450]},
    {"at": 83.0, "action": "press", "key": "Command"},
    {"at": 83.2, "action": "tap", "key": "Tab"},
    {"at": 83.6, "action": "list"},
    {"at": 84.0, "action": "release", "key": "Command"},
    {"at": 86.0, "action": "movePointer", "point": [1430, 474]},
    {"at": 86.5, "action": "answerMenu", "path": ["Pause Wayfold Keyboard Shortcuts"]},
    {"at": 87.0, "action": "click", "point": [1330, 374], "modifiers": ["Control"]},

    {"at": 88.5, "action": "answerMenu", "path": ["Hide For Now"]},
    {"at": 89.0, "action": "click", "point": [1429, 346]},
    {"at": 90.0, "action": "movePointer", "point": [700, 450]},
    {"at": 92.0, "action": "movePointer", "point": [1439, 474]},
    {"at": 93.0, "action": "movePointer", "point": [700, 450]},

    {"at": 100.0, "action": "reopen"},
    {"at": 100.5, "action": "click", "point": [360, 167]},
    {"at": 101.0, "action": "clickButton", "title": "Check Now"},

    {"at": 103.0, "action": "tap", "key": "W", "modifiers": ["Command"]},
    {"at": 104.0, "action": "click", "point": [888, 864]},
    {"at": 104.5, "action": "tap", "key": "W", "modifiers": ["Command"]},
    {"at": 105.0, "action": "activate", "application": "Safari"},
    {"at": 106.0, "action": "press", "key": "Command"},
    {"at": 106.2, "action": "tap", "key": "Tab"},
    {"at": 106.6, "action": "list"},
    {"at": 107.0, "action": "release", "key": "Command"},

    {"at": 108.0, "action": "tap", "key": "W", "modifiers": ["Command"]},
    {"at": 109.0, "action": "switchToSpace", "space": 2},
    {"at": 110.0, "action": "switchToSpace", "space": 1},
    {"at": 111.0, "action": "tap", "key": "Space", "modifiers": ["Control"]},
    {"at": 111.4, "action": "type", "text": "docu"},
    {"at": 112.0, "action": "tap", "key": "Return"},

    {"at": 115.0, "action": "launch", "application": {"name": "Calculator", "bundleIdentifier": "com.apple.calculator",
      "bundleURL": "file:///System/Applications/Calculator.app", "icon": "calculator", "active": true}},
    {"at": 116.0, "action": "openWindow", "application": "Calculator", "title": "Calculator", "frame": [560, 240, 232, 400]},
    {"at": 117.0, "action": "openTab", "window": "Wayfold — Documentation", "title": "Wayfold — Issues"},
    {"at": 118.0, "action": "list"},
    {"at": 119.0, "action": "quit", "application": "Calculator"},
    {"at": 121.0, "action": "fullScreen", "window": "Wayfold — Start Page"},
    {"at": 123.0, "action": "addDisplay", "display": {"identifier": 3, "frame": [-1280, 0, 1280, 800]}},
    {"at": 124.0, "action": "openWindow", "application": "Terminal", "title": "~ — top", "frame": [2200, 300, 1100, 500]},
    {"at": 125.0, "action": "removeDisplay", "display": 2},
    {"at": 126.0, "action": "switchToSpace", "space": 1},
    {"at": 132.0, "action": "list"},
    {"at": 133.0, "action": "moveDisplay", "display": 3, "frame": [-1280, 100, 1280, 800]}
  ]
})";

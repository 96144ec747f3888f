/*
 * Exercises the desktop simulator's script runner. Script::parse turns JSON text into timed
 * ScriptSteps and checks every field; given a scenario, it also checks what each step names
 * against the desktop as the steps above will have left it. Script::perform applies one step to a
 * simulated desktop and returns a sentence about what happened, while Script::schedule runs the
 * steps at their times on the world's clock and reports each through a callback. Steps that need
 * the program itself go through a ScriptProgram. Menu answers queue until a click opens a menu,
 * and errors name the file, the line of the field and its path.
 */
#include "Platform/Accessibility/Constants.h"
#include "Platform/Accessibility/Interface.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/Script.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Menu.h"
#include "Support/DesktopWorld.h"
#include "Support/TemporaryDirectory.h"

#include <deque>
#include <fstream>

using plat::sim::Script;
using plat::sim::ScriptStep;

using ScriptTest = wftest::DesktopTest;

TEST_F(ScriptTest, StepsActOnTheDesktopByNameAndSayWhatTheyDid)
{
    // Two spaces on one display; the first application has two windows, the second one window, all
    // on space 1, so every step below can find what it names.
    auto scenario = plat::sim::Scenario::parse(R"({"displays": [{"spaces": [{"id": 1}, {"id": 2}]}],
      "applications": [{"name": "Mail", "windows": [{"title": "Inbox", "space": 1}, {"title": "Draft", "space": 1}]},
                       {"name": "Notes", "windows": [{"title": "Groceries", "space": 1}]}]})",
                                               "desk.json");
    ASSERT_TRUE(scenario) << scenario.error;
    plat::sim::Scenario::apply(scenario, world.desktop());
    // Without a scenario passed to parse, names are not checked here: an unknown application or
    // space only turns into a "skipped:" sentence when performed, as the last two steps show. The
    // top-level "later" key is not a known field and is passed over without error.
    auto script = Script::parse(R"js({"steps": [
      {"at": 0.5, "action": "activate", "application": "Notes"},
      {"action": "minimize", "window": "Draft"},
      {"at": 1, "action": "move", "window": "Inbox", "position": [40, 60]},
      {"at": 1, "action": "retitle", "window": "Inbox", "title": "Inbox (2)"},
      {"at": 2, "action": "hide", "application": "Mail"},
      {"at": 2, "action": "switchToSpace", "space": 2},
      {"at": 3, "action": "close", "window": "Groceries"},
      {"at": 3, "action": "quit", "application": "Safari"},
      {"at": 3, "action": "switchToSpace", "space": 9}
    ], "later": "ignored"})js",
                                "session.json");
    ASSERT_TRUE(script) << script.error;
    ASSERT_EQ(script.steps->size(), 9u);
    // The second step has no "at", so it takes the 0.5 of the step above rather than 0.
    EXPECT_EQ((*script.steps)[1].at, 0.5); // a step without a time follows the one above

    std::vector<std::string> said;
    // Steps are performed one after another with no clock, so their "at" times play no part here;
    // only the order counts.
    for (const ScriptStep& step : *script.steps)
        said.push_back(Script::perform(step, world.desktop()));
    // Windows are quoted by title and applications named bare; a step whose target is absent still
    // returns a sentence, prefixed "skipped:", rather than failing the run.
    EXPECT_EQ(said, (std::vector<std::string>{"activate Notes", "minimize \"Draft\"", "move \"Inbox\"",
                                              "retitle \"Inbox\" to \"Inbox (2)\"", "hide Mail", "switchToSpace 2",
                                              "close \"Groceries\"", "skipped: no application named Safari",
                                              "skipped: no space 9"}));
    // Applications keep the order the scenario lists them in, so index 0 is the first application,
    // hidden by the "hide" step.
    auto mail = world.desktop().applications()[0];
    EXPECT_TRUE(mail.hidden);
    // Its windows keep their order too: index 0 is the retitled and moved window, index 1 the
    // minimized one.
    auto windows = world.desktop().windows(mail.pid);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].title, "Inbox (2)");
    EXPECT_EQ(windows[0].frame.origin, (plat::Point{40, 60}));
    EXPECT_TRUE(windows[1].minimized);
    // The close step removed the second application's only window.
    EXPECT_TRUE(world.desktop().windows(world.desktop().applications()[1].pid).empty());
    EXPECT_EQ(world.desktop().activeSpace(), 2u);
}

// Two displays side by side, a Dock, Safari on the first and Notes on the second.
const char* const kDeskScenario = R"({"dock": true,
  "displays": [{"identifier": 1, "frame": [0, 0, 1440, 900], "spaces": [{"id": 1}]},
               {"identifier": 2, "frame": [1440, 0, 1920, 1080], "spaces": [{"id": 2}]}],
  "applications": [
    {"name": "Safari", "bundleURL": "file:///Applications/Safari.app",
     "windows": [{"title": "Start", "frame": [100, 100, 800, 600]}]},
    {"name": "Notes", "bundleURL": "file:///System/Applications/Notes.app", "dockBadge": "2",
     "windows": [{"title": "Groceries", "frame": [1540, 280, 500, 400]}]}]})";

TEST_F(ScriptTest, ADayAtTheDeskLaunchesOpensAndPlugsInAndEachStepSaysWhatHappened)
{
    // Two displays side by side, a Dock, and an application on each display, the second with a
    // Dock badge of "2".
    auto scenario = plat::sim::Scenario::parse(kDeskScenario, "desk.json");
    ASSERT_TRUE(scenario) << scenario.error;
    plat::sim::Desktop& desktop = world.desktop();
    plat::sim::Scenario::apply(scenario, desktop);
    // Passing the scenario lets parse check each name against what the desktop holds at that step;
    // this is why relaunching by bare name works: the launch takes the description the scenario
    // gave, windows and badge included.
    auto script = Script::parse(R"({"steps": [
      {"action": "quit", "application": "Notes"},
      {"action": "launch", "application": "Notes"},
      {"action": "launch", "application": {"name": "Calculator", "bundleURL": "file:///Calculator.app", "active": true}},
      {"action": "openWindow", "application": "Calculator", "title": "Calculator", "frame": [200, 200, 230, 400]},
      {"action": "openTab", "window": "Start", "title": "News"},
      {"action": "fullScreen", "window": "News"},
      {"action": "fullScreen", "window": "Start"},
      {"action": "addDisplay", "display": {"identifier": 3, "frame": [-1280, 0, 1280, 800]}},
      {"action": "moveDisplay", "display": 2, "frame": [1440, -1080, 1920, 1080]},
      {"action": "removeDisplay", "display": 2},
      {"action": "moveDisplay", "display": 3, "frame": [-1280, 100, 1280, 800]}
    ]})",
                                "day.json", &scenario);
    ASSERT_TRUE(script) << script.error;
    std::vector<std::string> said, active;
    // After each step the name of the active application is noted, so active[i] tells who was in
    // front after step i.
    for (const ScriptStep& step : *script.steps) {
        said.push_back(Script::perform(step, desktop));
        // An empty string stays in place when no application is active after the step.
        active.emplace_back();
        for (const auto& application : desktop.applications())
            if (application.active)
                active.back() = application.localizedName;
    }
    // Looks an application up by name in the desktop as it stands after all the steps; yields
    // process 0 when none is found.
    const auto pidOf = [&](const std::string& name) {
        for (const auto& application : desktop.applications())
            if (application.localizedName == name)
                return application.pid;
        return plat::ax::Pid{0};
    };
    // A launch says whether the application comes to the front; a tab is opened in the
    // window in front, its application active, as with Command-T.
    EXPECT_EQ(active[2], "Calculator");
    // Step 4 opened a tab in the window of the application named in the earlier scenario, which
    // made it active.
    EXPECT_EQ(active[4], "Safari");
    // Process numbers are read only after the run, since a relaunched application gets its process
    // then.
    const std::string notes = std::to_string(pidOf("Notes")), calculator = std::to_string(pidOf("Calculator"));
    // Worked path: the tab becomes the full-screen window on a new space 3 filling display 1's
    // frame; its sibling is then full screen already and is skipped; the plugged-in display gets
    // the next free space, 4; moving display 2 carries its window along; unplugging it moves the
    // window onto display 1's first space; moving display 3 afterwards carries nothing.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "quit Notes",
                        "Notes is running (process " + notes + ") with 1 window",
                        "Calculator is running (process " + calculator + ") with 0 windows, active",
                        "Calculator opened \"Calculator\" at [200, 200, 230, 400] on space 1",
                        "the tab \"News\" is selected in \"Start\", whose bar has 2 tabs: \"Start\", \"News\"",
                        "\"News\" fills display 1 at [0, 0, 1440, 900] on the new full-screen space 3, which the "
                        "display shows",
                        "skipped: \"Start\" is full screen already",
                        "display 3 is plugged in at [-1280, 0, 1280, 800], showing space 4",
                        "display 2 lies at [1440, -1080, 1920, 1080] now: \"Groceries\" moved with it",
                        "display 2 is unplugged: \"Groceries\" moved onto display 1, onto space 1",
                        "display 3 lies at [-1280, 100, 1280, 800] now: no window moved with it"}));

    // Notes came back with its window and took back its Dock icon, badge and all.
    EXPECT_EQ(desktop.dockBadges(), (std::map<plat::ax::Pid, std::string>{{pidOf("Notes"), "2"}}));
    // Its window kept its place on display 2 as that moved below display 1's corner, 460
    // points below its top, then went to the same place on display 1, onto its desktop,
    // not the full-screen space.
    const auto groceries = desktop.windows(pidOf("Notes")).at(0);
    // Display frames count y upward from the bottom of display 1 and window frames downward from
    // its top: display 2 at [1440, 0, 1920, 1080] stands 1080 − 900 = 180 above display 1's top,
    // so the window at y 280 sits 280 + 180 = 460 below display 2's top, and 1540 − 1440 = 100
    // from its left; the same offsets on display 1 give (100, 460).
    EXPECT_EQ(groceries.frame, (plat::Rect{100, 460, 500, 400}));
    // Space 1 is display 1's desktop; space 3, which display 1 shows, is the full-screen space,
    // and the window does not join it.
    EXPECT_EQ(groceries.spaces, (std::vector<plat::sim::SpaceId>{1}));
    // Safari's tabs share the full-screen space, which display 1 shows; the tab bar
    // hangs in the full-screen toolbar.
    const auto safari = desktop.windows(pidOf("Safari"));
    ASSERT_EQ(safari.size(), 2u);
    // Both tabs carry the full-screen frame, the whole of display 1, and space 3 alone.
    for (const auto& tab : safari) {
        EXPECT_EQ(tab.spaces, (std::vector<plat::sim::SpaceId>{3})) << tab.title;
        EXPECT_EQ(tab.frame, (plat::Rect{0, 0, 1440, 900})) << tab.title;
    }
    // Going full screen switched to the new space, so it is the active one.
    EXPECT_EQ(desktop.activeSpace(), 3u);
    EXPECT_TRUE(desktop.application(pidOf("Safari"))->active);
    EXPECT_EQ(desktop.spaceRawType(3), plat::ws::kRawSpaceTypeFullScreen);
    // It keeps filling its display: it cannot be moved or resized.
    const auto element = desktop.elementRef(desktop.windowElement(safari[0].number));
    auto& accessibility = plat::ax::Interface::current();
    EXPECT_NE(accessibility.setAttributeValue(element, plat::ax::NSAccessibilitySizeAttribute, plat::Size{1408, 900}),
              plat::ax::Error::Success);
    EXPECT_NE(accessibility.setAttributeValue(element, plat::ax::NSAccessibilityPositionAttribute, plat::Point{10, 10}),
              plat::ax::Error::Success);
    // The refused writes left the window's frame untouched.
    EXPECT_EQ(desktop.window(safari[0].number)->frame, (plat::Rect{0, 0, 1440, 900}));
    // Display 2 was removed, so the program sees displays 1 and 3; display 3 comes second, with
    // the frame its last move gave it.
    const auto& screens = plat::ui::Application::shared().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]->frame(), (plat::Rect{-1280, 100, 1280, 800}));
}

// Each step that makes or changes what the desktop holds, refused where it names
// what is not there at its step, at the line of the field.
TEST_F(ScriptTest, AStepNamingWhatIsNotThereAtItsStepIsRefusedAtItsLine)
{
    // The scenario is only parsed here, never applied: parse alone simulates what each step makes
    // to check the steps after it.
    auto scenario = plat::sim::Scenario::parse(kDeskScenario, "desk.json");
    ASSERT_TRUE(scenario) << scenario.error;
    std::string tenThousandTabs = "\"t\""; // with its window, one more than a scenario may have
    for (int i = 1; i < 10000; ++i)
        tenThousandTabs += ", \"t\"";
    // Each pair is one step and the start of the error it should draw; the message may go on past
    // what is compared.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"action": "launch", "application": "Xcode"})",
         "field steps[1].application: the scenario lists no application named Xcode: describe it"},
        {R"({"action": "launch", "application": "Safari"})", "field steps[1].application: Safari runs already at this step"},
        {R"({"action": "launch", "application": {"name": "Mail", "windows": [{"title": "Inbox", "space": 7}]}})",
         "field steps[1].application.windows[0].space: no display has space 7 at this step "
         "(a step names only spaces the scenario or an addDisplay step lists)"},
        {R"({"action": "launch", "application": {"name": "Mail", "windows": [{"title": "Inbox", "tabs": [)" +
             tenThousandTabs + "]}]}}",
         "field steps[1].application.windows: expected at most 10000 windows, tabs included"},
        {R"({"action": "launch", "application": 3})",
         "field steps[1].application: expected a name or an application as a scenario describes it"},
        {R"({"action": "openWindow", "application": "Xcode", "title": "Project"})",
         "field steps[1].application: no application named Xcode runs at this step"},
        {R"({"action": "openWindow", "application": "Notes", "title": "Project"})",
         "field steps[1].application: no application named Notes runs at this step"}, // it quit at steps[0]
        {R"({"action": "openWindow", "application": "Safari", "title": "Project", "space": 4})",
         "field steps[1].space: no display has space 4 at this step "
         "(a step names only spaces the scenario or an addDisplay step lists)"},
        {R"({"action": "openWindow", "application": "Safari"})", "field steps[1].title: missing"},
        {R"({"action": "openTab", "window": "Drafts", "title": "News"})",
         "field steps[1].window: no window titled \"Drafts\" at this step"},
        {R"({"action": "openTab", "window": "Start"})", "field steps[1].title: missing"},
        {R"({"action": "fullScreen", "window": "Drafts"})", "field steps[1].window: no window titled \"Drafts\" at this step"},
        {R"({"action": "addDisplay", "display": {"identifier": 2, "frame": [0, 900, 1440, 900]}})",
         "field steps[1].display.identifier: display 2 is there already at this step"},
        {R"({"action": "addDisplay", "display": {"identifier": 3, "frame": [0, 900, 1440, 900], "spaces": [{"id": 2}]}})",
         "field steps[1].display.spaces[0].id: space 2 is on a display already"},
        {R"({"action": "addDisplay", "display": {"identifier": 3, "frame": [0, 900, 1440, 900], "spaces": [{"id": 5}], "currentSpace": 6}})",
         "field steps[1].display.currentSpace: the display has no space 6"},
        {R"({"action": "addDisplay", "display": {"identifier": 3, "uuid": "00000000-0000-0000-0000-000000000001", "frame": [0, 900, 1440, 900]}})",
         "field steps[1].display.uuid: display 1 has this UUID at this step"},
        {R"({"action": "addDisplay", "display": {"identifier": 3, "frame": [1000, 0, 1440, 900]}})",
         "field steps[1].display.frame: overlaps display 1 at this step"},
        {R"({"action": "addDisplay", "display": {"identifier": 3, "frame": [0, 900, 320, 200]}})",
         "field steps[1].display.frame: a display must be at least 640 by 480 points"},
        {R"({"action": "addDisplay", "display": {"frame": [0, 900, 1440, 900]}})",
         "field steps[1].display.identifier: missing"},
        {R"({"action": "addDisplay", "display": {"identifier": 3}})", "field steps[1].display.frame: missing"},
        {R"({"action": "addDisplay", "display": 3})", "field steps[1].display: expected a display as a scenario lists it"},
        {R"({"action": "removeDisplay", "display": 5})", "field steps[1].display: no display 5 at this step"},
        {R"({"action": "removeDisplay", "display": 1})",
         "field steps[1].display: display 1 has the menu bar: it stays where it is"},
        {R"({"action": "removeDisplay", "display": 0})", "field steps[1].display: expected a display number"},
        {R"({"action": "removeDisplay"})", "field steps[1].display: missing"},
        {R"({"action": "moveDisplay", "display": 5, "frame": [0, 900, 1440, 900]})",
         "field steps[1].display: no display 5 at this step"},
        {R"({"action": "moveDisplay", "display": 1, "frame": [0, 900, 1440, 900]})",
         "field steps[1].display: display 1 has the menu bar: it stays where it is"},
        {R"({"action": "moveDisplay", "display": 2, "frame": [-1000, 0, 1920, 1080]})",
         "field steps[1].frame: overlaps display 1 at this step"},
        {R"({"action": "moveDisplay", "display": 2, "frame": [1440, 0, 600, 400]})",
         "field steps[1].frame: a display must be at least 640 by 480 points"},
        {R"({"action": "moveDisplay", "display": 2})", "field steps[1].frame: missing"},
        {R"({"action": "moveDisplay", "display": 2, "frame": [1440, 0, 1e300, 1080]})",
         "field steps[1].frame: expected [x, y, width, height] with its corners from -100000 to 100000"},
        {R"({"action": "addDisplay", "display": {"identifier": 3, "frame": [-1e6, 0, 1280, 800]}})",
         "field steps[1].display.frame: expected [x, y, width, height] with its corners from -100000 to 100000"},
        {R"({"action": "openWindow", "application": "Safari", "title": "T", "frame": [0, 99990, 800, 600]})",
         "field steps[1].frame: expected [x, y, width, height] with its corners from -100000 to 100000"},
    };
    for (const auto& [step, error] : cases) {
        // A first step quits Notes; the step under test is on the third line.
        const std::string text = "{\"steps\": [\n  {\"action\": \"quit\", \"application\": \"Notes\"},\n  " + step + "\n]}";
        const std::string message = Script::parse(text, "s.json", &scenario).error;
        EXPECT_EQ(message.substr(0, 16 + error.size()), "s.json: line 3: " + error) << message;
    }
    // What a step above made is there for the steps below: an application launched,
    // a window and a tab opened, a title given, a display plugged in; one unplugged is not.
    const std::string made = R"js({"steps": [
      {"action": "launch", "application": {"name": "Mail", "windows": [{"title": "Inbox"}]}},
      {"action": "openTab", "window": "Inbox", "title": "Sent"},
      {"action": "openWindow", "application": "Mail", "title": "Draft"},
      {"action": "retitle", "window": "Draft", "title": "Draft (2)"},
      {"action": "fullScreen", "window": "Draft (2)"},
      {"action": "fullScreen", "window": "Sent"},
      {"action": "quit", "application": "Notes"},
      {"action": "launch", "application": "Notes"},
      {"action": "addDisplay", "display": {"identifier": 3, "frame": [0, 900, 1440, 900]}},
      {"action": "moveDisplay", "display": 3, "frame": [0, -900, 1440, 900]},
      {"action": "removeDisplay", "display": 3},
      {"action": "addDisplay", "display": {"identifier": 3, "frame": [0, 900, 1440, 900]}},
      {"action": "removeDisplay", "display": 2},
      {"action": "removeDisplay", "display": 2}]})js";
    EXPECT_EQ(Script::parse(made, "s.json", &scenario).error,
              "s.json: line 15: field steps[13].display: no display 2 at this step");
    // Without a scenario the desktop is empty but for its one display.
    EXPECT_EQ(Script::parse(R"({"steps": [{"action": "openWindow", "application": "Safari", "title": "T"}]})", "s.json")
                  .error,
              "s.json: line 1: field steps[0].application: no application named Safari runs at this step");
    // An empty error means the step was accepted: the new display is checked only against the one
    // display an empty desktop has.
    EXPECT_EQ(Script::parse(R"({"steps": [{"action": "addDisplay", "display": {"identifier": 2, "frame": [1440, 0, 800, 600]}}]})",
                            "s.json")
                  .error,
              "");
}

TEST_F(ScriptTest, TrustIsRevokedAndGrantedAtTheScriptedTimes)
{
    // Two trust steps at 2 and 5 seconds; parse needs no scenario for them.
    auto script = Script::parse(R"({"steps": [{"at": 2, "action": "trust", "trusted": false},
                                              {"at": 5, "action": "trust", "trusted": true}]})",
                                "trust.json");
    ASSERT_TRUE(script) << script.error;
    std::vector<std::pair<double, std::string>> said;
    const double start = world.now();
    // Steps are put on the world's clock; the callback records how long after the start each ran
    // and what it said.
    Script::schedule(*script.steps, world.desktop(),
                     [&](const ScriptStep&, const std::string& what) { said.emplace_back(world.now() - start, what); });
    const auto trusted = [&] { return plat::ax::Interface::current().isProcessTrusted(); };

    // At 1.9 seconds nothing has run yet, so trust is still as the world began.
    world.advance(1.9);
    EXPECT_TRUE(trusted());
    // The extra 0.1 reaches exactly 2 seconds, where the revoke runs.
    world.advance(0.1);
    EXPECT_FALSE(trusted());
    // 4.9 seconds: still before the grant at 5.
    world.advance(2.9);
    EXPECT_FALSE(trusted());
    world.advance(0.1);
    EXPECT_TRUE(trusted());
    // Elapsed times are compared exactly; the world's clock lands on the scheduled times
    // themselves.
    EXPECT_EQ(said, (std::vector<std::pair<double, std::string>>{{2, "revoke accessibility trust"},
                                                                {5, "grant accessibility trust"}}));
}

// Stands in for the program: hears the settings and pictures a script asks for.
class RecordingProgram final : public plat::sim::ScriptProgram {
public:
    // Records the setting as name=true or name=false, or name=? when the value is not a boolean,
    // since asBool gives a null pointer then; the returned sentence is what the step reports.
    std::string changeSetting(const std::string& name, const plat::Value& value) override
    {
        const bool* on = value.asBool();
        asked.push_back(name + "=" + (on ? (*on ? "true" : "false") : "?"));
        return "set " + name;
    }
    // The window part is added only when the step named a window.
    std::string takePicture(const std::string& name, const std::string& window) override
    {
        asked.push_back("picture " + name + (window.empty() ? "" : " of " + window));
        return "pictured";
    }
    std::string listShown() override
    {
        asked.push_back("list");
        return "listed";
    }
    // Each call in order, so the test can check which steps reached the program and with what.
    std::vector<std::string> asked;
};

TEST_F(ScriptTest, AUsersHandsReachTheKeyboardMouseTrackpadAlertsAndTheProgram)
{
    // One 1440 by 900 screen, so that clicks and windows have a screen to land on.
    plat::ui::Application::shared().setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1)});
    auto scenario = plat::sim::Scenario::parse(R"({"applications": [
      {"name": "Mail", "windows": [{"title": "Inbox", "frame": [0, 25, 600, 400]}]},
      {"name": "Notes", "active": true, "windows": [{"title": "Groceries", "frame": [700, 25, 600, 400]}]}]})",
                                               "desk.json");
    ASSERT_TRUE(scenario) << scenario.error;
    plat::sim::Scenario::apply(scenario, world.desktop());
    // Keys, pointer, secure input, alerts, modal runs, the program's settings and pictures,
    // on-screen buttons and menus, one step each.
    auto script = Script::parse(R"({"steps": [
      {"action": "tap", "key": "Tab", "modifiers": ["Command", "Shift"]},
      {"action": "press", "key": "RightOption"},
      {"action": "release", "key": "RightOption"},
      {"action": "type", "text": "Hi"},
      {"action": "click", "point": [100, 100]},
      {"action": "secureInput", "application": "Mail", "on": true},
      {"action": "answerAlert", "button": "Later"},
      {"action": "endModal", "response": "stop"},
      {"action": "setting", "name": "inputDoubleTouchSwitchGestureActive", "value": true},
      {"action": "picture", "name": "after", "window": "Wayfold"},
      {"action": "clickButton", "title": "Continue"},
      {"action": "answerMenu", "path": ["Quit Mail"]},
      {"action": "answerMenu", "path": []},
      {"action": "list"}
    ]})",
                                "hands.json");
    ASSERT_TRUE(script) << script.error;
    // Steps that need the program reach it through this pointer; perform is passed it for every
    // step.
    RecordingProgram program;
    std::vector<std::string> said;
    for (const ScriptStep& step : *script.steps)
        said.push_back(Script::perform(step, world.desktop(), &program));
    // Lets queued work run, such as the deliveries of the events the steps posted, before they are
    // checked.
    world.runUntilIdle();

    // endModal and clickButton are skipped because nothing runs modally and no button is on
    // screen; the alert and menu steps only queue answers.
    EXPECT_EQ(said, (std::vector<std::string>{"tap Command-Shift-Tab", "press RightOption", "release RightOption",
                                              "type \"Hi\"", "click at (100, 100)", "secure keyboard entry on in Mail",
                                              "answer the next alert with \"Later\"",
                                              "skipped: the program runs nothing modally", "set inputDoubleTouchSwitchGestureActive",
                                              "pictured", "skipped: no button titled \"Continue\" on screen",
                                              "answer the menu of the next click with \"Quit Mail\"",
                                              "dismiss the menu of the next click", "listed"}));
    // Only the setting, picture and list steps called the program, in order.
    EXPECT_EQ(program.asked, (std::vector<std::string>{"inputDoubleTouchSwitchGestureActive=true", "picture after of Wayfold",
                                                       "list"}));

    // The keys went out with the flags of the keys held around them, then the typed text.
    std::vector<std::string> keys;
    // Only KeyDown events are kept: pressing and releasing RightOption added none, so the list
    // holds the tapped Tab and the two typed letters.
    for (const auto& delivery : world.desktop().eventSystem()->deliveries())
        if (delivery.event.type == plat::ev::EventType::KeyDown)
            keys.push_back(delivery.event.characters + ((delivery.event.flags & plat::ev::Flag::Command) ? "+cmd" : "") +
                           ((delivery.event.flags & plat::ev::Flag::Shift) ? "+shift" : ""));
    // The capital letter is typed with Shift and the lower case one without; Command and Shift
    // from the tap were not left held.
    EXPECT_EQ(keys, (std::vector<std::string>{"\t+cmd+shift", "H+shift", "i"}));
    EXPECT_EQ(world.desktop().keyboard()->flags() & plat::ev::Flag::Command, 0u);
    // The click at a top-left point brought Mail's window, under it, to the front.
    EXPECT_TRUE(world.desktop().applications()[0].active);
    EXPECT_TRUE(plat::ev::SecureInput::shared()->isSecureEventInputEnabled());

    // The queued answer is given to the next alert.
    auto alert = std::make_shared<plat::ui::Alert>();
    alert->addButtonWithTitle("Now");
    alert->addButtonWithTitle("Later");
    // The queued answer picks the button titled "Later", the second one, so runModal returns the
    // first-button code plus one.
    EXPECT_EQ(alert->runModal(), plat::ui::kAlertFirstButtonReturn + 1);

    // The menu answers wait for the clicks to come: a menu that opens otherwise is not theirs.
    int quits = 0;
    auto menu = std::make_shared<plat::ui::Menu>();
    menu->addItem(std::make_shared<plat::ui::MenuItem>("Quit Mail", [&quits](plat::ui::MenuItem&) { ++quits; }));
    // The pop-up came from no click, so neither queued answer is used: the menu is not answered
    // and its item not chosen.
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, {10, 10}, nullptr));
    EXPECT_EQ(quits, 0);
    // Both menu answers are still waiting, in the order given; the empty path stands for
    // dismissing a menu.
    EXPECT_EQ(world.desktop().menus()->answersWaitingForAClick(),
              (std::deque<std::vector<std::string>>{{"Quit Mail"}, {}}));
}

namespace {

// Opens its menu where it is clicked, as a row opens its context menu; holds a
// button that opens the same menu below itself, as a pop-up button does.
class MenuOpener : public plat::ui::View {
public:
    // The button sits at the view's origin, 80 by 20; its action pops the same menu up beside the
    // button.
    MenuOpener()
    {
        button->setTitle("Options");
        button->setFrame(plat::Rect(0, 0, 80, 20));
        button->setAction([this](plat::ui::Control&) { menu->popUpMenuPositioningItem(nullptr, {0, 0}, button.get()); });
    }
    // A click anywhere else in the view opens the menu at the click, as a context menu.
    void mouseDown(const plat::ui::Event& event) override { plat::ui::Menu::popUpContextMenu(menu, event, *this); }

    // One whose menu offers "Close Window" and "Quit Mail" (each noted in `chosen`),
    // in a window at (100, 300) to (300, 400) from the top left of the screen.
    static std::pair<std::shared_ptr<MenuOpener>, std::shared_ptr<plat::ui::Window>>
    showInAWindow(std::vector<std::string>& chosen)
    {
        // With one screen 900 high, the window at y 500 from the bottom, 100 high, spans 300 to
        // 400 from the top.
        plat::ui::Application::shared().setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1)});
        auto opener = plat::ui::View::create<MenuOpener>();
        // Each item's action appends its own title to `chosen`, so the test sees which entries
        // were picked and in what order.
        for (const char* title : {"Close Window", "Quit Mail"})
            opener->menu->addItem(std::make_shared<plat::ui::MenuItem>(
                title, [&chosen](plat::ui::MenuItem& item) { chosen.push_back(item.title()); }));
        // The button must be a subview to be hit by clicks and found by a clickButton step.
        opener->addSubview(opener->button);
        auto window =
            std::make_shared<plat::ui::Window>(plat::Rect(100, 500, 200, 100), plat::ui::WindowStyleBorderless);
        window->setContentView(opener);
        // Only a window ordered front can take the scripted clicks.
        window->orderFront();
        return {opener, window};
    }

    // One menu shared by the context click and the button.
    std::shared_ptr<plat::ui::Menu> menu = std::make_shared<plat::ui::Menu>();
    std::shared_ptr<plat::ui::Button> button = plat::ui::View::create<plat::ui::Button>();
};

} // namespace

TEST_F(ScriptTest, AMenuAnswerBelongsToTheNextClickAlone)
{
    std::vector<std::string> chosen;
    // Both are held for the whole test so the view and window stay on screen.
    auto [opener, window] = MenuOpener::showInAWindow(chosen);

    // Worked run: the first answer waits for the click at (700, 700), which hits nothing and drops
    // it; the next click opens the menu with no answer, so it is dismissed; the next two answers
    // are taken by the click after each, the second by the button's menu; the last two answers
    // find no click.
    auto script = Script::parse(R"({"steps": [
      {"action": "answerMenu", "path": ["Quit Mail"]},
      {"action": "click", "point": [700, 700]},
      {"action": "click", "point": [250, 350]},
      {"action": "answerMenu", "path": ["Close Window"]},
      {"action": "click", "point": [250, 350]},
      {"action": "answerMenu", "path": ["Quit Mail"]},
      {"action": "clickButton", "title": "Options"},
      {"action": "answerMenu", "path": []},
      {"action": "answerMenu", "path": ["Close Window"]}
    ]})",
                                "answers.json");
    ASSERT_TRUE(script) << script.error;
    std::vector<std::string> said;
    for (const ScriptStep& step : *script.steps)
        said.push_back(Script::perform(step, world.desktop()));

    // A click says more only when something was dropped; the two clicks that opened a menu report
    // nothing extra.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "answer the menu of the next click with \"Quit Mail\"",
                        "click at (700, 700): it hit nothing; it opened no menu, so the answer \"Quit Mail\" given "
                        "for it is dropped",
                        "click at (250, 350)",
                        "answer the menu of the next click with \"Close Window\"",
                        "click at (250, 350)",
                        "answer the menu of the next click with \"Quit Mail\"",
                        "click the button \"Options\"",
                        "dismiss the menu of the next click",
                        "answer the menu of the next click with \"Close Window\"",
                    }));
    // The dropped answer never reached the menu of the click after it, which was dismissed.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Close Window", "Quit Mail"}));
    // Three menus opened: the dismissed one and the two answered ones; the click on nothing opened
    // none.
    EXPECT_EQ(world.desktop().menus()->openedMenus().size(), 3u);
    // The answers no click came for are kept, in order, to be told at the end.
    EXPECT_EQ(world.desktop().menus()->answersWaitingForAClick(),
              (std::deque<std::vector<std::string>>{{}, {"Close Window"}}));
}

TEST_F(ScriptTest, AClickInsideAnotherClicksModalRunNeitherTakesNorPassesOnItsAnswer)
{
    std::vector<std::string> chosen;
    auto [opener, window] = MenuOpener::showInAWindow(chosen);
    // "Ask" runs the program modally, as an alert does, so later steps run while its click is under way.
    auto ask = plat::ui::View::create<plat::ui::Button>();
    ask->setTitle("Ask");
    ask->setFrame(plat::Rect(100, 0, 80, 20));
    // Captures the fixture to reach the world's run loop.
    ask->setAction([this](plat::ui::Control&) { world.runLoop().runModal(); });
    opener->addSubview(ask);

    // Inside the modal run the menu of a click with no answer of its own is
    // dismissed, not given the answer for "Ask"; that answer goes unused, is
    // dropped when its click ends, and never reaches the click after the run.
    for (const bool clickWithoutAnAnswerInside : {false, true}) {
        SCOPED_TRACE(clickWithoutAnAnswerInside ? "a click without an answer inside" : "answered clicks only");
        const std::string inside = clickWithoutAnAnswerInside ? R"({"action": "click", "point": [250, 350]},)" : "";
        // At time 0 the button click starts the modal run; the steps at 1 and 2 run inside it; the
        // one at 3 runs after it.
        auto script = Script::parse(R"({"steps": [
          {"action": "answerMenu", "path": ["Quit Mail"]},
          {"action": "clickButton", "title": "Ask"},
          {"at": 1, "action": "answerMenu", "path": ["Close Window"]},
          {"action": "clickButton", "title": "Options"},)" +
                                        inside + R"(
          {"at": 2, "action": "endModal", "response": "stop"},
          {"at": 3, "action": "click", "point": [250, 350]}
        ]})",
                                    "nested.json");
        ASSERT_TRUE(script) << script.error;
        std::vector<std::string> said;
        chosen.clear();
        // Menus opened by the earlier pass are still counted, so only the growth is compared.
        const std::size_t menusBefore = world.desktop().menus()->openedMenus().size();
        Script::schedule(*script.steps, world.desktop(),
                         [&](const ScriptStep&, const std::string& what) { said.push_back(what); });
        // Four seconds reach past the last step at 3.
        world.advance(4);

        // The button click is reported when it returns, after the modal run ends, so its sentence
        // comes after that of endModal.
        std::vector<std::string> expected{"answer the menu of the next click with \"Quit Mail\"",
                                          "answer the menu of the next click with \"Close Window\"",
                                          "click the button \"Options\""};
        if (clickWithoutAnAnswerInside)
            expected.push_back("click at (250, 350)");
        for (const char* after : {"end the program's modal run (stop)",
                                  "click the button \"Ask\": it opened no menu, so the answer \"Quit Mail\" given "
                                  "for it is dropped",
                                  "click at (250, 350)"})
            expected.push_back(after);
        EXPECT_EQ(said, expected);
        // Only the answer given inside the run was used; the extra click's menu and the last
        // click's menu were dismissed.
        EXPECT_EQ(chosen, (std::vector<std::string>{"Close Window"}));
        // The button's menu and the last click's menu, plus the extra click's when it is there.
        EXPECT_EQ(world.desktop().menus()->openedMenus().size() - menusBefore, clickWithoutAnAnswerInside ? 3u : 2u);
        // Nothing is left queued: the unused answer was dropped when its click ended.
        EXPECT_TRUE(world.desktop().menus()->answersWaitingForAClick().empty());
    }
}

TEST_F(ScriptTest, EndModalEndsTheProgramsModalRunAsItsButtonsWould)
{
    // trustedAtStart is read from the top level of the script; the one step ends the modal run at
    // 1 second.
    auto script = Script::parse(R"({"trustedAtStart": false, "steps": [
      {"at": 1, "action": "endModal", "response": "abort"}]})",
                                "modal.json");
    ASSERT_TRUE(script) << script.error;
    EXPECT_FALSE(script.trustedAtStart);
    Script::schedule(*script.steps, world.desktop());
    // runModal runs the world until the scheduled step ends it, returning the abort response.
    EXPECT_EQ(world.runLoop().runModal(), plat::RunLoop::kModalResponseAbort);
    // The clock moved exactly to the step's time and no further.
    EXPECT_EQ(world.now(), 1.0);
}

TEST(ScriptErrors, AFieldsProblemNamesTheLineItIsWrittenOn)
{
    const std::string text = "{\"steps\": [\n"
                             "  {\"action\": \"hide\", \"application\": \"Mail\"},\n"
                             "  {\"action\": \"tap\",\n"
                             "   \"key\": \"Hyper\"},\n"
                             "  {\"action\": \"slide\", \"edge\": \"top\"}\n"
                             "]}";
    EXPECT_EQ(Script::parse(text, "s.json").error,
              "s.json: line 4: field steps[1].key: expected a key name (Command, Option, Control, Shift, Function, "
              "Tab, Grave, Space, Return, Escape, A to Z, 0 to 9, …)");
    // A missing field: the line of the step that lacks it; what other readers keep
    // in the file, as deep as the reader takes, is walked over.
    EXPECT_EQ(Script::parse("{\"later\": " + std::string(500, '[') + "\"\\\"]\"" + std::string(500, ']') +
                                ",\n \"steps\": [\n\n  {\"action\": \"type\"}]}",
                            "s.json")
                  .error,
              "s.json: line 4: field steps[0].text: missing");
    // Each message is compared up to the expected text only, so some cases check just the start of
    // a longer sentence.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"steps": [{"action": "slide", "edge": "top"}]})", "field steps[0].edge: expected \"left\" or \"right\""},
        {R"({"steps": [{"action": "slide", "duration": 0}]})", "field steps[0].duration: expected seconds"},
        {R"({"steps": [{"action": "tap", "key": "A", "modifiers": ["Meta"]}]})",
         "field steps[0].modifiers[0]: expected a key name"},
        {R"({"steps": [{"action": "click", "point": [1]}]})", "field steps[0].point: expected [x, y]"},
        {R"({"steps": [{"action": "click", "point": [1e300, 0]}]})",
         "field steps[0].point: expected [x, y], each from -100000 to 100000"},
        {R"({"steps": [{"action": "movePointer", "point": [0, -100001]}]})", "field steps[0].point: expected [x, y], each"},
        {R"({"steps": [{"action": "drag", "from": [0, 0], "to": [-1e300, 5]}]})", "field steps[0].to: expected [x, y], each"},
        {R"({"steps": [{"action": "move", "window": "W", "position": [1e300, 1]}]})",
         "field steps[0].position: expected [x, y], each"},
        {R"({"steps": [{"at": 1e300, "action": "list"}]})",
         "field steps[0].at: expected seconds, from 0 to 86400 (a day) and not before the step above"},
        {R"({"steps": [{"at": 86400.5, "action": "list"}]})", "field steps[0].at: expected seconds, from 0 to 86400"},
        {R"({"steps": [{"action": "answerMenu"}]})", "field steps[0].path: missing"},
        {R"({"steps": [{"action": "answerMenu", "path": "Quit"}]})", "field steps[0].path: expected an array of entry titles"},
        {R"({"steps": [{"action": "answerMenu", "path": ["Quit", 2]}]})", "field steps[0].path[1]: expected an entry title"},
        {R"({"steps": [{"action": "drag", "from": [1, 2]}]})", "field steps[0].to: expected [x, y]"},
        {R"({"steps": [{"action": "endModal", "response": "later"}]})",
         "field steps[0].response: expected \"stop\" or \"abort\""},
        {R"({"steps": [{"action": "setting", "name": "x", "value": [1]}]})",
         "field steps[0].value: expected true, false, a number or a string"},
        {R"({"steps": [{"action": "secureInput", "application": "Mail"}]})", "field steps[0].on: missing"},
        {R"({"trustedAtStart": 1, "steps": []})", "field trustedAtStart: expected true or false"},
    };
    for (const auto& [text, error] : cases) {
        const std::string message = Script::parse(text, "s.json").error;
        EXPECT_EQ(message.substr(0, 16 + error.size()), "s.json: line 1: " + error) << message;
    }
}

TEST(ScriptErrors, AMalformedScriptIsRefusedNamingTheFileAndField)
{
    // Whole messages, or their start, for parse failures; the JSON library's own errors keep its
    // wording, tagged with the line.
    const std::vector<std::pair<std::string, std::string>> cases{
        // The library's own words, without its tag, on the line the problem is on.
        {"{\"steps\": [\n  {\"action\": \"hide\",}\n]}",
         "s.json: line 2: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"{\"steps\": [\n\n  {\"at\": 1e999}]}", "s.json: line 3: number overflow parsing '1e999'"},
        {R"({"steps": [{"at": 1e400}]})", "s.json: line 1: number overflow parsing '1e400'"},
        {"{\"steps\": [\n  {\"action\": \"list\"}\n", "s.json: line 3: syntax error while parsing array - unexpected end of input"},
        {"{\"steps\": [\n  {\"action\": \"list\"}\n]}\n  x", "s.json: line 4: syntax error while parsing value - invalid literal"},
        {R"({"steps": [{"action": "type", "text": ")" + std::string(10001, 'a') + R"("}]})",
         "s.json: line 1: field steps[0].text: expected at most 10000 characters"},
        {"[]", "s.json: line 1: field (top level): expected an object"},
        {"{}", "s.json: line 1: field steps: missing"},
        {R"({"steps": {}})", "s.json: line 1: field steps: expected an array"},
        {R"({"steps": [3]})", "s.json: line 1: field steps[0]: expected an object"},
        {R"({"steps": [{"application": "Mail"}]})", "s.json: line 1: field steps[0].action: missing"},
        {R"({"steps": [{"action": "dance"}]})", "s.json: line 1: field steps[0].action: expected one of activate"},
        {R"({"steps": [{"action": "hide"}]})", "s.json: line 1: field steps[0].application: missing"},
        {R"({"steps": [{"action": "hide", "application": 1}]})",
         "s.json: line 1: field steps[0].application: expected a string"},
        {R"({"steps": [{"action": "close"}]})", "s.json: line 1: field steps[0].window: missing"},
        {R"({"steps": [{"action": "switchToSpace", "space": -2}]})", "s.json: line 1: field steps[0].space: expected a space"},
        {R"({"steps": [{"action": "switchToSpace"}]})", "s.json: line 1: field steps[0].space: missing"},
        {R"({"steps": [{"action": "move", "window": "W", "position": [1]}]})",
         "s.json: line 1: field steps[0].position: expected [x, y]"},
        {R"({"steps": [{"action": "retitle", "window": "W"}]})", "s.json: line 1: field steps[0].title: missing"},
        {R"({"steps": [{"action": "trust"}]})", "s.json: line 1: field steps[0].trusted: missing"},
        {R"({"steps": [{"action": "trust", "trusted": "yes"}]})",
         "s.json: line 1: field steps[0].trusted: expected true or false"},
        {R"({"steps": [{"at": -1, "action": "hide", "application": "A"}]})",
         "s.json: line 1: field steps[0].at: expected seconds, from 0 to 86400 (a day) and not before the step above"},
        {R"({"steps": [{"at": 2, "action": "hide", "application": "A"}, {"at": 1, "action": "hide", "application": "A"}]})",
         "s.json: line 1: field steps[1].at: expected seconds"},
        {R"({"steps": [{"at": "soon", "action": "hide", "application": "A"}]})",
         "s.json: line 1: field steps[0].at: expected a number"},
        {R"({"updateFeed": {}, "steps": []})", "s.json: line 1: field updateFeed: expected an array of releases"},
        {R"({"updateFeed": ["2"], "steps": []})", "s.json: line 1: field updateFeed[0]: expected an object"},
        {R"({"updateFeed": [{"version": "0.2"}], "steps": []})", "s.json: line 1: field updateFeed[0].build: missing"},
        {R"({"updateFeed": [{"build": "2", "version": 2}], "steps": []})",
         "s.json: line 1: field updateFeed[0].version: expected a string"},
    };
    // Each case must fail, and the message must start with the expected text.
    for (const auto& [text, error] : cases) {
        auto load = Script::parse(text, "s.json");
        EXPECT_FALSE(load) << text;
        EXPECT_EQ(load.error.substr(0, error.size()), error) << load.error;
    }
    // As long as a typed text may be, counted in characters, not bytes.
    std::string accented;
    // Ten thousand of a two-byte character: 20000 bytes in UTF-8 but 10000 characters, which is
    // the limit and still allowed.
    for (int i = 0; i < 10000; ++i)
        accented += "\u00e9";
    for (const std::string& text : {std::string(10000, 'a'), accented})
        EXPECT_TRUE(Script::parse(R"({"steps": [{"action": "type", "text": ")" + text + R"("}]})", "s.json"));
}

TEST(ScriptLoads, AnUpdateFeedListsItsReleasesAndItsAbsenceKeepsTheProgramsOwnFeed)
{
    // Each release gives its build and version, kept as a pair in the order listed.
    auto load = Script::parse(
        R"({"updateFeed": [{"build": "2", "version": "0.2.0"}, {"build": "3", "version": "0.3.0"}], "steps": []})",
        "s.json");
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.updateFeed, (std::vector<std::pair<std::string, std::string>>{{"2", "0.2.0"}, {"3", "0.3.0"}}));
    // With no updateFeed field the result holds no feed, not an empty one.
    EXPECT_FALSE(Script::parse(R"({"steps": []})", "s.json").updateFeed);
}

TEST(ScriptErrors, AFileThatCannotBeReadIsNamedWithTheReason)
{
    // A path that cannot be opened gives the system's reason in parentheses.
    EXPECT_EQ(Script::load("/nonexistent/s.json").error, "/nonexistent/s.json: cannot be read (No such file or directory)");
    // A device can be opened but is refused because it is not a regular file.
    EXPECT_EQ(Script::load("/dev/zero").error, "/dev/zero: is not a regular file");
    wftest::TemporaryDirectory folder;
    // The stream is a temporary, so it is closed and flushed before the load below reads the file.
    std::ofstream(folder.file("s.json")) << R"({"steps": []})";
    auto empty = Script::load(folder.file("s.json"));
    ASSERT_TRUE(empty) << empty.error;
    // An empty steps array loads, with no steps.
    EXPECT_TRUE(empty.steps->empty());
}

/*
 * Checks how Scenario turns JSON text into a simulated desktop, and how it refuses text that it
 * cannot honour. `Scenario::parse` takes the text and a file name and returns a result that tests
 * true on success or carries `error`. `Scenario::load` reads the text from a path first.
 * `Scenario::apply` then builds displays, spaces, applications, windows and the Dock on
 * `world.desktop()`. Every error starts with the file name and a line, and most then name a field
 * path such as `applications[0].windows[1].space`. Tests that build a desktop use the
 * `DesktopTest` fixture, while the tests that only parse need none.
 */
#include "Platform/Accessibility/Constants.h"
#include "Platform/Sim/Scenario.h"
#include "Support/DesktopWorld.h"

#include "Support/TemporaryDirectory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using plat::sim::Scenario;

using ScenarioTest = wftest::DesktopTest;

// One application carries every kind of field, and a second is hidden with an accessory policy.
// The unknown `futureKey` object must not make parsing fail.
TEST_F(ScenarioTest, AScenarioBuildsItsApplicationsAndWindows)
{
    // The second argument is only the name that error messages start with; nothing is read from
    // disk here.
    auto load = Scenario::parse(R"({
      "displays": [{"spaces": [{"id": 1}, {"id": 2}]}],
      "applications": [
        {"name": "Mail", "bundleIdentifier": "com.apple.mail", "bundleURL": "file:///Applications/Mail.app",
         "bundleInfo": {"CFBundleVersion": "3774"}, "icon": "mail", "launchDate": 1000, "active": true,
         "futureKey": {"ignored": true},
         "windows": [{"title": "Inbox", "frame": [10, 20, 800, 600], "space": 2},
                     {"title": "Draft", "minimized": true, "subrole": "AXDialog"}]},
        {"name": "Notes", "activationPolicy": "accessory", "hidden": true}
      ]
    })",
                                "test.json");
    // Streaming `load.error` puts the parser's own message in the failure output when the text is
    // refused.
    ASSERT_TRUE(load) << load.error;
    // `apply` is given the parsed result, so it must come after a successful parse; applications
    // are expected in the order the JSON lists them.
    Scenario::apply(load, world.desktop());

    auto applications = world.desktop().applications();
    ASSERT_EQ(applications.size(), 2u);
    EXPECT_EQ(applications[0].localizedName, "Mail");
    EXPECT_EQ(applications[0].launchDate, 1000);
    EXPECT_TRUE(applications[0].active);
    // `bundleInfo` is kept as a string map, so `at` throws if the key was dropped, which fails the
    // test.
    EXPECT_EQ(applications[0].bundleInfo.at("CFBundleVersion"), "3774");
    EXPECT_TRUE(applications[1].hidden);
    // The string "accessory" maps to the enum value; any word other than the three accepted ones
    // is refused, as the error table shows.
    EXPECT_EQ(applications[1].activationPolicy, plat::sim::ActivationPolicy::Accessory);

    // Windows are looked up by the owning application's pid, so Mail's windows come back in listed
    // order.
    auto windows = world.desktop().windows(applications[0].pid);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].title, "Inbox");
    EXPECT_EQ(windows[0].frame, plat::Rect(10, 20, 800, 600));
    // "space": 2 is kept as given even though display 1 also lists space 1 first.
    EXPECT_EQ(windows[0].space, 2u);
    // Inbox, Mail's first listed window, is expected to be the main one.
    EXPECT_TRUE(windows[0].isMain);
    EXPECT_TRUE(windows[1].minimized);
    EXPECT_EQ(windows[1].subrole, "AXDialog");
}

// Covers several displays with identifiers, UUIDs and space types, a window on more than one
// space, and the stacking of windows.
TEST_F(ScenarioTest, AScenarioBuildsDisplaysSpacesWindowSpacesAndOrder)
{
    auto load = Scenario::parse(R"({
      "displays": [
        {"identifier": 1, "uuid": "AAAA", "frame": [0, 0, 1440, 900],
         "spaces": [{"id": 1}, {"id": 2}, {"id": 5, "type": "fullscreen"}]},
        {"identifier": 7, "frame": [0, 900, 1920, 1080], "spaces": [{"id": 3, "type": 1}], "currentSpace": 3}
      ],
      "activeSpace": 2,
      "applications": [
        {"name": "Mail", "windows": [{"title": "Inbox", "space": 1, "spaces": [2]},
                                     {"title": "Movie", "space": 5, "layer": 3}]},
        {"name": "Notes", "windows": [{"title": "Groceries", "space": 3}]}
      ],
      "windowOrder": ["Inbox"]
    })",
                                "test.json");
    ASSERT_TRUE(load) << load.error;
    Scenario::apply(load, world.desktop());
    auto& desktop = world.desktop();

    auto displays = desktop.displays();
    ASSERT_EQ(displays.size(), 2u);
    // Display 7 writes no UUID, so it gets a default one: zeros, with its identifier in the last
    // 12 digits.
    EXPECT_EQ(displays[1].uuid, "00000000-0000-0000-0000-000000000007");
    EXPECT_EQ(displays[1].frame, plat::Rect(0, 900, 1920, 1080));
    // The word "fullscreen" maps to the accessibility constant for a full-screen space type, while
    // the numeric type 1 on the other display is kept as written.
    EXPECT_EQ(displays[0].spaces[2].rawType, plat::ws::kRawSpaceTypeFullScreen);
    EXPECT_EQ(displays[1].spaces[0].rawType, 1);
    // "activeSpace": 2 wins over display 1's first listed space.
    EXPECT_EQ(desktop.activeSpace(), 2u);
    // `currentSpace` is asked by display identifier (7), not by index; display 7's "currentSpace"
    // is 3.
    EXPECT_EQ(desktop.currentSpace(7), 3u);

    auto mail = desktop.windows(desktop.applications()[0].pid);
    // "space" comes first and "spaces" adds the extra ones after it, giving {1, 2}.
    EXPECT_EQ(mail[0].spaces, (std::vector<plat::sim::SpaceId>{1, 2}));
    // Inbox is on space 2, the active space, so it is on screen even though its first space is 1.
    EXPECT_TRUE(mail[0].onScreen);
    // Movie sits on full-screen space 5, which display 1 is not showing, so it is off screen.
    EXPECT_FALSE(mail[1].onScreen);
    // The order holds every window, including the off-screen Movie, so there are 3 in total.
    auto order = desktop.windowOrder();
    ASSERT_EQ(order.size(), 3u);
    // Movie's layer 3 puts it above Inbox, even though "windowOrder" names only Inbox.
    EXPECT_EQ(desktop.window(order[0])->title, "Movie"); // its layer
    EXPECT_EQ(desktop.window(order[1])->title, "Inbox");
    // Groceries, named nowhere in "windowOrder", comes last.
    EXPECT_EQ(desktop.window(order[2])->title, "Groceries");
}

// A display that lists no spaces still shows a desktop: the windows opened on
// it are on screen, and a window may name the space it was given.
TEST_F(ScenarioTest, ADisplayWithoutSpacesHasADesktopSpaceOfItsOwn)
{
    // Display 1 has no "spaces" key and display 3 has an empty list. Each is expected to get a
    // desktop space numbered after the highest listed id: 4 is listed, so display 1 gets 5 and
    // display 3 gets 6, in display order.
    auto load = Scenario::parse(R"({
      "displays": [{"identifier": 1, "frame": [0, 0, 1440, 900]},
                   {"identifier": 2, "frame": [1440, 0, 1280, 800], "spaces": [{"id": 4}]},
                   {"identifier": 3, "frame": [0, 900, 1440, 900], "spaces": []}],
      "applications": [{"name": "Mail", "windows": [{"title": "Inbox", "frame": [50, 50, 900, 600]},
                                                    {"title": "Draft", "frame": [50, -850, 900, 600], "space": 6}]}]
    })",
                                "test.json");
    ASSERT_TRUE(load) << load.error;
    Scenario::apply(load, world.desktop());
    auto& desktop = world.desktop();

    EXPECT_EQ(desktop.currentSpace(1), 5u);
    EXPECT_EQ(desktop.currentSpace(2), 4u);
    EXPECT_EQ(desktop.currentSpace(3), 6u);
    auto mail = desktop.windows(desktop.applications()[0].pid);
    ASSERT_EQ(mail.size(), 2u);
    // Inbox names no space and is expected on 5, the first display's own desktop space.
    EXPECT_EQ(mail[0].space, 5u);
    EXPECT_TRUE(mail[0].onScreen);
    // Draft may name space 6, the space display 3 was given, although space 6 is listed nowhere in
    // the JSON.
    EXPECT_EQ(mail[1].space, 6u);
    EXPECT_TRUE(mail[1].onScreen);
}

// Tabs are windows of their own; only the selected one is on screen, and the
// selected window holds the tab group with one button per tab.
TEST_F(ScenarioTest, AScenarioWindowWithTabsKeepsItsOwnTabSelected)
{
    // Documents lists two further tabs, so Finder has four windows: Documents, its tabs Projects
    // and Pictures, and Downloads.
    auto load = Scenario::parse(R"({"applications": [{"name": "Finder", "windows": [
        {"title": "Documents", "frame": [10, 20, 800, 600], "tabs": ["Projects", "Pictures"]},
        {"title": "Downloads"}]}]})",
                                "tabs.json");
    ASSERT_TRUE(load) << load.error;
    Scenario::apply(load, world.desktop());
    auto& desktop = world.desktop();
    auto windows = desktop.windows(desktop.applications().front().pid);
    // Each tab counts as a window of Finder's, which gives 2 + 2 = 4.
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0].title, "Documents");
    // The tab list includes the selected window itself, hence 3 entries for Documents and its two
    // tabs.
    auto tabs = desktop.tabs(windows[0].number);
    ASSERT_EQ(tabs.size(), 3u);
    for (auto tab : tabs) {
        auto info = desktop.window(tab);
        // Every tab shares the frame given on the window that lists the tabs.
        EXPECT_EQ(info->frame, plat::Rect(10, 20, 800, 600));
        // Only the selected tab, Documents, is on screen; the others are marked `hiddenTab`
        // instead.
        EXPECT_EQ(info->onScreen, tab == windows[0].number) << info->title;
        EXPECT_EQ(info->hiddenTab, tab != windows[0].number) << info->title;
    }

    auto& ax = plat::ax::Interface::current();
    // Before any press, the tab group element belongs to the first tab's window.
    auto group = desktop.elementRef(desktop.tabGroupElement(tabs[0]));
    plat::ax::Value value;
    // The group's window attribute points back at the window that holds it.
    ASSERT_EQ(ax.copyAttributeValue(group, plat::ax::NSAccessibilityWindowAttribute, value), plat::ax::Error::Success);
    EXPECT_EQ(value, plat::ax::Value(desktop.elementRef(desktop.windowElement(tabs[0]))));
    ASSERT_EQ(ax.copyAttributeValue(group, plat::ax::NSAccessibilityTabsAttribute, value), plat::ax::Error::Success);
    ASSERT_TRUE(value.asArray());
    // The group has one button per tab, 3 in all.
    ASSERT_EQ(value.asArray()->size(), 3u);
    plat::ax::Value description, selected;
    // The third button is expected to describe Pictures, so buttons follow tab order. If the entry
    // is not an element, nullptr is passed, the copy fails and `description` stays empty, so the
    // check fails instead of dereferencing nothing.
    ax.copyAttributeValue((*value.asArray())[2].asElement() ? *(*value.asArray())[2].asElement() : nullptr,
                          plat::ax::NSAccessibilityDescriptionAttribute, description);
    EXPECT_EQ(description, plat::ax::Value("Pictures"));

    // Pressing a tab's button selects it: the tab group moves into its window.
    ASSERT_EQ(ax.performAction(desktop.elementRef(desktop.tabButtonElement(tabs[2])), plat::ax::NSAccessibilityPressAction),
              plat::ax::Error::Success);
    // After Pictures' button is pressed, Pictures is shown and Documents is hidden.
    EXPECT_TRUE(desktop.window(tabs[2])->onScreen);
    EXPECT_FALSE(desktop.window(tabs[0])->onScreen);
    ax.copyAttributeValue(desktop.elementRef(desktop.tabButtonElement(tabs[2])), plat::ax::NSAccessibilityValueAttribute,
                          selected);
    // The pressed button's value is expected to be 1, its selected state.
    EXPECT_EQ(selected, plat::ax::Value(1));
    ax.copyAttributeValue(group, plat::ax::NSAccessibilityWindowAttribute, value);
    // The tab group is now reported in Pictures' window.
    EXPECT_EQ(value, plat::ax::Value(desktop.elementRef(desktop.windowElement(tabs[2]))));
}

// Each malformed text must be refused with a message that names the file, the line and the field
// path.
TEST(ScenarioErrors, AMalformedScenarioIsRefusedNamingTheFileAndField)
{
    // Each pair is a scenario text and the start of the message it must produce.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"applications\": [\n  {\"name\": \"A\",}\n]}",
         "bad.json: line 2: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"[]", "bad.json: line 1: field (top level): expected an object"},
        {R"({"applications": {}})", "bad.json: line 1: field applications: expected an array"},
        {R"({"applications": [{"bundleIdentifier": "x"}]})", "bad.json: line 1: field applications[0].name: missing"},
        {R"({"applications": [{"name": 3}]})", "bad.json: line 1: field applications[0].name: expected a string"},
        {R"({"applications": [{"name": "A", "activationPolicy": "sometimes"}]})",
         "bad.json: line 1: field applications[0].activationPolicy: expected \"regular\", \"accessory\" or \"prohibited\""},
        {R"({"applications": [{"name": "A", "windows": [{"title": "W", "frame": [1, 2, 3]}]}]})",
         "bad.json: line 1: field applications[0].windows[0].frame: expected [x, y, width, height]"},
        {R"({"applications": [{"name": "A", "windows": [{"frame": [1, 2, -3, 4]}]}]})",
         "bad.json: line 1: field applications[0].windows[0].frame: width and height must not be negative"},
        {R"({"applications": [{"name": "A", "windows": [{"space": -1}]}]})",
         "bad.json: line 1: field applications[0].windows[0].space: expected a space number (a whole number, 0 or more)"},
        {R"({"displays": {}})", "bad.json: line 1: field displays: expected an array"},
        {R"({"displays": [{"frame": [0, 0, 10]}]})", "bad.json: line 1: field displays[0].frame: expected [x, y, width, height]"},
        {R"({"displays": [{"frame": [0, 0, 0, 0]}]})",
         "bad.json: line 1: field displays[0].frame: a display must be at least 640 by 480 points"},
        {R"({"displays": [{"frame": [0, 0, 1440, 900]}, {"frame": [1440, 0, 639.5, 1080]}]})",
         "bad.json: line 1: field displays[1].frame: a display must be at least 640 by 480 points"},
        {R"({"displays": [{"identifier": 0}]})",
         "bad.json: line 1: field displays[0].identifier: expected a display number (a whole number, 1 or more)"},
        // Numbers out of their field's range are errors, never an out-of-range cast.
        {R"({"displays": [{"identifier": 4294967296}]})",
         "bad.json: line 1: field displays[0].identifier: expected a display number (a whole number from 0 to 4294967295)"},
        {R"({"displays": [{"identifier": 1.5}]})", "bad.json: line 1: field displays[0].identifier: expected a display number"},
        {R"({"applications": [{"name": "A", "windows": [{"layer": 1e300}]}]})",
         "bad.json: line 1: field applications[0].windows[0].layer: expected a window layer (a whole number from -2147483648 "
         "to 2147483647)"},
        {R"({"applications": [{"name": "A", "windows": [{"layer": "top"}]}]})",
         "bad.json: line 1: field applications[0].windows[0].layer: expected a window layer"},
        {R"({"displays": [{"spaces": [{"id": 1, "type": 1e10}]}]})",
         "bad.json: line 1: field displays[0].spaces[0].type: expected a space type"},
        {R"({"applications": [{"name": "A", "launchDate": 1e400}]})",
         "bad.json: line 1: number overflow parsing '1e400'"},
        {R"({"displays": [{"spaces": [{"type": "desktop"}]}]})", "bad.json: line 1: field displays[0].spaces[0].id: missing"},
        {R"({"displays": [{"spaces": [{"id": 1, "type": "wide"}]}]})",
         "bad.json: line 1: field displays[0].spaces[0].type: expected \"desktop\", \"fullscreen\" or a number"},
        {R"({"applications": [{"name": "A", "windows": [{"spaces": [1, "two"]}]}]})",
         "bad.json: line 1: field applications[0].windows[0].spaces[1]: expected a space number (a whole number, 0 or more)"},
        {R"({"windowOrder": [3]})", "bad.json: line 1: field windowOrder[0]: expected a window title"},
        {R"({"applications": [{"name": "A", "windows": [{"minimized": "yes"}]}]})",
         "bad.json: line 1: field applications[0].windows[0].minimized: expected true or false"},
        {R"({"applications": [{"name": "A", "bundleInfo": {"CFBundleVersion": 3}}]})",
         "bad.json: line 1: field applications[0].bundleInfo.CFBundleVersion: expected a string"},
        {R"({"applications": [{"name": "A", "windows": [{"tabs": ["B", 2]}]}]})",
         "bad.json: line 1: field applications[0].windows[0].tabs[1]: expected a string"},
        // Nesting is bounded before anything is read: deeper, the reader's recursion would overflow the stack.
        {"{\"applications\": [],\n\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "bad.json: line 2: arrays and objects nest deeper than 512 levels"},
    };
    // No fixture is needed: nothing is applied, only parsed.
    for (const auto& [text, error] : cases) {
        auto load = Scenario::parse(text, "bad.json");
        EXPECT_FALSE(load) << text;
        // Only the expected prefix is compared, so text after it is free. If the message is
        // shorter than the prefix, `substr` returns all of it and the comparison fails.
        EXPECT_EQ(load.error.substr(0, error.size()), error) << load.error;
    }
}

// The desktop would pick one of two things said of one thing without a word:
// the second is refused where it is written.
TEST(ScenarioErrors, AScenarioThatContradictsItselfIsRefusedAtTheSecondSaying)
{
    // Texts that are well formed but contradict themselves. Each message must match in full,
    // including the line of the second statement.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"applications\": [\n  {\"name\": \"Mail\"},\n  {\"name\": \"\", \"windows\": []}\n]}",
         "bad.json: line 3: field applications[1].name: expected a name, not an empty string"},
        {"{\"displays\": [\n  {\"identifier\": 2, \"spaces\": [{\"id\": 1}]},\n"
         "  {\"frame\": [1440, 0, 1440, 900],\n   \"spaces\": [{\"id\": 3}]}\n]}",
         "bad.json: line 3: field displays[1].identifier: display 2 is listed at displays[0] already"},
        {"{\"displays\": [\n  {\"spaces\": [{\"id\": 1}, {\"id\": 2}]},\n"
         "  {\"frame\": [1440, 0, 1440, 900], \"spaces\": [\n    {\"id\": 2}]}\n]}",
         "bad.json: line 4: field displays[1].spaces[0].id: space 2 is listed at displays[0].spaces[1] already"},
        {R"({"displays": [{"spaces": [{"id": 1}, {"id": 1}]}]})",
         "bad.json: line 1: field displays[0].spaces[1].id: space 1 is listed at displays[0].spaces[0] already"},
        {"{\"displays\": [\n  {\"spaces\": [{\"id\": 1}],\n   \"currentSpace\": 2},\n"
         "  {\"frame\": [1440, 0, 1440, 900], \"spaces\": [{\"id\": 2}]}\n]}",
         "bad.json: line 3: field displays[0].currentSpace: the display has no space 2"},
        {"{\"displays\": [{\"spaces\": [{\"id\": 1}]}],\n \"applications\": [{\"name\": \"Mail\", \"windows\": [\n"
         "   {\"title\": \"Inbox\", \"space\": 1},\n   {\"title\": \"Draft\",\n    \"space\": 7}]}]}",
         "bad.json: line 5: field applications[0].windows[1].space: no display has space 7"},
        {R"({"applications": [{"name": "Mail", "windows": [{"title": "Inbox", "space": 1, "spaces": [2]}]}]})",
         "bad.json: line 1: field applications[0].windows[0].spaces[0]: no display has space 2"},
        {"{\"displays\": [{\"spaces\": [{\"id\": 1}]}],\n \"activeSpace\": 4}",
         "bad.json: line 2: field activeSpace: no display has space 4"},
        {"{\"applications\": [\n  {\"name\": \"Mail\", \"active\": true},\n  {\"name\": \"Notes\", \"active\": false},\n"
         "  {\"name\": \"Music\",\n   \"active\": true}\n]}",
         "bad.json: line 5: field applications[2].active: applications[0] is active already: one application is active at a "
         "time"},
        // Questions by UUID would answer with the first display of two that have it, whether
        // written or the default one of a display that writes none (its identifier, 12 digits).
        {"{\"displays\": [\n  {\"uuid\": \"37D8832A-2D66-02CA-B9F7-8F30A301B230\"},\n"
         "  {\"frame\": [1440, 0, 1440, 900],\n   \"uuid\": \"37D8832A-2D66-02CA-B9F7-8F30A301B230\"}\n]}",
         "bad.json: line 4: field displays[1].uuid: UUID 37D8832A-2D66-02CA-B9F7-8F30A301B230 is displays[0]'s already"},
        {"{\"displays\": [\n  {\"uuid\": \"00000000-0000-0000-0000-000000000002\"},\n  {\"frame\": [1440, 0, 1440, 900]}\n]}",
         "bad.json: line 3: field displays[1].uuid: this display's default UUID 00000000-0000-0000-0000-000000000002 is "
         "displays[0]'s already"},
        {"{\"displays\": [\n  {\"identifier\": 7},\n  {\"frame\": [0, 900, 1440, 900],\n"
         "   \"uuid\": \"00000000-0000-0000-0000-000000000007\"}\n]}",
         "bad.json: line 4: field displays[1].uuid: UUID 00000000-0000-0000-0000-000000000007 is displays[0]'s default "
         "already"},
        // A point on two displays would be on either of them.
        {"{\"displays\": [\n  {\"spaces\": [{\"id\": 1}]},\n  {\"spaces\": [{\"id\": 2}]}\n]}",
         "bad.json: line 3: field displays[1].frame: frame [0, 0, 1440, 900] overlaps displays[0]'s [0, 0, 1440, 900]: "
         "displays may touch at an edge, never overlap"},
        {"{\"displays\": [\n  {\"frame\": [0, 0, 1440, 900]},\n  {\"frame\": [1440, 0, 1920, 1080]},\n"
         "  {\"frame\":\n   [-640, 899.5, 2200, 480]}\n]}",
         "bad.json: line 5: field displays[2].frame: frame [-640, 899.5, 2200, 480] overlaps displays[0]'s [0, 0, 1440, 900]: "
         "displays may touch at an edge, never overlap"},
        {"{\"displays\": [\n  {\"frame\": [0, 0, 1440, 900]},\n  {\"frame\": [1440, 0, 1920, 1080]},\n"
         "  {\"frame\": [3000, -480, 640, 481]}\n]}",
         "bad.json: line 4: field displays[2].frame: frame [3000, -480, 640, 481] overlaps displays[1]'s [1440, 0, 1920, 1080]: "
         "displays may touch at an edge, never overlap"},
        // A byte-order mark before the text does not hide the line of a problem.
        {"\xEF\xBB\xBF{\"applications\": [\n  {\"name\": \"Mail\",\n   \"hidden\": \"yes\"}\n]}",
         "bad.json: line 3: field applications[0].hidden: expected true or false"},
    };
    // `load` tests false on refusal, which is checked before the message.
    for (const auto& [text, error] : cases) {
        auto load = Scenario::parse(text, "bad.json");
        EXPECT_FALSE(load) << text;
        // Here the whole message is compared, unlike the prefix check on malformed input.
        EXPECT_EQ(load.error, error) << text;
    }
    // What agrees is read: a window on any display's space, a space that another display shows.
    EXPECT_TRUE(Scenario::parse(R"({"displays": [{"spaces": [{"id": 1}], "currentSpace": 1},
        {"frame": [1440, 0, 1440, 900], "spaces": [{"id": 2}, {"id": 3}], "currentSpace": 3}], "activeSpace": 3,
        "applications": [{"name": "Mail", "active": true, "windows": [{"space": 2, "spaces": [1, 3]}, {}]},
                         {"name": "Notes", "active": false}]})",
                                "good.json"));
    // Displays that touch at an edge or a corner, and displays without a UUID, agree.
    EXPECT_TRUE(Scenario::parse(R"({"displays": [{"frame": [0, 0, 1440, 900], "uuid": ""},
        {"frame": [1440, 0, 1920, 1080], "uuid": ""}, {"frame": [0, 900, 1440, 900]}, {"frame": [-640, -480, 640, 480]},
        {"frame": [3360, 0, 800, 600], "uuid": "00000000-0000-0000-0000-000000000009"}]})",
                                "good.json"));
}

// A desktop past the limits would take minutes to load and run: it is refused
// at the application whose windows cross the limit, or at its displays.
TEST(ScenarioErrors, ADesktopPastTheApplicationOrWindowLimitIsRefused)
{
    // `count` displays side by side, each with a UUID and a space of its own.
    const auto displays = [](std::size_t count) {
        // Builds the JSON for `count` displays of 640 × 480, each at x = 640 × d. Neighbours touch
        // at an edge without overlapping, so only the count can be refused. Each display gets
        // space d + 1, so no id repeats.
        std::string text = "{\"displays\": [";
        // For d = 2 the entry is {"frame": [1280, 0, 640, 480], "spaces": [{"id": 3}]}, joined to
        // the one before it with a comma.
        for (std::size_t d = 0; d < count; ++d)
            text += (d ? ", " : "") + std::string(R"({"frame": [)") + std::to_string(640 * d) + R"(, 0, 640, 480], "spaces": [{"id": )" +
                    std::to_string(d + 1) + "}]}";
        return text + "]}";
    };
    // 64 displays is exactly the limit and is accepted.
    EXPECT_TRUE(plat::sim::Scenario::parse(displays(64), "big.json"));
    EXPECT_EQ(plat::sim::Scenario::parse(displays(65), "big.json").error,
              "big.json: line 1: field displays: a scenario holds at most 64 displays");

    // `applications` applications: the first with `windows` windows (line 2), the second with
    // one window of `tabs` further tabs (line 3), the others without windows.
    const auto desktop = [](std::size_t applications, std::size_t windows, std::size_t tabs) {
        // `first` holds application A's windows and `further` holds the tab titles of B's single
        // window.
        std::string first, further;
        for (std::size_t w = 0; w < windows; ++w)
            first += (w ? "," : "") + std::string(R"({"title": "W"})");
        for (std::size_t t = 0; t < tabs; ++t)
            further += (t ? ", " : "") + std::string(R"("t")");
        std::string text = "{\"applications\": [\n{\"name\": \"A\", \"windows\": [" + first + "]},\n" +
                           R"({"name": "B", "windows": [{"title": "T", "tabs": [)" + further + "]}]}";
        // Applications after A and B are plain "C" entries with no windows, which fill out the
        // count.
        for (std::size_t a = 2; a < applications; ++a)
            text += R"(, {"name": "C"})";
        return text + "]}";
    };
    // 9000 windows for A, plus B's window and its 999 tabs, makes exactly 10000 in 1000
    // applications: at both limits, and accepted.
    EXPECT_TRUE(plat::sim::Scenario::parse(desktop(1000, 9000, 999), "big.json"));
    EXPECT_EQ(plat::sim::Scenario::parse(desktop(1001, 0, 0), "big.json").error,
              "big.json: line 1: field applications: a scenario holds at most 1000 applications");
    EXPECT_EQ(plat::sim::Scenario::parse(desktop(2, 10001, 0), "big.json").error,
              "big.json: line 2: field applications[0].windows: a scenario holds at most 10000 windows, tabs included");
    EXPECT_EQ(plat::sim::Scenario::parse(desktop(2, 9000, 1000), "big.json").error,
              "big.json: line 3: field applications[1].windows: a scenario holds at most 10000 windows, tabs included");
}

// `load` must name the path and the reason for every file it cannot read.
TEST(ScenarioErrors, AFileThatCannotBeReadIsNamedWithTheReason)
{
    wftest::TemporaryDirectory folder;
    const std::string fifo = folder.file("fifo.json");
    // A FIFO has no writer here, so opening it for reading could block; the expected message shows
    // it is refused as not a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = folder.file("large.json");
    // The file is created empty and then extended one byte past `kMaxFileBytes`, without writing
    // its data.
    std::ofstream(large).close();
    std::filesystem::resize_file(large, Scenario::kMaxFileBytes + 1);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/nonexistent/desk.json", "/nonexistent/desk.json: cannot be read (No such file or directory)"},
        {fifo, fifo + ": is not a regular file"}, // never waits for a writer
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {folder.path().string(), folder.path().string() + ": is not a regular file"},
        {large, large + ": is larger than 8 MiB"},
    };
    for (const auto& [path, error] : cases) {
        // Nothing in these files is valid JSON, so each case shows the refusal comes from the file
        // check.
        auto load = Scenario::load(path);
        EXPECT_FALSE(load) << path;
        EXPECT_EQ(load.error, error);
    }
}

// With "dock": true, the Dock lists an icon for each regular application that has a bundle URL,
// with the badge it names.
TEST_F(ScenarioTest, AScenarioDockHasAnIconPerRegularApplicationWithItsBadge)
{
    auto load = Scenario::parse(R"({
      "dock": true,
      "applications": [
        {"name": "Mail", "bundleURL": "file:///Applications/Mail.app/", "dockBadge": "2"},
        {"name": "Tool"},
        {"name": "Helper", "bundleURL": "file:///Applications/Helper.app/", "activationPolicy": "accessory"},
        {"name": "Notes", "bundleURL": "file:///Applications/Notes.app/"}
      ]
    })",
                                "test.json");
    ASSERT_TRUE(load) << load.error;
    Scenario::apply(load, world.desktop());
    // The Dock is its own process, so its accessibility tree is reached through
    // `createApplication`.
    auto dock = world.desktop().dockProcess();
    ASSERT_TRUE(dock);

    auto& accessibility = plat::ax::Interface::current();
    plat::ax::Value children;
    // The Dock application's first child is a list whose own children are the icons.
    ASSERT_EQ(accessibility.copyAttributeValue(accessibility.createApplication(*dock),
                                               plat::ax::NSAccessibilityChildrenAttribute, children),
              plat::ax::Error::Success);
    plat::ax::Value icons;
    ASSERT_EQ(accessibility.copyAttributeValue(*children.asArray()->front().asElement(),
                                               plat::ax::NSAccessibilityChildrenAttribute, icons),
              plat::ax::Error::Success);
    // Only Mail and Notes are expected, in the order the applications are listed.
    ASSERT_EQ(icons.asArray()->size(), 2u);
    std::vector<std::string> labels;
    for (const auto& icon : *icons.asArray()) {
        plat::ax::Value url, label;
        accessibility.copyAttributeValue(*icon.asElement(), plat::ax::NSAccessibilityURLAttribute, url);
        // A badge is read from the "AXStatusLabel" attribute; an icon with no badge fails the
        // copy, so success alone marks a badge.
        const bool hasBadge =
            accessibility.copyAttributeValue(*icon.asElement(), "AXStatusLabel", label) == plat::ax::Error::Success;
        // Each label is the icon's URL, followed by a space and the badge text when there is one.
        labels.push_back(url.asUrl()->string + (hasBadge ? " " + *label.asString() : ""));
    }
    // Mail shows its badge "2", and Notes, which gives no "dockBadge", shows none.
    EXPECT_EQ(labels, (std::vector<std::string>{"file:///Applications/Mail.app/ 2", "file:///Applications/Notes.app/"}));
}

/*
 * Exercises WFCoreGraphics against a simulated two-display desktop. The tests cover space listing
 * and types, switching to a window's space, moving windows between spaces and setting the front
 * process. They also cover screen lookup, cursor coordinates and window snapshots. The fixture
 * records each space function call in the desktop journal, and spaceCalls filters that journal
 * down to those calls so tests can compare their order. Other tests make functions or the whole
 * framework unavailable and check that binding logs its warnings once and every query falls back.
 */
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Base/WFSWindowInfo.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Support/DesktopWorld.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

namespace sim = plat::sim;
namespace ws = plat::ws;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// These UUIDs are what identifierForScreen returns and what displaysInfo reports under "Display
// Identifier".
const char* const kPrimaryUuid = "11111111-1111-1111-1111-111111111111";
const char* const kLeftUuid = "22222222-2222-2222-2222-222222222222";

// Two displays: the primary one with two desktops and a full-screen space, and one
// to its left with a desktop and a full-screen space of the older raw type 1.
class WFCoreGraphicsTest : public wftest::DesktopTest {
protected:
    WFCoreGraphicsTest()
    {
        // The left display's frame starts at x = -1920, so its windows have negative x
        // coordinates.
        desktop().setDisplays({
            {.identifier = 1,
             .uuid = kPrimaryUuid,
             .frame = plat::Rect(0, 0, 1440, 900),
             .spaces = {{1, ws::kRawSpaceTypeDesktop}, {2, ws::kRawSpaceTypeDesktop}, {3, ws::kRawSpaceTypeFullScreen}},
             .currentSpace = 1},
            {.identifier = 2,
             .uuid = kLeftUuid,
             .frame = plat::Rect(-1920, 0, 1920, 1080),
             .spaces = {{10, ws::kRawSpaceTypeDesktop}, {11, 1}},
             .currentSpace = 10},
        });
        // There is one window per space of interest, and only the windows on the current spaces 1
        // and 10 start on screen.
        pid = desktop().launch({.bundleIdentifier = "com.example.editor", .localizedName = "Editor"});
        onFirst = desktop().openWindow(pid, {.title = "First", .frame = plat::Rect(10, 30, 800, 600), .space = 1});
        onSecond = desktop().openWindow(pid, {.title = "Second", .frame = plat::Rect(50, 60, 700, 500), .space = 2});
        onLeft = desktop().openWindow(pid, {.title = "Left", .frame = plat::Rect(-1500, 40, 900, 700), .space = 10});
        fullScreen = desktop().openWindow(pid, {.title = "Movie", .frame = plat::Rect(0, 0, 1440, 900), .space = 3});
    }

    sim::Desktop& desktop() { return world.desktop(); }

    // Only window server entries are kept, so assertions see the space function calls in order
    // without other journal traffic.
    std::vector<std::string> spaceCalls()
    {
        std::vector<std::string> calls;
        for (const auto& entry : world.desktop().journal())
            if (entry.kind == sim::JournalEntry::Kind::WindowServer)
                calls.push_back(entry.describe());
        return calls;
    }

    plat::ax::Pid pid = 0;
    sim::WindowNumber onFirst = 0, onSecond = 0, onLeft = 0, fullScreen = 0;
};

TEST_F(WFCoreGraphicsTest, BindsOnceAndAnswersTheSpacesOfBothDisplays)
{
    plat::ScopedLogCapture log;
    EXPECT_TRUE(WFCoreGraphics::privateApiAvailable());
    EXPECT_TRUE(WFCoreGraphics::privateApiAvailable());
    // The second availability check logs nothing; a single entry shows that binding ran on the
    // first call only.
    ASSERT_EQ(log.sink().entries().size(), 1u);
    EXPECT_EQ(log.sink().entries()[0].message, "Initializing WFCoreGraphics.");
    EXPECT_EQ(log.sink().entries()[0].level, plat::LogLevel::Info);

    // Spaces are listed display by display in their configured order: 1, 2, 3 from the primary
    // display, then 10, 11.
    EXPECT_THAT(*WFCoreGraphics::allSpaces(), ElementsAre(1u, 2u, 3u, 10u, 11u));
    // The visible spaces are each display's current space: 1 on the primary display and 10 on the
    // left one.
    EXPECT_THAT(*WFCoreGraphics::visibleSpaces(), ElementsAre(1u, 10u));
    EXPECT_EQ(WFCoreGraphics::activeSpace(), 1u);
    EXPECT_EQ(WFCoreGraphics::typeOfSpace(1), WFCoreGraphics::kSpaceTypeUser);
    EXPECT_EQ(WFCoreGraphics::typeOfSpace(3), WFCoreGraphics::kSpaceTypeFullScreen);
    EXPECT_EQ(WFCoreGraphics::typeOfSpace(11), WFCoreGraphics::kSpaceTypeFullScreen); // raw type 1
    EXPECT_THAT(WFCoreGraphics::spacesForWindow(onLeft, ws::kSpaceMaskAll), ElementsAre(10u));
    // The visible mask drops space 2 because no display shows it, so the result is empty rather
    // than falling back to all spaces.
    EXPECT_TRUE(WFCoreGraphics::spacesForWindow(onSecond, ws::kSpaceMaskVisible).empty());

    // displaysInfo keeps the display order, so index 1 is the left display and index 0 holds the
    // primary display's three spaces.
    plat::Value displays = *WFCoreGraphics::displaysInfo();
    ASSERT_EQ(displays.asArray()->size(), 2u);
    EXPECT_EQ(*displays.asArray()->at(1)["Display Identifier"].asString(), kLeftUuid);
    const plat::Value& spaces = displays.asArray()->at(0)["Spaces"];
    ASSERT_EQ(spaces.asArray()->size(), 3u);
    EXPECT_EQ(*spaces.asArray()->at(2)["id64"].asInteger(), 3);
}

TEST_F(WFCoreGraphicsTest, ShowsTheSpaceOfAWindowAtOnceAndTheActiveSpaceChangeIsAnnounced)
{
    int announced = 0;
    auto token = world.context().workspaceCenter().addObserver(
        "NSWorkspaceActiveSpaceDidChangeNotification", nullptr, [&](const plat::Notification&) { ++announced; });
    // onSecond starts off screen because its space 2 is not current on the primary display.
    EXPECT_FALSE(desktop().window(onSecond)->onScreen);

    EXPECT_TRUE(WFCoreGraphics::showSpaceWindowIsOn(onSecond));

    // The switch hides the current space 1, shows space 2, then records space 2 as current for the
    // display named by the primary UUID.
    EXPECT_THAT(spaceCalls(), ElementsAre("CGSHideSpaces space 1", "CGSShowSpaces space 2",
                                          std::string("CGSManagedDisplaySetCurrentSpace display '") + kPrimaryUuid +
                                              "' to space 2"));
    EXPECT_EQ(desktop().currentSpace(1), 2u);
    EXPECT_EQ(desktop().activeSpace(), 2u);
    EXPECT_TRUE(desktop().window(onSecond)->onScreen);
    EXPECT_FALSE(desktop().window(onFirst)->onScreen);
    // The left display's current space 10 is untouched, so its window stays visible.
    EXPECT_TRUE(desktop().window(onLeft)->onScreen);
    // The active-space notification is delivered asynchronously and is only counted after the
    // queue drains.
    world.runUntilIdle();
    EXPECT_EQ(announced, 1);
}

TEST_F(WFCoreGraphicsTest, FastSwitchSkipsADisplayWhoseCurrentSpaceReadsZero)
{
    // Display 2's current space now reads as zero. The desktop still switches it to space 11
    // directly, and the journal is cleared so only calls made by showSpaceWindowIsOn remain.
    desktop().setCurrentSpaceUnreadable(2, true);
    desktop().switchToSpace(11);
    desktop().clearJournal();
    // onLeft's space 10 is on a display whose current space reads zero, so that display is
    // skipped, false is returned and no space function is called.
    EXPECT_FALSE(WFCoreGraphics::showSpaceWindowIsOn(onLeft));
    EXPECT_TRUE(spaceCalls().empty());
    EXPECT_EQ(desktop().currentSpace(2), 11u);

    // A window on no space has nothing to show, so the call also returns false.
    desktop().setWindowSpaces(onFirst, {});
    EXPECT_FALSE(WFCoreGraphics::showSpaceWindowIsOn(onFirst)); // on no space
}

TEST_F(WFCoreGraphicsTest, MovesWindowsBetweenSpacesAndSetsTheFrontProcess)
{
    // The window leaves space 1 for spaces 2 and 3, neither of which is current, so it goes off
    // screen.
    WFCoreGraphics::moveWindow(onFirst, {1}, {2, 3});
    EXPECT_THAT(desktop().window(onFirst)->spaces, ElementsAre(2u, 3u));
    EXPECT_FALSE(desktop().window(onFirst)->onScreen);

    // The process serial number is built from a high part of 0 and the pid as its low part.
    WFCoreGraphics::setFrontPSN({0, static_cast<std::uint32_t>(pid)}, 2);
    EXPECT_EQ(desktop().frontProcess(2), pid);
    // The journal records the removal before the addition, and then the front-process call.
    EXPECT_THAT(spaceCalls(),
                ElementsAre("CGSRemoveWindowsFromSpaces window " + std::to_string(onFirst) + " from space 1",
                            "CGSAddWindowsToSpaces window " + std::to_string(onFirst) + " to spaces 2, 3",
                            "CGSSpaceSetFrontPSN process " + std::to_string(pid) + " on space 2"));
}

TEST_F(WFCoreGraphicsTest, FindsScreensByDisplayUuidAndCurrentSpace)
{
    // Screens come in display order, so screens[1] is the left display.
    const auto& screens = plat::ui::Application::shared().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(WFCoreGraphics::identifierForScreen(screens[1]), kLeftUuid);
    EXPECT_EQ(WFCoreGraphics::screenForSpace(10), screens[1]);
    EXPECT_EQ(WFCoreGraphics::screenForSpace(1), screens[0]);
    // Space 2 exists but no display currently shows it, so no screen is found.
    EXPECT_EQ(WFCoreGraphics::screenForSpace(2), nullptr); // not shown
    EXPECT_EQ(WFCoreGraphics::identifierForScreen(nullptr), std::nullopt);

    auto displays = desktop().displays();
    // With the left display's UUID cleared, neither the identifier nor the screen for its current
    // space 10 can be found.
    displays[1].uuid.clear();
    desktop().setDisplays(displays);
    EXPECT_EQ(WFCoreGraphics::identifierForScreen(plat::ui::Application::shared().screens()[1]), std::nullopt);
    EXPECT_EQ(WFCoreGraphics::screenForSpace(10), nullptr);
}

// Each set of missing names: the warnings name exactly those, in the binding
// order, and every space query answers its fallback.
TEST_F(WFCoreGraphicsTest, MissingFunctionsLeaveEveryQueryOnItsFallback)
{
    // The names are listed in binding order, and warnings[i] is the exact message logged when
    // names[i] is missing.
    const std::vector<std::string> names{
        "CGSMainConnectionID",     "CGSCopyManagedDisplaySpaces", "CGSManagedDisplayGetCurrentSpace",
        "CGSManagedDisplaySetCurrentSpace", "CGSSpaceGetType", "CGSCopySpaces",
        "CGSGetActiveSpace",       "CGSShowSpaces",               "CGSHideSpaces",
        "CGSCopySpacesForWindows", "CGSAddWindowsToSpaces",       "CGSRemoveWindowsFromSpaces",
        "CGSSpaceSetFrontPSN"};
    const std::vector<std::string> warnings{
        "Failed to load CGSMainConnectionID function.", "Failed to load CGSCopyManagedDisplaySpaces function.",
        "Failed to load CGSManagedDisplayGetCurrentSpace function.",
        "Failed to load CGSManagedDisplaySetCurrentSpace function.", "Failed to load CGSSpaceGetType function.",
        "Failed to load CGSCopySpacesFunc function.", "Failed to load CGSGetActiveSpace function.",
        "Failed to load CGSShowSpaces function.", "Failed to load CGSHideSpaces function.",
        "Failed to load CGSCopySpacesForWindows function.", "Failed to load CGSAddWindowsToSpaces function.",
        "Failed to load CGSRemoveWindowsFromSpaces function.", "Failed to load CGSSpaceSetFrontPSN function."};
    // The cases cover all names missing, a single name, two names far apart in binding order, and
    // the function that sets a display's current space.
    const std::vector<std::set<std::string>> cases{
        {names.begin(), names.end()},
        {"CGSCopySpaces"},
        {"CGSMainConnectionID", "CGSSpaceSetFrontPSN"},
        {"CGSManagedDisplaySetCurrentSpace"},
    };
    for (const auto& missing : cases) {
        // Each case gets a fresh world so the first use binds again and logs its warnings anew.
        wftest::DesktopWorld other;
        sim::Desktop& desktop = other.desktop();
        desktop.setDisplays(world.desktop().displays());
        auto otherPid = desktop.launch({.localizedName = "Editor"});
        auto window = desktop.openWindow(otherPid, {.title = "Second", .space = 2});
        desktop.setMissingSpaceFunctions(missing);
        // Warnings follow binding order, not set order. For example, {CGSMainConnectionID,
        // CGSSpaceSetFrontPSN} expects the initialization message, then the CGSMainConnectionID
        // warning, then the CGSSpaceSetFrontPSN warning.
        std::vector<std::string> expected{"Initializing WFCoreGraphics."};
        for (std::size_t i = 0; i < names.size(); ++i)
            if (missing.count(names[i]))
                expected.push_back(warnings[i]);

        plat::ScopedLogCapture log;
        // Any missing name leaves the private interface unavailable, even when only one function
        // is absent.
        EXPECT_FALSE(WFCoreGraphics::privateApiAvailable());
        std::vector<std::string> logged;
        for (const auto& entry : log.sink().entries())
            logged.push_back(entry.message);
        // The first missing name labels which case failed.
        EXPECT_THAT(logged, ElementsAreArray(expected)) << *missing.begin();

        EXPECT_EQ(WFCoreGraphics::displaysInfo(), std::nullopt);
        EXPECT_EQ(WFCoreGraphics::allSpaces(), std::nullopt);
        EXPECT_EQ(WFCoreGraphics::visibleSpaces(), std::nullopt);
        EXPECT_EQ(WFCoreGraphics::activeSpace(), std::nullopt);
        // typeOfSpace answers 0 when the functions are unavailable, even for full-screen space 3.
        EXPECT_EQ(WFCoreGraphics::typeOfSpace(3), 0);
        EXPECT_TRUE(WFCoreGraphics::spacesForWindow(window, ws::kSpaceMaskAll).empty());
        EXPECT_EQ(WFCoreGraphics::screenForSpace(1), nullptr);
        EXPECT_FALSE(WFCoreGraphics::showSpaceWindowIsOn(window));
        // Moving and setting the front process do nothing: the window stays on space 2 and the
        // journal stays empty.
        WFCoreGraphics::moveWindow(window, {2}, {1});
        WFCoreGraphics::setFrontPSN({0, static_cast<std::uint32_t>(otherPid)}, 2);
        EXPECT_THAT(desktop.window(window)->spaces, ElementsAre(2u));
        EXPECT_TRUE(desktop.journal().empty());
        // Public functions still answer.
        EXPECT_EQ(WFCoreGraphics::identifierForScreen(plat::ui::Application::shared().screens()[0]), kPrimaryUuid);
        // Binding is not tried again.
        EXPECT_EQ(log.sink().entries().size(), expected.size());
    }
}

TEST_F(WFCoreGraphicsTest, AFrameworkThatDoesNotOpenBindsNothingAndLogsNoWarnings)
{
    // When the framework itself cannot be opened, no per-function warnings follow the
    // initialization message.
    desktop().setSpaceFrameworkAvailable(false);
    plat::ScopedLogCapture log;
    EXPECT_FALSE(WFCoreGraphics::privateApiAvailable());
    ASSERT_EQ(log.sink().entries().size(), 1u);
    EXPECT_EQ(log.sink().entries()[0].message, "Initializing WFCoreGraphics.");
}

// The cursor in top-left coordinates, on the primary display and on displays to
// the left of it and above it (negative coordinates).
TEST_F(WFCoreGraphicsTest, CursorLocationIsMeasuredFromTheTopOfTheFirstScreen)
{
    auto& application = plat::ui::Application::shared();
    // Mouse locations have their origin at the bottom left of the primary display. cursorLocation
    // flips them against its height of 900, so y 100 becomes 900 - 100 = 800.
    application.setMouseLocation({100, 100});
    EXPECT_EQ(WFCoreGraphics::cursorLocation(), (plat::Point{100, 800}));
    // The point (-1000, 1000) lies 100 above the primary display's top, so its flipped y is 900 -
    // 1000 = -100.
    application.setMouseLocation({-1000, 1000}); // on the left display, above the primary one's top
    EXPECT_EQ(WFCoreGraphics::cursorLocation(), (plat::Point{-1000, -100}));

    auto displays = desktop().displays();
    // The display now sits above the primary one, from y 900 to 1700 in bottom-left coordinates.
    displays[1].frame = plat::Rect(200, 900, 1280, 800); // above the primary display
    desktop().setDisplays(displays);
    // warpCursor takes top-left coordinates, so y -500 is stored as 900 - (-500) = 1400 in
    // bottom-left coordinates.
    ws::Interface::current().warpCursor({300, -500}); // top-left, inside the upper display
    EXPECT_EQ(application.mouseLocation(), (plat::Point{300, 1400}));
    EXPECT_EQ(WFCoreGraphics::cursorLocation(), (plat::Point{300, -500}));
    // Flipping the upper display's frame gives a top-left y of 900 - (900 + 800) = -800.
    EXPECT_EQ(plat::flipRect(application.screens()[1]->frame(), 900), plat::Rect(200, -800, 1280, 800));
}

TEST_F(WFCoreGraphicsTest, WindowInfoSnapshotsTheWindowServerDescription)
{
    auto info = WFSWindowInfo::infoForWindowID(onFirst);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame(), plat::Rect(10, 30, 800, 600));
    EXPECT_TRUE(info->isOnscreen());
    // Space 2 is not current, so its window is reported off screen.
    EXPECT_FALSE(WFSWindowInfo::infoForWindowID(onSecond)->isOnscreen()); // other space
    desktop().setMinimized(onFirst, true);
    EXPECT_FALSE(WFSWindowInfo::infoForWindowID(onFirst)->isOnscreen());
    // The earlier info keeps the values read when it was taken, so minimizing afterwards does not
    // change it.
    EXPECT_TRUE(info->isOnscreen()); // a snapshot
    // Hiding the application takes onLeft off screen even though its space 10 is still current.
    desktop().hide(pid);
    EXPECT_FALSE(WFSWindowInfo::infoForWindowID(onLeft)->isOnscreen());

    // After the window closes, both the snapshot and the raw description are absent.
    desktop().closeWindow(onLeft);
    EXPECT_EQ(WFSWindowInfo::infoForWindowID(onLeft), nullptr);
    EXPECT_EQ(WFSWindowInfo::descriptionForWindowID(onLeft), std::nullopt);

    using Dictionary = plat::Value::Dictionary;
    EXPECT_TRUE(WFSWindowInfo(Dictionary{}).frame().isNull());
    // Bounds of the wrong type give a null frame, just as missing bounds do.
    EXPECT_TRUE(WFSWindowInfo(Dictionary{{ws::kCGWindowBounds, "wide"}}).frame().isNull());
    // An integer 1 under the on-screen key still reads as off screen.
    EXPECT_FALSE(WFSWindowInfo(Dictionary{{ws::kCGWindowIsOnscreen, 1}}).isOnscreen());
}

} // namespace

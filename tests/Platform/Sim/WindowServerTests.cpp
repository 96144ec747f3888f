#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Support/DesktopWorld.h"

#include <gmock/gmock.h>

#include <random>

namespace sim = plat::sim;
namespace ws = plat::ws;
using ::testing::ElementsAre;

namespace {

class WindowServerTest : public wftest::DesktopTest {
protected:
    WindowServerTest()
    {
        world.desktop().setDisplays({
            {.identifier = 1, .uuid = "P", .frame = plat::Rect(0, 0, 1440, 900), .spaces = {{1}, {2}}},
            {.identifier = 2, .uuid = "L", .frame = plat::Rect(-1280, 100, 1280, 800), .spaces = {{3}}},
        });
        pid = desktop().launch({.localizedName = "Editor"});
        back = desktop().openWindow(pid, {.title = "Back", .space = 1});
        middle = desktop().openWindow(pid, {.title = "Middle", .space = 2});
        front = desktop().openWindow(pid, {.title = "Front", .space = 1});
    }

    sim::Desktop& desktop() { return world.desktop(); }
    ws::Interface& server() { return ws::Interface::current(); }

    std::vector<std::int64_t> numbers(const plat::Value::Array& descriptions)
    {
        std::vector<std::int64_t> result;
        for (const auto& description : descriptions)
            result.push_back(*description[ws::kCGWindowNumber].asInteger());
        return result;
    }

    plat::ax::Pid pid = 0;
    sim::WindowNumber back = 0, middle = 0, front = 0;
};

TEST_F(WindowServerTest, TheWindowListFollowsZOrderLayersAndSpaces)
{
    EXPECT_THAT(numbers(server().windowList(ws::kCGWindowListOptionAll, 0)), ElementsAre(front, middle, back));
    EXPECT_THAT(numbers(server().windowList(ws::kCGWindowListOptionOnScreenOnly, 0)), ElementsAre(front, back));

    desktop().focusWindow(back);
    desktop().setWindowLayer(middle, 8);
    EXPECT_EQ(desktop().windowOrder(), (std::vector<sim::WindowNumber>{middle, back, front}));
    desktop().switchToSpace(2);
    EXPECT_THAT(numbers(server().windowList(ws::kCGWindowListOptionOnScreenOnly, 0)), ElementsAre(middle));

    auto description = server().descriptionsForWindows({back, 9999});
    ASSERT_EQ(description.size(), 1u);
    EXPECT_EQ(*description[0][ws::kCGWindowOwnerPID].asInteger(), pid);
    EXPECT_EQ(*description[0][ws::kCGWindowName].asString(), "Back");
    EXPECT_EQ(*description[0][ws::kCGWindowIsOnscreen].asBool(), false);
    EXPECT_EQ(ws::rectFromDictionary(description[0][ws::kCGWindowBounds]), plat::Rect(0, 0, 800, 600));
}

TEST_F(WindowServerTest, ListsOnScreenWindowsAboveAndBelowAWindow)
{
    auto other = desktop().launch({.localizedName = "Viewer"});
    auto top = desktop().openWindow(other, {.title = "Top", .space = 1});
    auto minimized = desktop().openWindow(other, {.title = "Small", .minimized = true, .space = 1});
    desktop().orderFront({minimized, top});
    // Order: minimized, top, front, middle (other space), back.
    EXPECT_THAT(numbers(server().windowList(ws::kCGWindowListOptionOnScreenAboveWindow, front)), ElementsAre(top));
    EXPECT_THAT(numbers(server().windowList(ws::kCGWindowListOptionOnScreenBelowWindow, front)), ElementsAre(back));
    EXPECT_THAT(numbers(server().windowList(
                    ws::kCGWindowListOptionOnScreenBelowWindow | ws::kCGWindowListOptionIncludingWindow, front)),
                ElementsAre(front, back));
    EXPECT_TRUE(server().windowList(ws::kCGWindowListOptionOnScreenAboveWindow, 4242).empty());
    desktop().hide(other);
    EXPECT_TRUE(server().windowList(ws::kCGWindowListOptionOnScreenAboveWindow, front).empty());
}

// Activation brings windows forward as the platform does: the Dock's and the
// application's own activation all of them, in their own order; the process
// manager's front-window-only call just the front one. Minimized windows stay.
TEST_F(WindowServerTest, ActivationBringsTheApplicationsWindowsForward)
{
    auto viewer = desktop().launch({.localizedName = "Viewer"});
    auto top = desktop().openWindow(viewer, {.title = "Top", .space = 1});
    auto side = desktop().openWindow(viewer, {.title = "Side", .space = 1});
    auto small = desktop().openWindow(viewer, {.title = "Small", .minimized = true, .space = 1});
    ASSERT_EQ(desktop().windowOrder(), (std::vector<sim::WindowNumber>{small, side, top, front, middle, back}));

    desktop().activate(pid);
    EXPECT_EQ(desktop().windowOrder(), (std::vector<sim::WindowNumber>{front, middle, back, small, side, top}));
    EXPECT_THAT(numbers(server().windowList(ws::kCGWindowListOptionOnScreenOnly, 0)), ElementsAre(front, back, side, top));

    desktop().setFrontProcess(viewer);
    EXPECT_EQ(desktop().windowOrder(), (std::vector<sim::WindowNumber>{side, front, middle, back, small, top}));
    EXPECT_TRUE(desktop().application(viewer)->active);
}

// The desktop keeps its on-screen listing between changes: each change that decides
// whether a window is on screen must show in the next listing, in both its forms.
TEST_F(WindowServerTest, TheOnScreenListingFollowsEveryChangeThatDecidesIt)
{
    auto onScreen = [&] {
        auto numbers = server().windowNumbers(ws::kCGWindowListOptionOnScreenOnly, 0);
        EXPECT_EQ(std::vector<std::int64_t>(numbers.begin(), numbers.end()),
                  this->numbers(server().windowList(ws::kCGWindowListOptionOnScreenOnly, 0)));
        return numbers;
    };
    using Numbers = std::vector<ws::WindowNumber>;
    EXPECT_EQ(onScreen(), (Numbers{front, back}));
    desktop().setMinimized(front, true);
    EXPECT_EQ(onScreen(), (Numbers{back}));
    desktop().setMinimized(front, false);
    desktop().setWindowSpaces(middle, {1});
    EXPECT_EQ(onScreen(), (Numbers{front, middle, back}));
    desktop().hideSpaces({1});
    EXPECT_EQ(onScreen(), (Numbers{}));
    desktop().showSpaces({1});
    desktop().hide(pid);
    EXPECT_EQ(onScreen(), (Numbers{}));
    desktop().unhide(pid);
    desktop().switchToSpace(2);
    EXPECT_EQ(onScreen(), (Numbers{}));
    desktop().switchToSpace(1);
    auto tab = desktop().addTab(front, "Front tab");
    desktop().selectTab(tab);
    EXPECT_EQ(onScreen(), (Numbers{tab, middle, back}));
    desktop().closeWindow(tab);
    EXPECT_EQ(onScreen(), (Numbers{front, middle, back}));
    // Below a window that is not on screen, the windows behind it that are.
    desktop().setMinimized(front, true);
    EXPECT_EQ(server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, front), (Numbers{middle, back}));
    // A list the caller keeps is replaced, not added to; an unknown window lists nothing.
    Numbers kept{7, 8, 9};
    server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, middle, kept);
    EXPECT_EQ(kept, (Numbers{back}));
    server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, 9999, kept);
    EXPECT_EQ(kept, (Numbers{}));
    // Only the first ones when asked for fewer.
    desktop().setMinimized(front, false);
    struct Limited {
        unsigned options;
        ws::WindowNumber relative;
        std::size_t limit;
        Numbers expected;
    };
    for (const auto& [options, relative, limit, expected] : std::vector<Limited>{
             {ws::kCGWindowListOptionOnScreenOnly, 0, 2, {front, middle}},
             {ws::kCGWindowListOptionAll, 0, 1, {front}},
             {ws::kCGWindowListOptionOnScreenBelowWindow, front, 1, {middle}},
             {ws::kCGWindowListOptionOnScreenBelowWindow, front, 5, {middle, back}},
             {ws::kCGWindowListOptionOnScreenBelowWindow | ws::kCGWindowListOptionIncludingWindow, middle, 1, {middle}},
             {ws::kCGWindowListOptionOnScreenAboveWindow | ws::kCGWindowListOptionOnScreenBelowWindow, front, 1, {middle}},
             {ws::kCGWindowListOptionOnScreenBelowWindow, front, 0, {}},
         }) {
        server().windowNumbers(options, relative, kept, limit);
        EXPECT_EQ(kept, expected) << options << " " << limit;
    }
    desktop().setMinimized(middle, true); // an off-screen relative window
    server().windowNumbers(ws::kCGWindowListOptionOnScreenAboveWindow, middle, kept, 1);
    EXPECT_EQ(kept, (Numbers{front}));
    desktop().terminate(pid);
    EXPECT_EQ(onScreen(), (Numbers{}));
}

TEST_F(WindowServerTest, TheOnScreenListingKeepsUpWithOpeningsRaisesAndOneWindowsSpaceMoves)
{
    // Read after every change, so that each one updates the listing kept from the last read.
    using Numbers = std::vector<ws::WindowNumber>;
    auto onScreen = [&] { return server().windowNumbers(ws::kCGWindowListOptionOnScreenOnly, 0); };
    ASSERT_EQ(onScreen(), (Numbers{front, back}));
    auto elsewhere = desktop().openWindow(pid, {.title = "Elsewhere", .space = 2});
    EXPECT_EQ(onScreen(), (Numbers{front, back}));
    auto newest = desktop().openWindow(pid, {.title = "Newest", .space = 1});
    EXPECT_EQ(onScreen(), (Numbers{newest, front, back}));
    desktop().orderFront({back});
    EXPECT_EQ(onScreen(), (Numbers{back, newest, front}));
    desktop().setWindowSpaces(newest, {2});
    EXPECT_EQ(onScreen(), (Numbers{back, front}));
    // A window coming on screen behind others takes its place in the stack.
    desktop().setWindowSpaces(elsewhere, {1});
    EXPECT_EQ(onScreen(), (Numbers{back, elsewhere, front}));
    EXPECT_EQ(server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, back), (Numbers{elsewhere, front}));
    desktop().closeWindow(back);
    EXPECT_EQ(onScreen(), (Numbers{elsewhere, front}));
}

TEST_F(WindowServerTest, TheOnScreenListingTakesManyChangesBetweenTwoReads)
{
    using Numbers = std::vector<ws::WindowNumber>;
    auto onScreen = [&] { return server().windowNumbers(ws::kCGWindowListOptionOnScreenOnly, 0); };
    ASSERT_EQ(onScreen(), (Numbers{front, back}));
    // Raised, moved away, raised again, closed after a raise: none is read until the end.
    auto opened = desktop().openWindow(pid, {.title = "Opened", .space = 1});
    desktop().orderFront({back});
    desktop().setWindowSpaces(opened, {2});
    desktop().orderFront({opened});
    desktop().closeWindow(back);
    auto newest = desktop().openWindow(pid, {.title = "Newest", .space = 1});
    desktop().orderFront({front});
    EXPECT_EQ(desktop().windowOrder(), (Numbers{front, newest, opened, middle}));
    EXPECT_EQ(onScreen(), (Numbers{front, newest}));
    EXPECT_EQ(server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, front), (Numbers{newest}));
    EXPECT_EQ(server().windowNumbers(ws::kCGWindowListOptionOnScreenAboveWindow, newest), (Numbers{front}));
}

// Enough windows that finding one deep in the stack goes through the stack's
// index, with raises, closings and openings at every depth between the reads.
TEST_F(WindowServerTest, WindowsDeepInALargeStackAreFoundAfterChangesAtEveryDepth)
{
    using Numbers = std::vector<ws::WindowNumber>;
    desktop().closeWindow(middle); // the one window off screen
    Numbers expected{front, back}; // front to back
    for (int index = 0; index < 300; ++index)
        expected.insert(expected.begin(), desktop().openWindow(pid, {.title = "W", .space = 1}));
    std::mt19937 random(3);
    for (int step = 0; step < 400; ++step) {
        const std::size_t at = random() % expected.size();
        const ws::WindowNumber window = expected[at];
        switch (random() % 3) {
        case 0:
            desktop().orderFront({window});
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            expected.insert(expected.begin(), window);
            break;
        case 1:
            desktop().closeWindow(window);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default:
            expected.insert(expected.begin(), desktop().openWindow(pid, {.title = "W", .space = 1}));
        }
        if (step % 3 != 0)
            continue; // several changes between two reads
        ASSERT_EQ(desktop().windowOrder(), expected) << "step " << step;
        for (int probe = 0; probe < 4; ++probe) {
            const std::size_t index = random() % expected.size();
            EXPECT_EQ(server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, expected[index]),
                      Numbers(expected.begin() + static_cast<std::ptrdiff_t>(index) + 1, expected.end()))
                << "step " << step << ", window " << index;
            EXPECT_EQ(server().windowNumbers(ws::kCGWindowListOptionOnScreenAboveWindow, expected[index]).size(), index);
        }
    }
    EXPECT_TRUE(server().windowNumbers(ws::kCGWindowListOptionOnScreenBelowWindow, 99999).empty());
}

// A user's switch is announced on the workspace centre: at once, late, or never.
TEST_F(WindowServerTest, ActiveSpaceChangesAreAnnouncedWhenTheDesktopSaysSo)
{
    int announced = 0;
    auto token = world.context().workspaceCenter().addObserver(
        ws::WorkspaceActiveSpaceDidChangeNotification, nullptr, [&](const plat::Notification&) { ++announced; });
    desktop().switchToSpace(2);
    world.runUntilIdle();
    EXPECT_EQ(announced, 1);

    desktop().setActiveSpaceAnnouncementDelay(2.0);
    desktop().switchToSpace(3); // the other display becomes the active one
    EXPECT_EQ(desktop().activeSpace(), 3u);
    EXPECT_EQ(desktop().currentSpace(1), 2u);
    world.advance(1.5);
    EXPECT_EQ(announced, 1);
    world.advance(0.5);
    EXPECT_EQ(announced, 2);

    desktop().setActiveSpaceAnnouncementDelay(std::nullopt);
    desktop().switchToSpace(1);
    world.advance(10);
    EXPECT_EQ(announced, 2);
    desktop().switchToSpace(1); // no change, nothing to announce
    EXPECT_TRUE(desktop().journal().empty()); // the user's switches are not the program's calls
}

TEST_F(WindowServerTest, DisplaysBecomeTheApplicationsScreensAndSharedSpacesAreOneDisplay)
{
    const auto& screens = plat::ui::Application::shared().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]->frame(), plat::Rect(-1280, 100, 1280, 800));
    EXPECT_EQ(screens[1]->displayIdentifier(), 2u);
    EXPECT_EQ(server().displayUuid(2), "L");
    EXPECT_EQ(server().displayUuid(5), std::nullopt);

    desktop().setDisplaysHaveSeparateSpaces(false);
    EXPECT_FALSE(server().displaysHaveSeparateSpaces());
    EXPECT_EQ(plat::ui::Application::shared().screens()[1]->menuBarHeight(), 0);
    plat::Value managed = desktop().managedDisplaySpaces();
    ASSERT_EQ(managed.asArray()->size(), 1u);
    EXPECT_EQ(*managed.asArray()->at(0)["Display Identifier"].asString(), "Main");
    EXPECT_EQ(managed.asArray()->at(0)["Spaces"].asArray()->size(), 3u);
    EXPECT_EQ(desktop().managedDisplayCurrentSpace("Main"), 1u);
    EXPECT_EQ(desktop().managedDisplayCurrentSpace("P"), 0u);
}

// A window opens on the space shown by the display that holds most of its frame,
// whichever display is active; one that lies on none opens on the active space.
TEST_F(WindowServerTest, AWindowWithoutASpaceOpensOnTheSpaceItsDisplayShowsAndUnknownSpacesJoinTheFirstDisplay)
{
    desktop().switchToSpace(3);
    auto window = desktop().openWindow(pid, {.title = "New"}); // at the top left of the first display
    EXPECT_EQ(desktop().window(window)->space, 1u);
    EXPECT_TRUE(desktop().window(window)->onScreen);
    desktop().switchToSpace(2);
    auto left = desktop().openWindow(pid, {.title = "Left", .frame = {-900, 50, 800, 600}});
    EXPECT_EQ(desktop().window(left)->space, 3u);
    auto nowhere = desktop().openWindow(pid, {.title = "Nowhere", .frame = {5000, 5000, 100, 100}});
    EXPECT_EQ(desktop().window(nowhere)->space, 2u);

    // The program's own windows too, when they open and when they come back.
    auto program = desktop().launch({.localizedName = "Wayfold"});
    desktop().setCurrentProcess(program);
    auto preferences = desktop().reserveWindowNumber();
    desktop().orderProgramWindowFront(preferences, {-1000, 60, 840, 672});
    EXPECT_EQ(desktop().window(preferences)->spaces, std::vector<ws::SpaceId>{3});
    desktop().orderProgramWindowOut(preferences, /*closed=*/false);
    desktop().orderProgramWindowFront(preferences, {300, 100, 840, 672});
    EXPECT_EQ(desktop().window(preferences)->spaces, std::vector<ws::SpaceId>{2});
    EXPECT_TRUE(desktop().window(preferences)->onScreen);

    auto far = desktop().openWindow(pid, {.title = "Far", .space = 40});
    EXPECT_EQ(desktop().displays()[0].spaces.back().id, 40u);
    EXPECT_FALSE(desktop().window(far)->onScreen);
}

// A window on every space stands on the shown one wherever the user is: it never
// keeps its application's activation from showing the space of its front window.
TEST_F(WindowServerTest, AWindowOnEverySpaceKeepsNoActivationFromSwitchingSpace)
{
    auto viewer = desktop().launch({.localizedName = "Viewer"});
    auto palette = desktop().openWindow(viewer, {.title = "Palette", .space = 1, .otherSpaces = {2}});
    auto page = desktop().openWindow(viewer, {.title = "Page", .space = 2});
    ASSERT_TRUE(desktop().window(palette)->onScreen);
    desktop().activate(viewer);
    EXPECT_EQ(desktop().activeSpace(), 2u);
    EXPECT_TRUE(desktop().window(page)->onScreen);
    EXPECT_TRUE(desktop().window(palette)->onScreen);
}

// The program's key window ordered front on a space that is not shown brings that
// space up, as the activation's helper window needs: when the program activates,
// or at once while it is active. Its windows on every space (the sidebars) and
// those it ordered out hold no display for it.
TEST_F(WindowServerTest, TheProgramsKeyWindowBringsUpItsSpace)
{
    auto program = desktop().launch({.localizedName = "Wayfold"});
    desktop().setCurrentProcess(program);
    auto sidebar = desktop().reserveWindowNumber();
    desktop().orderProgramWindowFront(sidebar, {1400, 100, 40, 600}, /*onAllSpaces=*/true);
    auto preferences = desktop().reserveWindowNumber();
    desktop().orderProgramWindowFront(preferences, {300, 100, 840, 672});
    desktop().orderProgramWindowOut(preferences, /*closed=*/false);
    desktop().switchToSpace(2);
    desktop().activateProgram();
    EXPECT_EQ(desktop().activeSpace(), 2u); // nothing of the program's holds space 1
    desktop().activate(pid);

    auto helper = desktop().reserveWindowNumber();
    const plat::Rect corner{0, 890, 10, 10};
    desktop().orderProgramWindowFront(helper, corner);
    desktop().removeWindowsFromSpaces({helper}, {2});
    desktop().addWindowsToSpaces({helper}, {1});
    desktop().orderProgramWindowFront(helper, corner, /*onAllSpaces=*/false, /*isKey=*/true);
    EXPECT_EQ(desktop().activeSpace(), 2u); // the program is not active yet
    desktop().activateProgram(helper);
    EXPECT_EQ(desktop().activeSpace(), 1u);
    EXPECT_TRUE(desktop().window(helper)->onScreen);

    // Active, on the other display's hidden space: that display switches at once.
    desktop().addSpace(2, {4});
    desktop().removeWindowsFromSpaces({helper}, {1});
    desktop().addWindowsToSpaces({helper}, {4});
    desktop().orderProgramWindowFront(helper, corner, /*onAllSpaces=*/false, /*isKey=*/true);
    EXPECT_EQ(desktop().currentSpace(2), 4u);
    EXPECT_EQ(desktop().activeSpace(), 4u);
    EXPECT_EQ(desktop().currentSpace(1), 1u);
}

// On the platform a window belongs to the display that holds most of it: moved
// or resized onto another display it joins the space that display shows, and a
// window on every space is on every space of its new display. The tabs of a
// window go with it. A move within a display, or onto none, keeps its spaces.
TEST_F(WindowServerTest, AWindowMovedOntoAnotherDisplayJoinsTheSpaceThatDisplayShows)
{
    auto spaces = [&](sim::WindowNumber window) { return desktop().window(window)->spaces; };
    using Spaces = std::vector<ws::SpaceId>;
    desktop().moveWindow(front, {-1000, 50});
    EXPECT_EQ(spaces(front), Spaces{3});
    desktop().switchToSpace(2);
    EXPECT_TRUE(desktop().window(front)->onScreen); // whatever the first display shows
    EXPECT_EQ(desktop().spacesForWindows(ws::kSpaceMaskAll, {front}), Spaces{3});
    desktop().moveWindow(front, {-1200, 80});
    EXPECT_EQ(spaces(front), Spaces{3});
    desktop().moveWindow(front, {4000, 4000}); // on no display
    EXPECT_EQ(spaces(front), Spaces{3});
    desktop().moveWindow(front, {100, 50}); // back: the space the first display shows now
    EXPECT_EQ(spaces(front), Spaces{2});

    // Mostly on the first display, then resized to lie on the second alone.
    desktop().moveWindow(middle, {-300, 50});
    EXPECT_EQ(spaces(middle), Spaces{2});
    desktop().resizeWindow(middle, {200, 300});
    EXPECT_EQ(spaces(middle), Spaces{3});

    auto palette = desktop().openWindow(pid, {.title = "Palette", .space = 1, .otherSpaces = {2}});
    desktop().moveWindow(palette, {-600, 50});
    EXPECT_EQ(spaces(palette), Spaces{3});
    desktop().moveWindow(palette, {600, 50});
    EXPECT_EQ(spaces(palette), (Spaces{1, 2}));

    const auto tab = desktop().addTab(back, "Back tab");
    desktop().moveWindow(tab, {-900, 100});
    EXPECT_EQ(spaces(tab), Spaces{3});
    EXPECT_EQ(spaces(back), Spaces{3});
}

// The program pulls windows of a display that left onto the ones that remain (its
// frame constraining, through the accessibility interface): they join the space
// shown where they land, and so do the program's own windows it moves.
TEST_F(WindowServerTest, AWindowWhoseFrameADisplayChangeMovesJoinsTheSpaceShownWhereItLands)
{
    desktop().moveWindow(front, {-1000, 50});
    ASSERT_EQ(desktop().window(front)->spaces, std::vector<ws::SpaceId>{3});
    world.runProgramOnDesktop();
    auto own = std::make_shared<plat::ui::Window>(plat::Rect(-1000, 300, 300, 200), 0);
    own->orderFront();
    auto sidebar = std::make_shared<plat::ui::Window>(plat::Rect(-40, 100, 40, 600), 0);
    sidebar->setCollectionBehavior(plat::ui::CollectionBehaviorCanJoinAllSpaces);
    sidebar->orderFront();
    auto number = [](const plat::ui::Window& window) { return static_cast<sim::WindowNumber>(window.windowNumber()); };
    ASSERT_EQ(desktop().window(number(*own))->spaces, std::vector<ws::SpaceId>{3});

    const auto displays = desktop().displays();
    desktop().setDisplays({displays.front()});
    desktop().switchToSpace(2);
    EXPECT_FALSE(desktop().window(front)->onScreen);
    const auto element = desktop().elementRef(desktop().windowElement(front));
    ASSERT_EQ(plat::ax::Interface::current().setAttributeValue(element, plat::ax::NSAccessibilityPositionAttribute,
                                                               plat::ax::Value(plat::Point{100, 50})),
              plat::ax::Error::Success);
    EXPECT_EQ(desktop().window(front)->spaces, std::vector<ws::SpaceId>{2});
    EXPECT_TRUE(desktop().window(front)->onScreen);

    own->setFrame(plat::Rect(200, 300, 300, 200));
    EXPECT_EQ(desktop().window(number(*own))->frame, plat::Rect(200, 400, 300, 200));
    EXPECT_EQ(desktop().window(number(*own))->spaces, std::vector<ws::SpaceId>{2});
    EXPECT_TRUE(desktop().window(number(*own))->onScreen);
    sidebar->setFrame(plat::Rect(1400, 100, 40, 600));
    EXPECT_EQ(desktop().window(number(*sidebar))->spaces, (std::vector<ws::SpaceId>{1, 2}));
}

// One rule, whatever the order of the calls: the program's key window ordered
// front on a space that is not shown brings that space up while the program is
// active, and when it becomes active otherwise.
TEST_F(WindowServerTest, AKeyWindowOrderedFrontBringsUpItsSpaceWhicheverCallComesFirst)
{
    world.runProgramOnDesktop();
    auto& application = plat::ui::Application::shared();
    auto open = [] {
        auto window = std::make_shared<plat::ui::Window>(plat::Rect(300, 100, 400, 300), plat::ui::WindowStyleTitled);
        window->orderFront();
        return window;
    };
    auto notes = open();
    auto tools = open();
    application.activateIgnoringOtherApps(true);
    ASSERT_EQ(desktop().activeSpace(), 1u);

    desktop().switchToSpace(2);
    notes->makeKeyAndOrderFront(); // ordered front first, then made key
    EXPECT_EQ(desktop().activeSpace(), 1u);
    desktop().switchToSpace(2);
    tools->makeKeyWindow();
    EXPECT_EQ(desktop().activeSpace(), 1u);
    desktop().switchToSpace(2);
    tools->orderFront(); // the key window already
    EXPECT_EQ(desktop().activeSpace(), 1u);

    desktop().activate(pid);
    desktop().switchToSpace(2);
    notes->makeKeyAndOrderFront();
    EXPECT_EQ(desktop().activeSpace(), 2u); // not active: nothing yet
    application.activateIgnoringOtherApps(true);
    EXPECT_EQ(desktop().activeSpace(), 1u);
}

} // namespace

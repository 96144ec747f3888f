/*
 * Checks WFSFrameConstrainer at two levels. The first is the pure constrainedFrame calculation,
 * which takes a window frame, its screen and that screen's free area and answers either a clipped
 * frame or nothing. The second is the scheduling done by the shared constrainer, driven by marking
 * windows with setNeedsConstrainFrame and advancing the items world's simulated clock. The fixture
 * configures the shared constrainer itself, so every test starts with the same area provider, the
 * same enabled state and one Mail window overlapping the left sidebar. Moves are observed on the
 * simulated desktop, not on the item.
 */
#include "ItemsWorld.h"

#include "Platform/UI/Application.h"
#include "Workspace/Items/WFSFrameConstrainer.h"

#include <gtest/gtest.h>

namespace wftest {
namespace {

using plat::Rect;

// One row of the table: a window frame, the free area of its screen and the frame the constrainer
// should answer, where nullopt means the window is left as it is.
struct ConstrainCase {
    const char* name;
    Rect window;
    Rect available;
    std::optional<Rect> expected;
};

// In the rows that expect a frame, only x and width differ from the window; y and height carry
// over unchanged.
TEST(WFSFrameConstrainer, ClipsOnlyTheHorizontalExtent)
{
    const Rect screen(0, 0, 1440, 900);
    // "left sidebar" spans 50..900 against a free area 300..1440, so the left edge moves to 300
    // and the width becomes 900 - 300 = 600 while the right edge stays. "right sidebar" spans
    // 1000..1500 against 0..1200 and becomes 1000..1200. A window reaching past the screen's right
    // edge at 1440, one already inside, one wholly left of the area, and an infinite or null area
    // all answer nullopt.
    const ConstrainCase cases[] = {
        {"left sidebar", {50, 100, 850, 500}, {300, 0, 1140, 900}, Rect(300, 100, 600, 500)},
        {"inside the free area", {400, 100, 500, 500}, {300, 0, 1140, 900}, std::nullopt},
        {"right sidebar", {1000, 80, 500, 300}, {0, 0, 1200, 900}, Rect(1000, 80, 200, 300)},
        {"right, 100 points past the screen", {1000, 80, 540, 300}, {0, 0, 1200, 900}, std::nullopt},
        {"right, further past", {1000, 80, 700, 300}, {0, 0, 1200, 900}, std::nullopt},
        {"no sidebar", {-50, 0, 300, 300}, {0, 0, 1440, 900}, std::nullopt},
        {"infinite free area", {50, 0, 300, 300}, Rect::infinite(), std::nullopt},
        {"null free area", {50, 0, 300, 300}, Rect::null(), std::nullopt},
        {"window left of the free area", {0, 0, 200, 300}, {300, 0, 1140, 900}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WFSFrameConstrainer::constrainedFrame(c.window, screen, c.available), c.expected) << c.name;
}

// A screen 0..1440 with a 300-point sidebar on the left, constraining on, and one
// standard window of another application.
class Constraining : public ItemsTest {
protected:
    void SetUp() override
    {
        // Two screens side by side; the third argument is the identifier the provider below tests,
        // so only the screen at 0..1440 has a sidebar.
        plat::ui::Application::shared().setScreens({plat::ui::Screen::create({0, 0, 1440, 900}, 24, 1),
                                                    plat::ui::Screen::create({1440, 0, 1024, 768}, 0, 2)});
        constrainer = WFSFrameConstrainer::shared();
        // The provider is asked per screen: display 1 loses its left 300 points, and every other
        // display gets an infinite area, which constrainedFrame treats as nothing to clip.
        constrainer->setAvailableRectForScreen([](const plat::ui::ScreenRef& screen) {
            return screen->displayIdentifier() == 1 ? Rect(300, 0, 1140, 900) : Rect::infinite();
        });
        constrainer->setEnabled(true);
        process = launch("Mail");
        // Its frame 50..900 overlaps the sidebar, so a completed check moves it to Rect(300, 100,
        // 600, 500).
        window = openWindow(process, {.title = "Inbox", .frame = {50, 100, 850, 500}});
    }

    // Imitates a user moving the window: changes the frame on the simulated desktop, then marks
    // the item as needing a check.
    void frameChanged(plat::Point origin)
    {
        desktop().moveWindow(window->windowId(), origin);
        window->setNeedsConstrainFrame(true);
    }
    // The only constrained result for the fixture window starts at x = 300, so a left edge there
    // means a check ran and moved it.
    bool moved() { return desktopFrame(*window).minX() == 300; }

    std::shared_ptr<WFSFrameConstrainer> constrainer;
    std::shared_ptr<WFSProcessItem> process;
    std::shared_ptr<WFSOtherProcessWindowItem> window;
};

TEST_F(Constraining, MovesAfterTwoSecondsThenLeavesTheWindowAloneForThirty)
{
    // A check comes due 2 s after the mark: not done at 1.9 s, done at 2.1 s.
    window->setNeedsConstrainFrame(true);
    world.advance(1.9);
    EXPECT_FALSE(moved());
    world.advance(0.2);
    EXPECT_EQ(desktopFrame(*window), Rect(300, 100, 600, 500));
    // After a move, the window carries an ignore-until date, so a user move shortly after is not
    // undone.
    ASSERT_TRUE(window->ignoreUntilDate());

    world.advance(27.8);
    frameChanged({60, 100}); // 29.9 s after the move: left alone
    // The mark made while the window was ignored has still not run 5 s later, when the ignore
    // period is over: it was dropped, not postponed.
    world.advance(5);
    EXPECT_EQ(desktopFrame(*window).minX(), 60);
    // A new mark after the ignore period is honoured 2 s later, as usual.
    frameChanged({60, 100});
    world.advance(2.1);
    EXPECT_TRUE(moved());
}

TEST_F(Constraining, RepeatedTriggersCollapseAndWaitForTheDisplaysToSettle)
{
    const double displayChange = plat::Context::current().clock().absoluteTime();
    // Recording a display change at t makes checks wait until t + 5.
    constrainer->setLastScreenParametersUpdateTime(displayChange);
    world.advance(1);
    window->setNeedsConstrainFrame(true); // check due at t + 5
    world.advance(3);
    window->setNeedsConstrainFrame(true); // at t + 4: never sooner than 2 s, so t + 6
    world.advance(1.9);
    // At t + 5.9 nothing has run: the second mark replaced the check due at t + 5 instead of
    // adding a second one.
    EXPECT_FALSE(moved());
    world.advance(0.2);
    EXPECT_TRUE(moved());
}

TEST_F(Constraining, ACheckDueDuringADisplayChangeWaitsForIt)
{
    window->setNeedsConstrainFrame(true);
    world.advance(1.5);
    // The display change at 1.5 s pushes the check that was due at 2 s out to 1.5 + 5 = 6.5 s.
    constrainer->setLastScreenParametersUpdateTime(plat::Context::current().clock().absoluteTime());
    world.advance(1); // the check runs now, finds the displays changing and waits
    EXPECT_FALSE(moved());
    world.advance(3.9);
    EXPECT_FALSE(moved());
    // At 6.6 s the window has moved, so the settling time is counted from the display change, not
    // from when the check first ran.
    world.advance(0.2);
    EXPECT_TRUE(moved());
}

TEST_F(Constraining, SwitchingOffCancelsPendingChecks)
{
    window->setNeedsConstrainFrame(true);
    world.advance(1);
    // Disabling drops the check scheduled at 0 s and due at 2 s.
    constrainer->setEnabled(false);
    constrainer->setEnabled(true); // back on: the cancelled check stays cancelled
    world.advance(5);
    EXPECT_FALSE(moved());

    window->setNeedsConstrainFrame(true);
    // The mark was made while the provider was set, yet nothing moves, so the area is asked for
    // when the check runs.
    constrainer->setAvailableRectForScreen(nullptr); // the sidebars went away meanwhile
    world.advance(5);
    EXPECT_FALSE(moved());
}

TEST_F(Constraining, LeavesAloneWhatItMustNotTouch)
{
    // A dialog subrole, a frame on no screen, failing reads, a window of the current process and a
    // closed window each give the constrainer a reason to skip.
    auto dialog = openWindow(process, {.title = "Save", .frame = {50, 100, 400, 300}, .subrole = "AXDialog"});
    auto offScreen = openWindow(process, {.title = "Far", .frame = {5000, 100, 400, 300}});
    auto unreadable = openWindow(process, {.title = "Busy", .frame = {50, 200, 400, 300}});
    // Every read of this window's element fails, so its frame cannot be checked.
    desktop().addFault({.element = plat::sim::Desktop::elementId(unreadable->windowElement()->elementRef()),
                        .operation = plat::sim::Fault::Operation::Read});
    auto wayfold = launch("Wayfold");
    // Making Wayfold the current process turns its windows into the program's own.
    desktop().setCurrentProcess(wayfold->processIdentifier());
    auto own = openWindow(wayfold, {.title = "Panel", .frame = {50, 100, 400, 300}});
    auto closed = openWindow(process, {.title = "Closing", .frame = {50, 300, 400, 300}});

    for (const auto& item : {dialog, offScreen, unreadable, own, closed})
        item->setNeedsConstrainFrame(true);
    // The window is closed after it was marked, before its check comes due.
    closed->setOpen(false);
    constrainer->setEnabled(false);
    window->setNeedsConstrainFrame(true); // off: not even scheduled
    constrainer->setEnabled(true);
    world.advance(10);
    // Each desktop frame still equals the item's frame, so none was moved, not even the fixture
    // window marked while the constrainer was off.
    for (const auto& item : {dialog, offScreen, unreadable, own, closed, window})
        EXPECT_EQ(desktopFrame(*item), item->frame()) << item->title();
}

TEST_F(Constraining, WindowsOnTheSecondScreenUseThatScreensArea)
{
    // x = 1500 lies on the second screen (1440..2464), whose provider answer is infinite.
    auto other = openWindow(process, {.title = "Second", .frame = {1500, 100, 400, 300}});
    other->setNeedsConstrainFrame(true);
    world.advance(3);
    EXPECT_EQ(desktopFrame(*other), other->frame()); // infinite free area: nothing constrained
}

} // namespace
} // namespace wftest

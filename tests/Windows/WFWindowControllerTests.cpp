/*
 * Tests the window controller's mouse tracking, its opt-in handling of view frame notifications,
 * and its width. CountingController counts every setMouseInside call, both the test's own and
 * those made by the controller's polling, and records the sender of each frame notification it
 * receives. The fixture shows a 200 × 200 panel at (100, 100) on one screen and hands it to the
 * controller, so points with x and y between 100 and 300 are inside.
 */
#include "Windows/WFWindowController.h"

#include "Interface/WFView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::ui::Application;
using plat::ui::TrackingArea;

namespace {

class CountingController : public WFWindowController {
public:
    using WFWindowController::WFWindowController;
    void setMouseInside(bool inside) override
    {
        ++calls;
        // Calls through so the base class still keeps the flag and its polling.
        WFWindowController::setMouseInside(inside);
    }
    void viewFrameDidChange(const plat::Notification& notification) override { changed.push_back(notification.sender); }
    int calls = 0;
    std::vector<const void*> changed;
};

class WFWindowControllerTests : public wftest::WorldTest {
protected:
    WFWindowControllerTests()
    {
        Application::shared().setScreens({plat::ui::Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
        auto window = std::make_shared<WFWindow>(Rect(100, 100, 200, 200), plat::ui::WindowStyleNonactivatingPanel);
        content = plat::ui::View::create<WFView>();
        window->setContentView(content);
        window->orderFront();
        controller = plat::ui::WindowController::make<CountingController>(window);
    }

    void pointerAt(plat::Point point) { Application::shared().setMouseLocation(point); }

    std::shared_ptr<WFView> content;
    std::shared_ptr<CountingController> controller;
};

} // namespace

TEST_F(WFWindowControllerTests, PollsWhileInsideAndStopsAtTheFirstMiss)
{
    EXPECT_FALSE(controller->mouseInside());
    EXPECT_EQ(controller->window()->windowController(), controller);
    pointerAt({150, 150});
    controller->setMouseInside(true);
    // Entering starts a poll every 0.1 seconds, and each poll calls setMouseInside again, so the
    // count goes 1, 2, 3.
    EXPECT_EQ(controller->calls, 1);
    world.advance(0.1);
    EXPECT_TRUE(controller->mouseInside());
    EXPECT_EQ(controller->calls, 2);
    world.advance(0.1);
    EXPECT_EQ(controller->calls, 3);

    pointerAt({350, 150}); // right of the window
    world.advance(0.1);
    // The first poll that finds the pointer outside clears the flag and schedules no further poll.
    EXPECT_FALSE(controller->mouseInside());
    EXPECT_EQ(controller->calls, 4);
    world.advance(1.0);
    EXPECT_EQ(controller->calls, 4); // stopped
}

TEST_F(WFWindowControllerTests, RepeatedEntriesKeepOnePoll)
{
    pointerAt({150, 150});
    controller->setMouseInside(true);
    world.advance(0.05);
    controller->setMouseInside(true); // the pending poll is replaced, not doubled
    world.advance(0.05);
    // Trace: entry at 0 (call 1), re-entry at 0.05 (call 2) moves the poll to 0.15, so at 0.1 the
    // count is still 2 and the poll at 0.15 makes it 3.
    EXPECT_EQ(controller->calls, 2);
    world.advance(0.05);
    EXPECT_EQ(controller->calls, 3);
}

TEST_F(WFWindowControllerTests, EnteringThroughATrackingAreaRestartsPolling)
{
    // The area's owner is the content view; the event passes up to the controller.
    content->addTrackingArea(std::make_shared<TrackingArea>(
        Rect(), TrackingArea::MouseEnteredAndExited | TrackingArea::ActiveAlways | TrackingArea::InVisibleRect,
        content));
    pointerAt({150, 150});
    // Entering is reported at once, without waiting for a poll.
    EXPECT_TRUE(controller->mouseInside());
    pointerAt({500, 500}); // no exit handler: the poll finds it
    EXPECT_TRUE(controller->mouseInside());
    world.advance(0.1);
    // The poll at 0.1 finds the pointer outside.
    EXPECT_FALSE(controller->mouseInside());
    pointerAt({120, 280});
    // (120, 280) is inside again; the new entry restarts polling, which keeps the flag set.
    EXPECT_TRUE(controller->mouseInside());
    world.advance(0.1);
    EXPECT_TRUE(controller->mouseInside());
}

TEST_F(WFWindowControllerTests, APendingPollOutlivesNoController)
{
    pointerAt({150, 150});
    controller->setMouseInside(true);
    controller.reset();
    // There is no expectation: the test passes as long as advancing past the poll's time runs
    // nothing against the destroyed controller.
    world.advance(0.5); // nothing runs against the gone controller
}

TEST_F(WFWindowControllerTests, ObservesViewFramesOnlyWhenAsked)
{
    auto outline = plat::ui::View::create<WFView>();
    auto post = [&] { world.context().defaultCenter().post(WFViewFrameDidChangeNotification, outline); };
    // Posted before observation is on, so it is not seen.
    post();
    controller->setObservesViewFrames(true);
    // Turning observation on twice has to register it once, or the next post would be recorded
    // twice.
    controller->setObservesViewFrames(true);
    post();
    controller->setObservesViewFrames(false);
    post();
    // Only the middle post is recorded, by its sender.
    EXPECT_EQ(controller->changed, std::vector<const void*>{outline.get()});
}

TEST_F(WFWindowControllerTests, KeepsTheWidthStep)
{
    EXPECT_EQ(controller->width(), 0);
    controller->setWidth(3);
    EXPECT_EQ(controller->width(), 3);
}

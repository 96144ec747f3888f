#include "Input/WFSlideGestureRecognizer.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Sim/Script.h"
#include "Platform/Sim/Trackpad.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Base/WFCoreGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::ev::Touch;
using plat::sim::TouchStep;
using State = WFGestureRecognizerState;

// Writes down what the recognizer tells it, with the time it was told.
class RecordingDelegate final : public WFSlideGestureRecognizerDelegate {
public:
    struct Call {
        std::string what; // "select", "activate" or "cancel"
        double y = 0;
        double at = 0;
    };
    explicit RecordingDelegate(wftest::DesktopWorld& world) : world_(world) {}

    void gestureRecognizer(WFSlideGestureRecognizer&, double selectItemForTouchY) override
    {
        calls.push_back({"select", selectItemForTouchY, world_.now()});
    }
    void activateSelectedItemForGestureRecognizer(WFSlideGestureRecognizer&) override
    {
        calls.push_back({"activate", 0, world_.now()});
    }
    void cancelSelectionForGestureRecognizer(WFSlideGestureRecognizer&) override
    {
        calls.push_back({"cancel", 0, world_.now()});
    }

    std::vector<Call> selections() const
    {
        std::vector<Call> found;
        for (const auto& call : calls)
            if (call.what == "select")
                found.push_back(call);
        return found;
    }
    std::string ending() const
    {
        for (const auto& call : calls)
            if (call.what != "select")
                return call.what;
        return "";
    }

    std::vector<Call> calls;

private:
    wftest::DesktopWorld& world_;
};

// Two fingers at the top left corner: the upper one right at the top edge.
Touch upperLeft() { return {.identifier = 1, .posX = 0.1f, .posY = 0.99f}; }
Touch lowerLeft() { return {.identifier = 2, .posX = 0.15f, .posY = 0.8f}; }

// The slide recognizer switched on, listening to the simulated trackpad.
class SlideGesture : public wftest::DesktopTest {
protected:
    void SetUp() override
    {
        delegate = std::make_shared<RecordingDelegate>(world);
        recognizer = WFSlideGestureRecognizer::create();
        recognizer->setDelegate(delegate);
        recognizer->setDoubleTouchGestureEnabled(true);
        plat::ws::Interface::current().warpCursor({300, 200});
        world.runUntilIdle();
    }

    void play(const std::vector<TouchStep>& steps, double after = 1)
    {
        world.desktop().trackpad()->play(steps);
        world.advance(after);
    }

    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<WFSlideGestureRecognizer> recognizer;
};

TEST_F(SlideGesture, ASlideDownTheTopLeftCornerReportsFromTheTopDownwardsAndActivatesOnLift)
{
    const double start = world.now();
    // Rest, slide 0.4 of the height down, rest so that the average settles, lift.
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.15), TouchStep::slide(0.4, 0, -1.0f),
          TouchStep::hold(0.1), TouchStep::lift()});

    const auto selections = delegate->selections();
    ASSERT_GE(selections.size(), 10u);
    EXPECT_GT(selections.front().at - start, 0.1); // nothing before the changed state
    EXPECT_LT(selections.front().at - start, 0.12);
    for (std::size_t i = 1; i < selections.size(); ++i) {
        EXPECT_GT(selections[i].at - selections[i - 1].at, 0.012) << i;
        EXPECT_GE(selections[i].y, selections[i - 1].y - 1e-9) << i;
    }
    // Resting at the top: above the mapped band. At the end the fingers rest
    // with posY 0.59 and 0.40, so y = 1 - 0.495 and the last five samples agree.
    EXPECT_NEAR(selections.front().y, (1 - 0.895 - 0.15) / 0.7, 1e-4);
    EXPECT_NEAR(selections.back().y, (1 - 0.495 - 0.15) / 0.7, 1e-4);
    EXPECT_EQ(delegate->calls.back().what, "activate");
    EXPECT_EQ(delegate->ending(), "activate");
    EXPECT_EQ(recognizer->state(), State::Possible);
    EXPECT_FALSE(recognizer->doubleTouchGestureActive());
}

TEST_F(SlideGesture, ReportsTheMeanOfTheLastFivePositionsWhileTheFingersMove)
{
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.12), TouchStep::slide(0.3, 0, -1.0f)}, 0.42);
    const auto selections = delegate->selections();
    ASSERT_GE(selections.size(), 6u);
    // Reports come every other frame (0.02 s apart) while the fingers move one
    // trackpad height a second: samples 0.02 / 0.7 apart, newest first, and the
    // report is their mean (the middle one).
    const auto& queue = recognizer->touchYMovingAverageQueue();
    ASSERT_EQ(queue.size(), 5u);
    for (std::size_t i = 1; i < queue.size(); ++i)
        EXPECT_NEAR(queue[i - 1] - queue[i], 0.02 / 0.7, 1e-4) << i;
    EXPECT_NEAR(selections.back().y, queue[2], 1e-9);
    EXPECT_TRUE(recognizer->doubleTouchGestureActive());
}

TEST_F(SlideGesture, TheFingersMustLandInACornerZone)
{
    struct Case {
        const char* name;
        Touch upper, lower;
        bool begins;
    };
    const Case cases[] = {
        {"top left", upperLeft(), lowerLeft(), true},
        {"top right", {.identifier = 1, .posX = 0.9f, .posY = 0.98f}, {.identifier = 2, .posX = 0.8f, .posY = 0.7f}, true},
        {"listed lower first", lowerLeft(), upperLeft(), true},
        {"middle of the trackpad", {.identifier = 1, .posX = 0.5f, .posY = 0.6f}, {.identifier = 2, .posX = 0.55f, .posY = 0.4f}, false},
        {"upper finger below the edge", {.identifier = 1, .posX = 0.1f, .posY = 0.97f}, lowerLeft(), false},
        {"upper finger off the side", {.identifier = 1, .posX = 0.21f, .posY = 0.99f}, lowerLeft(), false},
        {"lower finger too low", upperLeft(), {.identifier = 2, .posX = 0.15f, .posY = 0.64f}, false},
        {"lower finger off the side", upperLeft(), {.identifier = 2, .posX = 0.26f, .posY = 0.8f}, false},
    };
    for (const auto& c : cases) {
        play({TouchStep::land({c.upper, c.lower})}, 0.001);
        EXPECT_EQ(recognizer->doubleTouchGestureActive(), c.begins) << c.name;
        if (c.begins) {
            EXPECT_EQ(recognizer->primaryTouchIdentifier(), 1) << c.name;
        }
        play({TouchStep::lift()});
        EXPECT_FALSE(recognizer->doubleTouchGestureActive()) << c.name;
    }
    EXPECT_TRUE(delegate->calls.empty()); // each landing ended (an empty frame) before anything was shown
}

TEST_F(SlideGesture, LiftingActivatesOnlyAfterTwoTenthsOfASecond)
{
    struct Case {
        double held;
        bool reports;
        std::string ending;
    };
    const Case cases[] = {
        {0.05, false, ""},       // a tap: cancelled before anything was shown
        {0.15, true, "cancel"},  // shown, then taken back
        {0.25, true, "activate"},
    };
    for (const auto& c : cases) {
        delegate->calls.clear();
        play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(c.held), TouchStep::lift()});
        EXPECT_EQ(!delegate->selections().empty(), c.reports) << c.held;
        EXPECT_EQ(delegate->ending(), c.ending) << c.held;
        EXPECT_EQ(recognizer->state(), State::Possible) << c.held;
    }
}

TEST_F(SlideGesture, APalmOrAFlickCancelsOnlyBeforeTheChangedState)
{
    // A palm at landing, and a fast flick right after it, end the gesture silently.
    play({TouchStep::land({upperLeft(), {.identifier = 2, .posX = 0.15f, .posY = 0.8f, .size = 2.5f}}),
          TouchStep::hold(0.05)},
         0.06);
    EXPECT_FALSE(recognizer->doubleTouchGestureActive());
    play({TouchStep::lift()});
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::slide(0.03, 0, -5.0f)}, 0.04);
    EXPECT_FALSE(recognizer->doubleTouchGestureActive());
    play({TouchStep::lift()});
    EXPECT_TRUE(delegate->calls.empty());

    // The threshold is per touch: two fingers may weigh up to twice it.
    recognizer->setPalmRejectionThreshold(0.3);
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.05)}, 0.06);
    EXPECT_TRUE(recognizer->doubleTouchGestureActive()); // 0.5 < 0.3 × 2
    play({TouchStep::lift()});
    recognizer->setPalmRejectionThreshold(0.2);
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.05)}, 0.06);
    EXPECT_FALSE(recognizer->doubleTouchGestureActive()); // 0.5 > 0.2 × 2
    play({TouchStep::lift()});
    recognizer->setPalmRejectionThreshold(1.0);

    // Once positions are reported a flick is part of the slide.
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.15), TouchStep::slide(0.05, 0, -5.0f),
          TouchStep::lift()},
         0.205);
    EXPECT_TRUE(recognizer->doubleTouchGestureActive());
    world.advance(1);
    EXPECT_EQ(delegate->ending(), "activate");
}

TEST_F(SlideGesture, AThirdFingerCancelsAndDoesNotRestartTheGesture)
{
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.15),
          TouchStep::land({{.identifier = 3, .posX = 0.5f, .posY = 0.5f}}), TouchStep::hold(0.05), TouchStep::lift({3}),
          TouchStep::hold(0.2), TouchStep::lift()});
    ASSERT_FALSE(delegate->selections().empty());
    EXPECT_EQ(delegate->ending(), "cancel");
    EXPECT_EQ(delegate->calls.back().what, "cancel"); // the two fingers left lifting later activate nothing
    EXPECT_FALSE(recognizer->doubleTouchGestureActive());
}

TEST_F(SlideGesture, TheFingersMovingDoNotMoveThePointer)
{
    const plat::Point start = WFCoreGraphics::cursorLocation();
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.5), TouchStep::lift()}, 0.05);
    EXPECT_EQ(recognizer->initialCursorLocation(), start);
    // Something moves the pointer in the middle of the slide; the next frame puts it back.
    plat::ws::Interface::current().warpCursor({700, 500});
    world.advance(0.015);
    EXPECT_EQ(WFCoreGraphics::cursorLocation(), start);
    plat::ws::Interface::current().warpCursor({700, 500});
    world.advance(0.2);
    EXPECT_EQ(WFCoreGraphics::cursorLocation(), start);
    world.advance(1);
}

TEST_F(SlideGesture, AGestureWhoseFramesStopIsCancelledAfterHalfASecond)
{
    // The script ends with the fingers still down and no lifting frame.
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.2)}, 0.2 + 0.45);
    EXPECT_TRUE(recognizer->doubleTouchGestureActive());
    EXPECT_EQ(delegate->ending(), "");
    world.advance(0.1);
    EXPECT_FALSE(recognizer->doubleTouchGestureActive());
    EXPECT_EQ(delegate->ending(), "cancel");
}

TEST_F(SlideGesture, SwitchingTheSettingOrReEnablingCancelsAndListensAgain)
{
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.15)}, 0.16);
    ASSERT_TRUE(recognizer->doubleTouchGestureActive());
    recognizer->reenableIfEnabled();
    EXPECT_EQ(delegate->ending(), "cancel");
    EXPECT_FALSE(recognizer->doubleTouchGestureActive());
    EXPECT_TRUE(recognizer->enabled());
    world.advance(1);

    // Listening again: a new slide works.
    delegate->calls.clear();
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.3), TouchStep::lift()});
    EXPECT_EQ(delegate->ending(), "activate");

    // Off in the middle of a slide: taken back, and no more frames are heard.
    delegate->calls.clear();
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.15)}, 0.16);
    recognizer->setDoubleTouchGestureEnabled(false);
    EXPECT_EQ(delegate->ending(), "cancel");
    EXPECT_FALSE(recognizer->enabled());
    delegate->calls.clear();
    play({TouchStep::land({upperLeft(), lowerLeft()}), TouchStep::hold(0.3), TouchStep::lift()});
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(recognizer->state(), State::Possible);

    // While off, reenabling after wake leaves it off.
    recognizer->reenableIfEnabled();
    EXPECT_FALSE(recognizer->enabled());
}

TEST_F(SlideGesture, AnOutsideCancelBeforeTheChangedStateTellsTheDelegateNothing)
{
    play({TouchStep::land({upperLeft(), lowerLeft()})}, 0.001);
    ASSERT_EQ(recognizer->state(), State::Began);
    recognizer->cancel();
    EXPECT_EQ(recognizer->state(), State::Possible);
    world.advance(1);
    EXPECT_TRUE(delegate->calls.empty());
}

} // namespace

// A session's slide moves the fingers one trackpad height a second until the
// lower one reaches the bottom edge, and rests them there: however long the
// slide, the last report lies in the list and lifting activates it.
TEST_F(SlideGesture, ASessionsSlideOfAnyLengthEndsInTheListAndActivates)
{
    for (const auto& [duration, lastY] : std::vector<std::pair<double, double>>{
             {0.3, (1 - 0.595 - 0.15) / 0.7}, {0.74, (1 - 0.155 - 0.15) / 0.7}, {1.0, (1 - 0.155 - 0.15) / 0.7},
             {5.0, (1 - 0.155 - 0.15) / 0.7}}) {
        delegate->calls.clear();
        plat::sim::ScriptStep step;
        step.action = plat::sim::ScriptStep::Action::Slide;
        step.duration = duration;
        plat::sim::Script::perform(step, world.desktop());
        world.advance(duration + 1);
        ASSERT_FALSE(delegate->selections().empty()) << duration;
        EXPECT_NEAR(delegate->selections().back().y, lastY, 1e-3) << duration;
        EXPECT_EQ(delegate->ending(), "activate") << duration;
    }
}

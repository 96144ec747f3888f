#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowController.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;

using WindowTests = wftest::WorldTest;

TEST_F(WindowTests, FramesAnimateOnTheVirtualClock)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleBorderless);
    auto content = View::create<View>();
    window->setContentView(content);
    EXPECT_EQ(content->frame(), Rect(0, 0, 100, 100));

    int completions = 0;
    window->setFrameAnimated(Rect(100, 200, 300, 500), 0.2, [&] { ++completions; });
    EXPECT_TRUE(window->isAnimating());
    EXPECT_EQ(window->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(content->frame(), Rect(0, 0, 300, 500)); // the content takes the final size at once

    world.advance(0.1);
    EXPECT_EQ(window->frame(), Rect(50, 100, 200, 300));
    EXPECT_EQ(completions, 0);

    world.advance(0.1);
    EXPECT_EQ(window->frame(), Rect(100, 200, 300, 500));
    EXPECT_FALSE(window->isAnimating());
    EXPECT_EQ(completions, 1);
}

TEST_F(WindowTests, ALaterFrameTakesOverButEveryCompletionRuns)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleBorderless);
    std::vector<int> done;
    window->setFrameAnimated(Rect(0, 0, 200, 100), 0.2, [&] { done.push_back(1); });
    world.advance(0.1);
    window->setFrameAnimated(Rect(0, 0, 400, 100), 0.2, [&] { done.push_back(2); });
    EXPECT_EQ(window->frame().width(), 150); // starts where the first one was
    world.advance(0.1);
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_EQ(window->frame().width(), 275);
    window->setFrame(Rect(0, 0, 50, 50));
    EXPECT_EQ(window->frame(), Rect(0, 0, 50, 50));
    world.advance(0.2);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    EXPECT_EQ(window->frame(), Rect(0, 0, 50, 50));
}

TEST_F(WindowTests, CompletionOfAnAnimationOutlivingItsWindowStillRuns)
{
    bool done = false;
    {
        auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleBorderless);
        window->setFrameAnimated(Rect(0, 0, 10, 10), 0.1, [&] { done = true; });
    }
    world.advance(0.1);
    EXPECT_TRUE(done);
}

TEST_F(WindowTests, FirstResponderMustAccept)
{
    struct Accepting : View {
        bool acceptsFirstResponder() const override { return true; }
    };
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleTitled);
    auto plain = View::create<View>();
    auto accepting = View::create<Accepting>();
    EXPECT_EQ(window->firstResponder(), window);
    EXPECT_FALSE(window->makeFirstResponder(plain));
    EXPECT_TRUE(window->makeFirstResponder(accepting));
    EXPECT_EQ(window->firstResponder(), accepting);
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), window);
}

namespace {

// Writes down its steps, with the view's state where it matters.
class Steps : public ViewController {
public:
    explicit Steps(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void loadView() override
    {
        log_.push_back(name_ + " load");
        setView(View::create<View>(Rect(0, 0, 10, 10)));
    }
    void viewWillAppear() override { log_.push_back(name_ + " will appear"); }
    void viewDidAppear() override { log_.push_back(name_ + " did appear"); }
    void viewWillDisappear() override { log_.push_back(name_ + " will disappear"); }
    void viewDidDisappear() override { log_.push_back(name_ + " did disappear"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

} // namespace

TEST_F(WindowTests, WindowControllerShowsItsViewControllerWithAppearSteps)
{
    std::vector<std::string> log;
    auto controller = WindowController::make<WindowController>(
        std::make_shared<Window>(Rect(0, 0, 200, 100), WindowStyleTitled));
    auto first = std::make_shared<Steps>(log, "first");
    controller->setContentViewController(first);
    EXPECT_EQ(controller->window()->contentView(), first->view());
    controller->showWindow();
    controller->showWindow(); // already on screen: no second appearance
    auto second = std::make_shared<Steps>(log, "second");
    controller->setContentViewController(second);
    EXPECT_EQ(log, (std::vector<std::string>{"first load", "first will appear", "first did appear",
                                             "first will disappear", "second load", "second will appear",
                                             "first did disappear", "second did appear"}));
    EXPECT_EQ(controller->window()->contentView(), second->view());
}

TEST_F(WindowTests, CenterPutsTheWindowAcrossTheMiddleAndABitHigh)
{
    Application::shared().setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
    auto window = std::make_shared<Window>(Rect(0, 0, 840, 620), WindowStyleTitled);
    window->center();
    // 876 points of visible height, 256 free: 171 below (rounded), 85 above.
    EXPECT_EQ(window->frame(), Rect(300, 171, 840, 620));
    window->orderFrontRegardless();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTests, ASwipeFollowsTheRestOfItsGestureUntilItEnds)
{
    struct Pane : View {
        void scrollWheel(const Event& event) override { scrolled.push_back(event); }
        std::vector<Event> scrolled;
    };
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 200), 0);
    auto pane = View::create<Pane>();
    window->setContentView(pane);
    std::vector<std::pair<double, bool>> reports;
    auto handler = [&](double amount, ev::ScrollPhase, bool complete, bool&) { reports.emplace_back(amount, complete); };

    EXPECT_FALSE(window->trackSwipeEvent(Event::scroll(40, 0), -1, 1, handler)); // a wheel: no gesture
    ASSERT_TRUE(window->trackSwipeEvent(Event::scroll(-40, 0, ev::ScrollPhase::Began), -1, 1, handler));
    window->sendEvent(Event::scroll(-80, 0, ev::ScrollPhase::Changed));
    window->sendEvent(Event::scroll(0, 0, ev::ScrollPhase::Ended));
    EXPECT_FALSE(window->isTrackingSwipe());
    window->sendEvent(Event::scroll(-5, 0, ev::ScrollPhase::Changed)); // tracking is over: the views again
    const std::vector<std::pair<double, bool>> expected{{-0.4, false}, {-1, false}, {-1, true}}; // held at −1
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(pane->scrolled.size(), 1u);
}

#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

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

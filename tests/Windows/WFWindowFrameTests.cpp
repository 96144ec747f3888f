/*
 * Tests how a borderless window computes its frame from its width, its content's height, its
 * display screen and its two alignments, with or without animation. TallContent reports whatever
 * height a test sets, and FirstItemDelegate answers the layout delegate's two questions from its
 * fields. The layout helper sets both alignments and the height, lays out without animation, and
 * checks that the shown frame equals the target frameRect. Vertical placement stays inside a band
 * below the menu bar, and content taller than an alignment's cap is cut.
 */
#include "Windows/WFWindow.h"
#include "Windows/WFWindowContentView.h"

#include "Platform/Foundation/Log.h"
#include "Platform/UI/Application.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <type_traits>

using plat::Rect;
using plat::ui::Application;
using plat::ui::Screen;
using plat::ui::ScreenRef;

namespace {

class TallContent : public WFWindowContentView {
public:
    double height() const override { return contentHeight; }
    double contentHeight = 0;
};

class FirstItemDelegate : public WFWindowLayoutDelegate {
public:
    bool layoutShouldMaintainFirstItemPositionForWindow(WFWindow&) override { return maintain; }
    double firstItemViewOffsetFromTopForWindow(WFWindow&) override { return offset; }
    bool maintain = false;
    double offset = 0;
};

class WFWindowFrameTests : public wftest::WorldTest {
protected:
    WFWindowFrameTests()
    {
        Application::shared().setScreens({primary, secondary});
        window = std::make_shared<WFWindow>(Rect(), plat::ui::WindowStyleNonactivatingPanel);
        content = plat::ui::View::create<TallContent>();
        window->setContentView(content);
        window->setDisplayScreen(primary);
        // Every test starts from a width of 400.
        window->setWidth(400);
    }

    Rect layout(const char* horizontal, const char* vertical, double height)
    {
        window->setHorizontalAlignment(horizontal);
        window->setVerticalAlignment(vertical);
        content->contentHeight = height;
        window->layoutAnimated(false);
        // Not animated, so the presented frame must already equal the target.
        EXPECT_EQ(window->frame(), window->frameRect());
        return window->frame();
    }

    // 1440 × 900 with a 24-point menu bar: the band is 858 high from y 9.
    ScreenRef primary = Screen::create(Rect(0, 0, 1440, 900), 24, 1);
    // A taller display to the right, reaching below the primary one.
    ScreenRef secondary = Screen::create(Rect(1440, -200, 1920, 1200), 24, 2);
    std::shared_ptr<WFWindow> window;
    std::shared_ptr<TallContent> content;
};

struct FrameCase {
    const char* horizontal;
    const char* vertical;
    double height;
    Rect expected;
};

} // namespace

TEST_F(WFWindowFrameTests, StartsCentredWithNothingLaidOut)
{
    auto fresh = std::make_shared<WFWindow>(Rect(), plat::ui::WindowStyleNonactivatingPanel);
    EXPECT_EQ(fresh->horizontalAlignment(), WFWindowHorizontalAlignmentCenter);
    EXPECT_EQ(fresh->verticalAlignment(), WFWindowVerticalAlignmentCenter);
    EXPECT_EQ(fresh->width(), 0);
    EXPECT_EQ(fresh->frameRect(), Rect());
    EXPECT_EQ(fresh->backgroundColor(), plat::gfx::Color::clear());
    EXPECT_EQ(fresh->animationBehavior(), plat::ui::WindowAnimationBehavior::None);
    EXPECT_TRUE(fresh->becomesKeyOnlyIfNeeded());
    EXPECT_FALSE(fresh->hidesOnDeactivate());
    EXPECT_FALSE(fresh->isMovable());
    EXPECT_FALSE(fresh->isOpaque());
    EXPECT_FALSE(fresh->canBecomeKeyWindow()); // borderless: only subclasses that say so
}

TEST_F(WFWindowFrameTests, EveryAlignmentOnTheMenuBarScreen)
{
    // Primary band: 858 high from y 9, top at 867, and centred x is (1440 − 400)/2 = 520. Top
    // gives 867 − 300 = 567, Centre 9 + (858 − 300)/2 = 288, Bottom 9. Spotlight's top sits at 720
    // here, so 300 points start at 420. Top with 700 still fits (867 − 700 = 167), and Centre with
    // 1000 is cut to the whole band.
    const FrameCase cases[] = {
        {WFWindowHorizontalAlignmentLeft, WFWindowVerticalAlignmentTop, 300, Rect(0, 567, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300, Rect(520, 288, 400, 300)},
        {WFWindowHorizontalAlignmentRight, WFWindowVerticalAlignmentBottom, 300, Rect(1040, 9, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenterPanel, 300, Rect(520, 288, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 300, Rect(520, 420, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlightExtended, 300, Rect(520, 420, 400, 300)},
        // Tall content: each alignment's own cap.
        {WFWindowHorizontalAlignmentLeft, WFWindowVerticalAlignmentTop, 700, Rect(0, 167, 400, 700)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenterPanel, 800, Rect(520, 55, 400, 765)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 700, Rect(520, 135, 400, 585)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlightExtended, 700, Rect(520, 90, 400, 630)},
        {WFWindowHorizontalAlignmentRight, WFWindowVerticalAlignmentCenter, 1000, Rect(1040, 9, 400, 858)},
        // Unknown values put the window at 0.
        {"Sideways", "Upwards", 300, Rect(0, 0, 400, 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout(c.horizontal, c.vertical, c.height), c.expected) << c.horizontal << " " << c.vertical;
}

TEST_F(WFWindowFrameTests, EveryAlignmentOnASecondDisplay)
{
    // 1920 × 1200 at (1440, -200): the band is 1176 − 24 = 1152 high from y −188.
    window->setDisplayScreen(secondary);
    // Secondary band top is −188 + 1152 = 964, so Top gives 664 and Centre −188 + (1152 − 300)/2 =
    // 238; centred x is 1440 + (1920 − 400)/2 = 2200.
    const FrameCase cases[] = {
        {WFWindowHorizontalAlignmentLeft, WFWindowVerticalAlignmentTop, 300, Rect(1440, 664, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300, Rect(2200, 238, 400, 300)},
        {WFWindowHorizontalAlignmentRight, WFWindowVerticalAlignmentBottom, 300, Rect(2960, -188, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenterPanel, 300, Rect(2200, 238, 400, 300)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 300, Rect(2200, 460, 400, 300)},
        // 65 % of 1200 would be 780: Spotlight stops at 640.
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 1000, Rect(2200, 120, 400, 640)},
        {WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlightExtended, 1000, Rect(2200, -80, 400, 840)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout(c.horizontal, c.vertical, c.height), c.expected) << c.horizontal << " " << c.vertical;
    // Laying out on the display screen also puts the window on that screen.
    EXPECT_EQ(window->screen(), secondary);

    // Animated from the last frame to the top right: halfway after 0.04 seconds.
    window->setHorizontalAlignment(WFWindowHorizontalAlignmentRight);
    window->setVerticalAlignment(WFWindowVerticalAlignmentTop);
    content->contentHeight = 300;
    window->layoutAnimated(true);
    // frameRect jumps to the target at once, while frame moves toward it.
    EXPECT_EQ(window->frameRect(), Rect(2960, 664, 400, 300));
    world.advance(0.04);
    // Each value is at its midpoint: x (2200 + 2960)/2 = 2580, y (−80 + 664)/2 = 292, height (840
    // + 300)/2 = 570.
    EXPECT_EQ(window->frame(), Rect(2580, 292, 400, 570));
    world.advance(0.04);
    EXPECT_EQ(window->frame(), Rect(2960, 664, 400, 300));
}

TEST_F(WFWindowFrameTests, WidthIsCappedToTheScreen)
{
    window->setWidth(5000);
    for (const char* horizontal :
         {WFWindowHorizontalAlignmentLeft, WFWindowHorizontalAlignmentCenter, WFWindowHorizontalAlignmentRight}) {
        // The 5000-point width is cut to the screen's 1440, which leaves every alignment at x 0.
        EXPECT_EQ(layout(horizontal, WFWindowVerticalAlignmentCenter, 300), Rect(0, 288, 1440, 300)) << horizontal;
    }
    window->setDisplayScreen(secondary);
    // On display 2 the width is cut to 1920, so right alignment lands on that screen's left edge,
    // 1440.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentRight, WFWindowVerticalAlignmentCenter, 300).origin.x, 1440);
}

TEST_F(WFWindowFrameTests, FractionsRoundDownAndBandLimitsRoundUp)
{
    // 1441 × 901: maxH = ceil(882.98) − 24 = 859, baseY = ceil(9.01) = 10.
    window->setDisplayScreen(Screen::create(Rect(0, 0, 1441, 901), 24, 3));
    window->setWidth(400.5);
    // Width 400.5 becomes 400 and height 300.7 becomes 300; centred x (1441 − 400)/2 = 520.5
    // rounds down to 520, and y 10 + (859 − 300.7)/2 = 289.15 rounds down to 289.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300.7),
              Rect(520, 289, 400, 300));
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentLeft, WFWindowVerticalAlignmentBottom, 300.7).origin.y, 10);
    // Top works from the unrounded height: 10 + 859 − 300.7 = 568.3, rounded down to 568.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentLeft, WFWindowVerticalAlignmentTop, 300.7), Rect(0, 568, 400, 300));
}

TEST_F(WFWindowFrameTests, WithoutMainMenuTheBandReachesTheTop)
{
    Application::shared().setHasMainMenu(false);
    // Without a main menu the 24 points return: the band is 882 high from 9, and Top gives 891 −
    // 300 = 591.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentTop, 300).origin.y, 591);
}

TEST_F(WFWindowFrameTests, PlainContentUsesTheWindowsOwnHeight)
{
    window->setContentView(plat::ui::View::create<plat::ui::View>());
    window->setHeight(200);
    // A plain view has no content height to report, so the window's own 200 is used and the 999 is
    // ignored.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentBottom, 999), Rect(520, 9, 400, 200));
}

TEST_F(WFWindowFrameTests, SpotlightHangsFromTheDelegatesFirstItemOffset)
{
    auto delegate = std::make_shared<FirstItemDelegate>();
    delegate->offset = 40;
    window->setLayoutDelegate(delegate);
    // Top at 720 + 40; 2000 points of content are cut to 65 % of 900.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 2000),
              Rect(520, 175, 400, 585));
    // The offset used is kept for the next layout to compare against.
    EXPECT_EQ(window->previousFirstItemViewOffsetFromTop(), 40);
    // Short content hangs from the same top, 760.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 100).maxY(), 760);

    // Without the delegate the offset counts as 0.
    delegate.reset();
    // The window's reference does not keep the delegate alive, so after the reset the top falls
    // back to 720.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 100).maxY(), 720);
    EXPECT_EQ(window->previousFirstItemViewOffsetFromTop(), 0);
}

TEST_F(WFWindowFrameTests, MaintainingTheFirstItemMovesTheTopByTheOffsetChange)
{
    auto delegate = std::make_shared<FirstItemDelegate>();
    window->setLayoutDelegate(delegate);
    delegate->offset = 30;
    // Records 30 as the previous offset.
    layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 300);

    window->setFrame(Rect(520, 500, 400, 300)); // top at 800
    delegate->maintain = true;
    delegate->offset = 50;
    // Whatever the vertical alignment, the first item stays put: 800 − 30 + 50.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentBottom, 300), Rect(520, 520, 400, 300));
    // Growing hangs the window further down; what does not fit above the band's bottom is cut.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentBottom, 1000), Rect(520, 9, 400, 811));
}

TEST_F(WFWindowFrameTests, MendedHeightNeverNegativeAndTopStaysInTheBand)
{
    auto delegate = std::make_shared<FirstItemDelegate>();
    window->setLayoutDelegate(delegate);
    layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300);
    delegate->maintain = true;

    // A top below the band's bottom would ask for a negative height.
    window->setFrame(Rect(520, -295, 400, 300));
    // The top would be −295 + 300 = 5, under the band's bottom at 9, so the window sits at 9 with
    // height 0.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300), Rect(520, 9, 400, 0));

    // A top above the band is brought back under the menu bar.
    window->setFrame(Rect(520, 800, 400, 300));
    // A top of 1100 is pulled down to the band's top, 867, giving 867 − 300 = 567.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300), Rect(520, 567, 400, 300));

    delegate->maintain = false;
    delegate->offset = 200; // Spotlight's top would be 920
    // Spotlight's top, 720 + 200 = 920, is clamped to 867 as well.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 300),
              Rect(520, 567, 400, 300));
}

TEST_F(WFWindowFrameTests, MendedFirstLayoutHasNoFirstItemToKeep)
{
    auto delegate = std::make_shared<FirstItemDelegate>();
    delegate->maintain = true;
    delegate->offset = 20;
    window->setLayoutDelegate(delegate);
    // The window's frame is still the empty one it was made with: align as asked.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 300),
              Rect(520, 440, 400, 300));
    // From the second layout on, the first item stays.
    delegate->offset = 30;
    // The previous offset 20 becomes 30: 740 − 20 + 30 = 750.
    EXPECT_EQ(layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 300).maxY(), 750);
}

TEST_F(WFWindowFrameTests, MendedMissingScreenLogsAndKeepsTheFrame)
{
    layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300);
    const Rect before = window->frame();
    window->setDisplayScreen(nullptr);
    plat::ScopedLogCapture capture;
    bool completed = false;
    // Even when layout gives up, the completion still runs.
    window->layoutAnimated(false, [&] { completed = true; });
    EXPECT_TRUE(capture.sink().contains("displayScreen not set."));
    EXPECT_EQ(window->frame(), before);
    EXPECT_EQ(window->frameRect(), before);
    EXPECT_TRUE(completed);
}

TEST_F(WFWindowFrameTests, MendedLayoutDelegatesMustAnswerTheOffset)
{
    struct OnlyMaintains : WFWindowLayoutDelegate {
        bool layoutShouldMaintainFirstItemPositionForWindow(WFWindow&) override { return true; }
    };
    // The offset question has no default, so a delegate that only answers whether to maintain the
    // first item stays abstract.
    static_assert(std::is_abstract_v<OnlyMaintains>);
    static_assert(!std::is_abstract_v<FirstItemDelegate>);
}

TEST_F(WFWindowFrameTests, AnimatedLayoutPresentsTheFrameOnTheVirtualClock)
{
    layout(WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentCenter, 300);
    int completions = 0;
    content->contentHeight = 500;
    window->setVerticalAlignment(WFWindowVerticalAlignmentBottom);
    window->layoutAnimated(true, [&] { ++completions; });
    // From the centred frame (520, 288, 400, 300) to the bottom with 500 points; the default
    // animation lasts 0.08 seconds.
    EXPECT_EQ(window->frameRect(), Rect(520, 9, 400, 500));
    world.advance(0.04); // half of 0.08 seconds
    // Midway: y (288 + 9)/2 = 148.5 and height (300 + 500)/2 = 400.
    EXPECT_EQ(window->frame(), Rect(520, 148.5, 400, 400));
    EXPECT_EQ(completions, 0);
    world.advance(0.04);
    EXPECT_EQ(window->frame(), Rect(520, 9, 400, 500));
    // The completion runs once, at the end of the animation.
    EXPECT_EQ(completions, 1);

    window->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    // A 0.5-second animation from x 520 to 0 is at 260 halfway through.
    window->layoutAnimated(true, 0.5, nullptr); // no completion is fine
    world.advance(0.25);
    EXPECT_EQ(window->frame().origin.x, 260);
    world.advance(0.25);
    EXPECT_EQ(window->frame().origin.x, 0);
}

TEST_F(WFWindowFrameTests, AlignmentSettersAnnounceButDoNotLayOut)
{
    std::vector<std::string> names;
    // Observes every notification name this window posts and keeps only those starting with
    // "WFWindow".
    auto token = world.context().defaultCenter().addObserver("", window.get(), [&](const plat::Notification& n) {
        if (n.name.rfind("WFWindow", 0) == 0)
            names.push_back(n.name);
    });
    const Rect before = window->frame();
    window->setHorizontalAlignment(WFWindowHorizontalAlignmentRight);
    window->setVerticalAlignment(WFWindowVerticalAlignmentTop);
    EXPECT_EQ(names, (std::vector<std::string>{WFWindowHorizontalAlignmentDidChangeNotification,
                                               WFWindowVerticalAlignmentDidChangeNotification}));
    // The setters only post; the frame stays where it was until a layout.
    EXPECT_EQ(window->frame(), before);

    // A window owned otherwise takes the alignment without announcing it.
    auto owned = std::make_unique<WFWindow>(Rect(0, 0, 10, 10), 0u);
    owned->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    EXPECT_EQ(owned->horizontalAlignment(), WFWindowHorizontalAlignmentLeft);
}

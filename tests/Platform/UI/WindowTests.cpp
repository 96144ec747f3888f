/*
 * Checks window behaviour in the simulated world, where time passes only through its virtual
 * clock: animated frames and their completions, first-responder rules, a controller's appear and
 * disappear steps, centring on screens of different sizes, events reaching views that only layout
 * has placed, title bar and toolbar geometry and drawing, the title-bar buttons and Command-W, and
 * swipe tracking. Each test builds its own windows. Tests that place windows on screen first call
 * setScreens on the shared application. The worked geometry rests on a 28-point title bar, a
 * 52-point bar with a toolbar, and a 24-point strip off each screen's top.
 */
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/TitleBar.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/TrackingArea.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowController.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
    // Nothing moves until the clock advances, and the completion runs only at the end of the 0.2
    // seconds.
    window->setFrameAnimated(Rect(100, 200, 300, 500), 0.2, [&] { ++completions; });
    EXPECT_TRUE(window->isAnimating());
    EXPECT_EQ(window->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(content->frame(), Rect(0, 0, 300, 500)); // the content takes the final size at once

    world.advance(0.1);
    // Halfway through, each coordinate is halfway: x 0→100 gives 50, y 0→200 gives 100, width
    // 100→300 gives 200, height 100→500 gives 300.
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
    // The first animation has reached a width of 150 at 0.1 seconds, and the new one starts from
    // there.
    window->setFrameAnimated(Rect(0, 0, 400, 100), 0.2, [&] { done.push_back(2); });
    EXPECT_EQ(window->frame().width(), 150); // starts where the first one was
    world.advance(0.1);
    // The first completion runs at its own end time, 0.2 seconds, even though it was superseded.
    // The second, started at 0.1, is still running: halfway from 150 to 400 is 275.
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_EQ(window->frame().width(), 275);
    window->setFrame(Rect(0, 0, 50, 50));
    EXPECT_EQ(window->frame(), Rect(0, 0, 50, 50));
    // A plain setFrame stops the movement, but the second animation's completion still runs when
    // its time is up.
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
    // The window is gone before the animation's time is up, yet its completion runs once the clock
    // reaches the end.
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
    // With no other responder the window answers for itself.
    EXPECT_EQ(window->firstResponder(), window);
    // A plain view declines first responder, so the call fails and leaves the window in place.
    EXPECT_FALSE(window->makeFirstResponder(plain));
    EXPECT_TRUE(window->makeFirstResponder(accepting));
    EXPECT_EQ(window->firstResponder(), accepting);
    // Passing nullptr hands the role back to the window and succeeds.
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), window);
}

namespace {

// Writes down its steps, with the view's state where it matters.
class Steps : public ViewController {
public:
    // Keeps a reference to the caller's log, which must outlive the controller.
    explicit Steps(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void loadView() override
    {
        log_.push_back(name_ + " load");
        // Each load installs a fresh 10 × 10 view.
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
    // Setting the controller loads its view at once and makes it the content view. Appear steps
    // wait for the window to be shown.
    EXPECT_EQ(controller->window()->contentView(), first->view());
    controller->showWindow();
    controller->showWindow(); // already on screen: no second appearance
    auto second = std::make_shared<Steps>(log, "second");
    controller->setContentViewController(second);
    // On a swap, the old view's will-disappear comes before the new one is loaded and appears. The
    // old did-disappear comes before the new did-appear.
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
    // 620 points of content under a 28-point title bar; 876 points of visible
    // height, 228 free: 152 below, 76 above.
    EXPECT_EQ(window->frame(), Rect(300, 152, 840, 648));
    // orderFrontRegardless puts the window on screen and makes it visible.
    window->orderFrontRegardless();
    EXPECT_TRUE(window->isVisible());
}

// On a screen smaller than the window the title bar and its close button stay
// inside the visible area: the window hangs below the screen and off its right
// edge instead.
TEST_F(WindowTests, CenterKeepsTheTitleBarOfAWindowLargerThanTheScreenOnIt)
{
    Application::shared().setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1),
                                      Screen::create(Rect(1440, 0, 640, 480), 24, 2)});
    auto window = std::make_shared<Window>(Rect(1500, 0, 840, 644), WindowStyleTitled);
    // Starting at x 1500 puts the window on the second, smaller screen, and it is centred there.
    ASSERT_EQ(window->screen()->displayIdentifier(), 2u);
    window->center();
    // 672 points high under a 456-point-high visible area whose top is at y = 456.
    EXPECT_EQ(window->frame(), Rect(1440, 456 - 672, 840, 672));

    auto wide = std::make_shared<Window>(Rect(1500, 0, 800, 300), WindowStyleTitled);
    wide->center();
    EXPECT_EQ(wide->frame().minX(), 1440);
    // The 328-point frame fits: of the 128 free points, two thirds go below, round(85.3) = 85,
    // with x pinned at 1440 because 800 > 640.
    EXPECT_EQ(wide->frame().minY(), std::round((456 - 328) * 2.0 / 3));
}

namespace {

// A content view that places its button only when laid out, as the program's
// panes do, with a tracking area over the button.
class LaidOutButtonView : public View {
public:
    // Owns the button's tracking area, so its enter events come here rather than to the button.
    struct Pointer : Responder {
        int entered = 0;
        void mouseEntered(const Event&) override { ++entered; }
    };

    void didInit() override
    {
        View::didInit();
        addSubview(button);
        // The empty rectangle with InVisibleRect lets the area follow the button's visible rect
        // wherever layout puts it.
        button->addTrackingArea(std::make_shared<TrackingArea>(
            Rect(), TrackingArea::MouseEnteredAndExited | TrackingArea::InVisibleRect, pointer));
    }
    // The button gets its frame only when the view is laid out.
    void layout() override { button->setFrame(Rect(20, 20, 100, 30)); }

    std::shared_ptr<Button> button = View::create<Button>();
    std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
};

} // namespace

// Nothing draws the window: the events themselves find the views laid out, as
// on a desktop where no one is looking.
TEST_F(WindowTests, EventsFindTheViewsLaidOutWithoutADrawing)
{
    auto& application = Application::shared();
    application.setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
    auto window = std::make_shared<Window>(Rect(100, 100, 200, 100), WindowStyleBorderless);
    auto content = View::create<LaidOutButtonView>();
    window->setContentView(content);
    window->orderFront();
    int clicks = 0;
    content->button->setAction([&](Control&) { ++clicks; });
    const auto click = [&](Point point) {
        // Returns whatever took the mouse-down; the mouse-up is sent to the same point.
        auto taker = application.sendMouseEvent(Event::mouseDown(point), point);
        application.sendMouseEvent(Event{Event::Type::MouseUp}, point);
        return taker;
    };

    // Beside the button the press ends at the window, which says so.
    EXPECT_EQ(click({100 + 180, 100 + 80}), window);
    EXPECT_FALSE(window->lastMouseDownWasTaken());
    // Window point (70, 35) is inside the button, which takes the press. The window is still what
    // the application reports, and the button fires once.
    EXPECT_EQ(click({100 + 70, 100 + 35}), window);
    EXPECT_TRUE(window->lastMouseDownWasTaken());
    EXPECT_EQ(clicks, 1);
    // A point on no window is delivered to nothing.
    EXPECT_EQ(click({10, 10}), nullptr);

    // A window opened since: the pointer entering the button's area is heard.
    auto second = std::make_shared<Window>(Rect(400, 100, 200, 100), WindowStyleBorderless);
    auto secondContent = View::create<LaidOutButtonView>();
    second->setContentView(secondContent);
    second->orderFront();
    // Window point (70, 35) on the second window lies inside its button, so that button's area
    // reports one entry although nothing ever drew it.
    application.setMouseLocation({400 + 70, 100 + 35});
    EXPECT_EQ(secondContent->pointer->entered, 1);
}

TEST_F(WindowTests, ATitledWindowHasItsTitleBarAboveTheContent)
{
    struct Case {
        unsigned style;
        // Each case's own frame and content values are what that style yields for the same 200 ×
        // 100 content rectangle.
        Rect frame;       // for a content rectangle of (10, 20, 200, 100)
        Rect content;     // the content view's frame
        bool bar;
    };
    for (const Case& c : {Case{WindowStyleBorderless, Rect(10, 20, 200, 100), Rect(0, 0, 200, 100), false},
                         Case{WindowStyleTitled, Rect(10, 20, 200, 128), Rect(0, 0, 200, 100), true},
                         // The content reaches under the bar.
                         Case{WindowStyleTitled | WindowStyleFullSizeContentView, Rect(10, 20, 200, 100),
                              Rect(0, 0, 200, 100), true}}) {
        auto window = std::make_shared<Window>(Rect(10, 20, 200, 100), c.style);
        window->setContentView(View::create<View>());
        // Titled adds 28 points for the bar, giving a height of 128. Full-size content keeps the
        // frame at 100 and lets the content view reach under the bar.
        EXPECT_EQ(window->frame(), c.frame) << c.style;
        EXPECT_EQ(window->contentView()->frame(), c.content) << c.style;
        EXPECT_EQ(window->titleBarView() != nullptr, c.bar) << c.style;
    }
    auto window = std::make_shared<Window>(Rect(10, 20, 200, 100), WindowStyleTitled);
    // The bar sits directly above the 100-point content.
    EXPECT_EQ(window->titleBarView()->frame(), Rect(0, 100, 200, 28));
    window->setContentSize({300, 50}); // the top edge stays
    // The top edge stays at 20 + 128 = 148, and the new frame is 50 + 28 = 78 high, so it starts
    // at 148 − 78 = 70.
    EXPECT_EQ(window->frame(), Rect(10, 70, 300, 78));
    EXPECT_EQ(window->contentLayoutRect(), Rect(0, 0, 300, 50));
}

namespace {

// A toolbar of a centred title between two flexible spaces and a button, with
// two identifiers that get no item.
class TitleToolbar : public ToolbarDelegate {
public:
    std::shared_ptr<Button> button = View::create<Button>();
    std::vector<std::string> made;

    std::vector<std::string> toolbarDefaultItemIdentifiers(Toolbar&) override
    {
        // Besides its real items, the list holds "Unknown", which the factory refuses, and
        // "Forbidden", which the allowed list leaves out.
        return {ToolbarFlexibleSpaceItemIdentifier, "Title", ToolbarFlexibleSpaceItemIdentifier, "Unknown",
                "Forbidden", "Button"};
    }
    std::vector<std::string> toolbarAllowedItemIdentifiers(Toolbar&) override
    {
        return {ToolbarFlexibleSpaceItemIdentifier, "Title", "Unknown", "Button"};
    }
    // Records every identifier it is asked for. "Title" gets a 60 × 16 view with a larger minimum
    // size; anything but "Title" or "Button" returns no item.
    std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar&, const std::string& identifier,
                                                              bool) override
    {
        made.push_back(identifier);
        auto item = std::make_shared<ToolbarItem>(identifier);
        if (identifier == "Title") {
            item->setView(View::create<View>(Rect(0, 0, 60, 16)));
            item->setMinSize({80, 18});
        } else if (identifier == "Button") {
            item->setView(button);
        } else {
            return nullptr;
        }
        return item;
    }
};

} // namespace

TEST_F(WindowTests, AToolbarLaysItsItemsOutInTheTitleBarAndTheirViewsTakeClicks)
{
    auto controller = WindowController::make<WindowController>(
        std::make_shared<Window>(Rect(0, 0, 400, 300), WindowStyleTitled | WindowStyleClosable));
    auto window = controller->window();
    window->setTitle("Preferences");
    window->setTitleVisibility(WindowTitleVisibility::Hidden);
    auto delegate = std::make_shared<TitleToolbar>();
    auto toolbar = std::make_shared<Toolbar>("Main");
    toolbar->setDelegate(delegate);
    window->setToolbar(toolbar);
    // The content keeps its size; the frame grows downwards by the taller bar.
    EXPECT_EQ(window->frame(), Rect(0, -24, 400, 352));
    EXPECT_EQ(window->contentLayoutRect(), Rect(0, 0, 400, 300));
    EXPECT_EQ(delegate->made, (std::vector<std::string>{})); // items are made when first needed

    auto controllerContent = std::make_shared<ViewController>();
    controller->setContentViewController(controllerContent);
    controller->showWindow();
    auto bar = window->titleBarView();
    // Laying out the bar is what first asks the delegate for items.
    bar->layoutSubtreeIfNeeded();
    // The delegate is never asked for "Forbidden", which is not allowed, or for the flexible
    // spaces. "Unknown" is asked for but yields nothing, so only four items remain: space, title,
    // space, button.
    EXPECT_EQ(delegate->made, (std::vector<std::string>{"Title", "Unknown", "Button"}));
    ASSERT_EQ(toolbar->items().size(), 4u);
    EXPECT_EQ(bar->frame(), Rect(0, 300, 400, 52));
    // The row runs from 72 (right of the buttons) to 388: 316 points, of which the
    // title, the button and three gaps of 8 are fixed; each flexible space takes
    // half of what is left, so the last item ends at the row's end.
    const Size button = delegate->button->intrinsicContentSize();
    const double share = (316 - 80 - button.width - 3 * 8) / 2;
    const auto title = toolbar->items()[1]->view();
    // The title comes after the first flexible space and a gap. It takes its 80 × 18 minimum size
    // rather than its view's 60 × 16 and is centred vertically: (52 − 18) / 2 = 17.
    EXPECT_EQ(title->frame(), Rect(72 + share + 8, 17, 80, 18));
    EXPECT_EQ(delegate->button->frame(), Rect(388 - button.width, (52 - button.height) / 2, button.width, button.height));
    // With the title hidden, no room is kept for it in the bar.
    EXPECT_TRUE(bar->titleRect().isEmpty());

    int clicks = 0;
    delegate->button->setAction([&](Control&) { ++clicks; });
    // x 383 is 5 points inside the button, which ends at 388. The bar spans y 300..352, so its
    // middle is at 352 − 26 = 326.
    const Point inButton{388 - 5, 352 - 26}; // window coordinates, from the bottom
    window->sendEvent(Event::mouseDown(inButton));
    window->sendEvent(Event{Event::Type::MouseUp, inButton, {}, 0, 0, 1});
    EXPECT_EQ(clicks, 1);

    // Removing an item takes its view out of the bar.
    toolbar->removeItemAtIndex(3);
    // The bar is marked for layout and laid out at once, and that pass takes the button's view
    // out.
    bar->setNeedsLayout();
    bar->layoutSubtreeIfNeeded();
    EXPECT_EQ(delegate->button->superview(), nullptr);
}

TEST_F(WindowTests, TheTitleBarIsDrawnWithTheButtonsTheStyleOffersAndTheTitle)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 60), WindowStyleTitled | WindowStyleClosable);
    window->setTitle("Notes");
    auto bar = window->titleBarView();
    // A titled, closable window shows three buttons.
    EXPECT_EQ(bar->buttonCount(), 3);
    const Rect title = bar->titleRect();
    EXPECT_NEAR(title.midX(), 100, 0.5); // centred without a toolbar
    const auto bitmap = Renderer(1).renderWindow(*window);
    // The close button's centre lies 14 points in and 14 points down in the bitmap, and it is
    // drawn red.
    const auto close = bitmap->pixel(14, 14);
    EXPECT_GT(close.red, 0.9);
    EXPECT_LT(close.green, 0.5);
    const auto zoom = bitmap->pixel(54, 14); // not resizable: dimmed grey
    EXPECT_NEAR(zoom.red, zoom.green, 0.05);
    // A titled window with no button style in its mask shows no buttons at all.
    EXPECT_EQ(std::make_shared<Window>(Rect(0, 0, 200, 60), WindowStyleTitled)->titleBarView()->buttonCount(), 0);
}

TEST_F(WindowTests, TheTitleBarButtonsAndCommandWCloseAndMinimizeWhatTheStyleAllows)
{
    // A 200×60 content under a 28-point bar: the buttons' centres lie 14 points
    // below the frame's top (window coordinates run from the bottom), at x 14, 34, 54.
    const Point close{14, 88 - 14}, minimize{34, 88 - 14}, zoom{54, 88 - 14}, beside{100, 88 - 14};
    auto click = [](Window& window, Point down, Point up) {
        window.sendEvent(Event::mouseDown(down));
        window.sendEvent(Event{Event::Type::MouseUp, up, {}, 0, 0, 1});
    };
    // Each case gets a fresh key window with a content view, so one case's closing or minimizing
    // cannot affect the next.
    auto make = [](unsigned style) {
        auto window = std::make_shared<Window>(Rect(0, 0, 200, 60), WindowStyleTitled | style);
        window->setContentView(View::create<View>());
        window->makeKeyAndOrderFront();
        return window;
    };
    struct Case {
        const char* name;
        unsigned style;
        std::function<void(Window&)> act;
        bool closed;
        bool minimized;
    };
    const Event commandW = Event::keyDown(ev::Key::W, "w", ModifierCommand);
    // Only the styles that allow an action let it happen. Pressing close but letting go beside it,
    // zoom on a window that is not resizable, and a dimmed close button do nothing. Command-W
    // closes only a closable window, and neither an added Option nor W alone closes it.
    const std::vector<Case> cases{
        {"close button", WindowStyleClosable, [&](Window& w) { click(w, close, close); }, true, false},
        {"minimize button", WindowStyleMiniaturizable, [&](Window& w) { click(w, minimize, minimize); }, false, true},
        {"let go off the button", WindowStyleClosable, [&](Window& w) { click(w, close, beside); }, false, false},
        {"zoom button", WindowStyleClosable | WindowStyleMiniaturizable, [&](Window& w) { click(w, zoom, zoom); }, false,
         false},
        {"dimmed close button", WindowStyleMiniaturizable, [&](Window& w) { click(w, close, close); }, false, false},
        {"Command-W", WindowStyleClosable, [&](Window& w) { w.sendEvent(commandW); }, true, false},
        {"Command-W, not closable", WindowStyleMiniaturizable, [&](Window& w) { w.sendEvent(commandW); }, false, false},
        {"Command-Option-W", WindowStyleClosable,
         [&](Window& w) { w.sendEvent(Event::keyDown(ev::Key::W, "w", ModifierCommand | ModifierOption)); }, false, false},
        {"W alone", WindowStyleClosable, [&](Window& w) { w.sendEvent(Event::keyDown(ev::Key::W, "w")); }, false, false},
    };
    for (const Case& c : cases) {
        auto window = make(c.style);
        int willClose = 0;
        // The observer is limited to this case's window, so notifications about other windows are
        // not counted.
        auto observer = Context::current().defaultCenter().addObserver(WindowWillCloseNotification, window.get(),
                                                                      [&](const Notification&) { ++willClose; });
        c.act(*window);
        EXPECT_EQ(willClose, c.closed ? 1 : 0) << c.name;
        EXPECT_EQ(window->isMiniaturized(), c.minimized) << c.name;
        // A closed or minimized window is no longer visible; in every other case it stays visible.
        EXPECT_EQ(window->isVisible(), !c.closed && !c.minimized) << c.name;
    }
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
    // Records each reported amount and whether the gesture is complete; the phase and the last
    // argument are ignored.
    auto handler = [&](double amount, ev::ScrollPhase, bool complete, bool&) { reports.emplace_back(amount, complete); };

    // A scroll with no phase is a wheel, not a gesture, so tracking does not start.
    EXPECT_FALSE(window->trackSwipeEvent(Event::scroll(40, 0), -1, 1, handler)); // a wheel: no gesture
    ASSERT_TRUE(window->trackSwipeEvent(Event::scroll(-40, 0, ev::ScrollPhase::Began), -1, 1, handler));
    window->sendEvent(Event::scroll(-80, 0, ev::ScrollPhase::Changed));
    window->sendEvent(Event::scroll(0, 0, ev::ScrollPhase::Ended));
    EXPECT_FALSE(window->isTrackingSwipe());
    window->sendEvent(Event::scroll(-5, 0, ev::ScrollPhase::Changed)); // tracking is over: the views again
    // −40 is reported as −0.4. After a further −80 the running total of −120 passes the −1 bound
    // given above, so it is held at −1. The end of the gesture repeats −1 and marks it complete.
    const std::vector<std::pair<double, bool>> expected{{-0.4, false}, {-1, false}, {-1, true}}; // held at −1
    EXPECT_EQ(reports, expected);
    // Events taken by the gesture never reach the pane, and the wheel scroll was only passed to
    // trackSwipeEvent, not sent. So the single scroll the pane sees is the one sent after tracking
    // ended.
    EXPECT_EQ(pane->scrolled.size(), 1u);
}

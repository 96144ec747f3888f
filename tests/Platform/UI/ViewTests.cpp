/*
 * Exercises the view hierarchy of a window: converting points and rectangles between flipped and
 * unflipped views, hit testing, frame-change notifications, top-down layout, and tracking areas
 * whose enter, exit and move events travel the responder chain. The fixture builds one window, an
 * unflipped content view, a flipped box and an unflipped leaf. Conversion and hit-test
 * expectations are worked from those frames. The tracking tests first set a screen and then move
 * the shared application's pointer, so their events depend on that order.
 */
#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowController.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;

namespace {

// A view whose y axis runs down from its top; the fixture's box uses it, and that is what makes
// the conversions below differ from plain frame arithmetic.
class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

class RecordingController : public WindowController {
public:
    using WindowController::WindowController;
    // Enter and exit events reach the window controller only through the responder chain, because
    // neither the box nor the moved view overrides them.
    void mouseEntered(const Event& event) override { log.push_back("entered " + owner(event)); }
    void mouseExited(const Event& event) override { log.push_back("exited " + owner(event)); }
    static std::string owner(const Event& event)
    {
        // "moving" when the event carries a tracking area that asks for moves, "plain" otherwise,
        // including when the event has no tracking area at all.
        return event.trackingArea && (event.trackingArea->options() & TrackingArea::MouseMoved) ? "moving" : "plain";
    }
    std::vector<std::string> log;
};

// Handles moves itself and counts them, so they never reach the controller's log.
class MovedView : public View {
public:
    void mouseMoved(const Event&) override { ++moves; }
    int moves = 0;
};

class ViewTests : public wftest::WorldTest {
protected:
    // A window at (100, 100) of 400 × 300 with an unflipped content view holding a
    // flipped box at (10, 20) of 200 × 100, which holds an unflipped leaf.
    void SetUp() override
    {
        window = std::make_shared<Window>(Rect(100, 100, 400, 300), WindowStyleBorderless);
        content = View::create<View>();
        window->setContentView(content);
        box = View::create<FlippedView>(Rect(10, 20, 200, 100));
        leaf = View::create<View>(Rect(5, 10, 50, 40));
        content->addSubview(box);
        box->addSubview(leaf);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> content;
    std::shared_ptr<View> box;
    std::shared_ptr<View> leaf;
};

} // namespace

TEST_F(ViewTests, ConvertsBetweenFlippedAndUnflippedViews)
{
    // The box's top-left corner is at y 120 in the window (20 + 100).
    EXPECT_EQ(box->convertPointToView({0, 0}, nullptr), (Point{10, 120}));
    // (0, 100) is the flipped box's bottom edge, which is its frame origin of (10, 20) in the
    // content view, and the content view sits at the window's origin.
    EXPECT_EQ(box->convertPointToView({0, 100}, nullptr), (Point{10, 20}));
    // The leaf hangs 10 points below the box's top; its own origin is its bottom left.
    EXPECT_EQ(leaf->convertPointToView({0, 0}, nullptr), (Point{15, 70}));
    // In the box's own flipped space the leaf's bottom-left corner is 10 + 40 = 50 below the box's
    // top, so (5, 50).
    EXPECT_EQ(leaf->convertPointToView({0, 0}, box.get()), (Point{5, 50}));
    EXPECT_EQ(leaf->convertRectToView(leaf->bounds(), nullptr), Rect(15, 70, 50, 40));
    EXPECT_EQ(content->convertPointFromView({0, 0}, leaf.get()), (Point{15, 70}));
    // The round trip through the flipped box gives back each point, fractional ones included.
    for (Point p : {Point{3, 4}, Point{50, 0}, Point{17.5, 39}})
        EXPECT_EQ(leaf->convertPointFromView(leaf->convertPointToView(p, box.get()), box.get()), p);

    box->setBoundsOrigin({0, 10}); // scrolled down by 10
    // With the bounds origin at y 10, the leaf's bottom (box y 50) lies 40 below the box's top, so
    // 120 − 40 = 80.
    EXPECT_EQ(leaf->convertPointToView({0, 0}, nullptr), (Point{15, 80}));
}

TEST_F(ViewTests, HitTestingFindsTheDeepestVisibleView)
{
    // The leaf covers x 15..65 and y 70..110 in the content view and wins over the box beneath it.
    // (190, 30) is inside the box (10..210, 20..120) but outside the leaf. (500, 250) is past the
    // content view's 400-point width, so nothing is hit.
    EXPECT_EQ(content->hitTest({20, 80}), leaf);
    EXPECT_EQ(content->hitTest({190, 30}), box);
    EXPECT_EQ(content->hitTest({300, 250}), content);
    EXPECT_EQ(content->hitTest({500, 250}), nullptr);
    // A hidden view is skipped, so the same point falls through to its superview.
    leaf->setHidden(true);
    EXPECT_EQ(content->hitTest({20, 80}), box);
}

TEST_F(ViewTests, FrameChangesAreAnnouncedWithTheView)
{
    std::vector<const void*> senders;
    auto token = world.context().defaultCenter().addObserver(ViewFrameDidChangeNotification, nullptr,
                                                             [&](const Notification& n) {
                                                                 // The notification's object is the view itself, and
                                                                 // its sender is that same view.
                                                                 EXPECT_EQ(n.objectAs<View>().get(), n.sender);
                                                                 senders.push_back(n.sender);
                                                             });
    box->setFrame(Rect(10, 20, 200, 120));
    box->setFrame(Rect(10, 20, 200, 120)); // unchanged: nothing
    leaf->setPostsFrameChangedNotifications(false);
    leaf->setFrameOrigin({0, 0});
    // The window's new size resizes its content view, which posts with itself as sender. The leaf
    // moved just before, with its posting turned off, and adds nothing.
    window->setFrame(Rect(0, 0, 500, 300)); // resizes the content view
    EXPECT_EQ(senders, (std::vector<const void*>{box.get(), content.get()}));
}

TEST_F(ViewTests, LayoutRunsTopDownOnlyWhereNeeded)
{
    struct Logging : View {
        Logging(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
        void layout() override { log.push_back(name); }
        std::string name;
        std::vector<std::string>& log;
    };
    std::vector<std::string> log;
    auto parent = View::create<Logging>("parent", log);
    auto child = View::create<Logging>("child", log);
    parent->addSubview(child);
    // Every new view needs layout, so the first pass runs the parent and then its child.
    parent->layoutSubtreeIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
    log.clear();
    parent->layoutSubtreeIfNeeded();
    EXPECT_TRUE(log.empty());
    // Changing only the child's size marks only the child, so the next pass leaves the parent's
    // layout alone.
    child->setFrameSize({10, 10});
    parent->layoutSubtreeIfNeeded();
    EXPECT_EQ(log, std::vector<std::string>{"child"});
}

TEST_F(ViewTests, TrackingAreasReportThroughTheResponderChain)
{
    Application::shared().setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
    auto controller = WindowController::make<RecordingController>(window);
    auto moved = View::create<MovedView>();
    moved->setFrame(Rect(300, 0, 100, 100));
    content->addSubview(moved);
    // An area over the box that passes everything up; one over `moved` that takes moves.
    box->addTrackingArea(std::make_shared<TrackingArea>(
        Rect(), TrackingArea::MouseEnteredAndExited | TrackingArea::ActiveAlways | TrackingArea::InVisibleRect, box));
    // The area is given its own rectangle in moved's coordinates, unlike the box's area, which
    // follows the visible rect.
    moved->addTrackingArea(std::make_shared<TrackingArea>(
        Rect(0, 0, 50, 50), TrackingArea::MouseEnteredAndExited | TrackingArea::MouseMoved, moved));

    auto& app = Application::shared();
    // The window is not ordered in, so its areas report nothing.
    app.setMouseLocation({150, 150}); // window not on screen yet
    EXPECT_TRUE(controller->log.empty());
    window->orderFront();
    app.setMouseLocation({150, 150}); // inside the box: window (110..310, 120..220)
    app.setMouseLocation({160, 160});
    app.setMouseLocation({420, 120}); // in `moved`'s area (400..450, 100..150)
    app.setMouseLocation({425, 125});
    app.setMouseLocation({800, 800});
    EXPECT_EQ(controller->log,
              (std::vector<std::string>{"entered plain", "exited plain", "entered moving", "exited moving"}));
    // Only the step from (420, 120) to (425, 125) counts as a move. Arriving at (420, 120) reports
    // entering only.
    EXPECT_EQ(moved->moves, 1);

    // A window in front hides the areas of the one behind.
    auto front = std::make_shared<Window>(Rect(100, 100, 400, 300), WindowStyleBorderless);
    front->setContentView(View::create<View>());
    front->orderFront();
    app.setMouseLocation({150, 150});
    // The front window covers the same rectangle and has no areas. Putting the pointer back over
    // the box produces no new entries.
    EXPECT_EQ(controller->log.size(), 4u);
}

// Moves come from the pointer alone: a window that moves or resizes under a
// pointer that stays put reports entering and leaving, never a move.
TEST_F(ViewTests, AWindowChangingUnderAStillPointerReportsNoMoves)
{
    Application::shared().setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
    auto controller = WindowController::make<RecordingController>(window);
    auto moved = View::create<MovedView>();
    moved->setFrame(Rect(300, 0, 100, 100)); // on screen (400..500, 100..200)
    content->addSubview(moved);
    moved->addTrackingArea(std::make_shared<TrackingArea>(
        Rect(), TrackingArea::MouseEnteredAndExited | TrackingArea::MouseMoved | TrackingArea::InVisibleRect, moved));
    window->orderFront();

    auto& app = Application::shared();
    app.setMouseLocation({420, 120});
    // Setting the pointer where it already is reports nothing new.
    app.setMouseLocation({420, 120}); // set again where it already is
    window->setFrame(Rect(100, 90, 400, 320)); // still under the pointer: (400..500, 90..190)
    window->setFrame(Rect(100, 130, 400, 300)); // away from it: (400..500, 130..230)
    window->setFrame(Rect(100, 100, 400, 300)); // back under it
    // The first frame change keeps the area under the pointer and reports nothing. The second
    // takes it away (exit), and the third brings it back (enter).
    EXPECT_EQ(controller->log,
              (std::vector<std::string>{"entered moving", "exited moving", "entered moving"}));
    EXPECT_EQ(moved->moves, 0);

    // The pointer itself moving inside the area is what reports a move.
    app.setMouseLocation({425, 125});
    EXPECT_EQ(moved->moves, 1);
}

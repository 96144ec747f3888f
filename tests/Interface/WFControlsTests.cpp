/*
 * Checks the WF controls by building each one inside a simulated world, driving it with synthetic
 * mouse, wheel and key events or direct draw calls, and then reading back its state. Small helper
 * views and a delegate count what reaches them: wheel events, cancel operations, caret rectangles
 * and draw notifications. Each test reads those counts before and after an action. The fixture
 * swaps in a fixed-metric text measurer before any control is made, so text-dependent sizes come
 * out the same on every run.
 */
#include "Interface/WFButton.h"
#include "Interface/WFButton2.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFSingleLineTextView.h"
#include "Interface/WFStackView.h"
#include "Interface/WFStatusBarButton.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::Point;
using plat::Rect;
using plat::Size;
using plat::text::Utf16Range;
using namespace plat::ui;

namespace {

// Every test inherits the simulated world; the measurer installed here is what the control created
// later in the test uses to size its text.
class WFControlsTests : public wftest::WorldTest {
protected:
    void SetUp() override
    {
        world.context().setService<plat::gfx::TextMeasurer>(std::make_shared<plat::gfx::FixedMetricTextMeasurer>());
    }
};

// Counts the wheel events that reach it.
class WheelSink : public View {
public:
    using View::View;
    // Tests compare this count before and after a single event, so it never needs resetting
    // between cases.
    int received = 0;
    void scrollWheel(const Event&) override { ++received; }
};

// Takes the keys it is told to and records what the field reports.
class SearchDelegate : public WFSingleLineTextViewDelegate {
public:
    // performKeyEquivalent claims a key only when its code equals this value. Left at
    // KeyCode::None, it would also claim character events built with KeyCode::None, such as typing
    // "q".
    int handledKeyCode = KeyCode::None;
    std::vector<Rect> caretRects;
    int draws = 0;
    bool performKeyEquivalent(const Event& event) override { return event.keyCode == handledKeyCode; }
    // Each rectangle the field reports is recorded in order, so a test can check both how many
    // carets were drawn and where.
    void textViewDidDrawInsertionPointInRect(WFSingleLineTextView&, const Rect& rect) override { caretRects.push_back(rect); }
    void textViewDidDraw(WFSingleLineTextView&) override { ++draws; }
};

// Sits above a field as its superview and counts the cancelOperation calls that the field passes
// up.
class CancelSink : public View {
public:
    using View::View;
    int cancels = 0;
    void cancelOperation() override { ++cancels; }
};

} // namespace

TEST_F(WFControlsTests, ChevronButtonIsSmallAndNeverFocused)
{
    auto button = View::create<WFButton>();
    EXPECT_FALSE(button->acceptsFirstResponder());
    EXPECT_EQ(button->intrinsicContentSize(), (Size{16, 12}));
    EXPECT_FALSE(button->isBordered());
    EXPECT_EQ(button->title(), "");
    EXPECT_EQ(button->buttonCell()->backgroundColor(), plat::gfx::Color::clear());
    // A V 7 wide and 3.5 high: the middle point lowest (largest y) in the flipped button.
    const auto points = WFButtonCell::menuIconPoints({16, 12});
    // The expected y values fit a V centred at half the height: 6 - 1.75 = 4.25 and 6 + 1.75 =
    // 7.75, rounded to 4 and 8.
    EXPECT_EQ(points[0], (Point{4.5, 4}));
    EXPECT_EQ(points[1], (Point{8, 8}));
    EXPECT_EQ(points[2], (Point{11.5, 4}));
    EXPECT_EQ(WFButtonCell::menuIconPoints({16, 13})[1], (Point{8, 8})); // 8.25 rounds to 8
    EXPECT_EQ(WFButtonCell::menuIconPoints({16, 10.5})[0], (Point{4.5, 4})); // 3.5 rounds away from zero
}

TEST_F(WFControlsTests, PushButtonAndStatusBarButton)
{
    auto button = WFButton2::buttonWithTitle("Open Settings");
    EXPECT_EQ(button->title(), "Open Settings");
    EXPECT_EQ(button->cell()->buttonType(), ButtonType::MomentaryLight);
    EXPECT_EQ(button->cell()->bezelStyle(), BezelStyle::Rounded);
    button->setModelKey("key");
    EXPECT_EQ(button->modelKey(), "key");

    auto status = View::create<WFStatusBarButton>();
    int actions = 0;
    // The lambda captures actions by reference and checks that the sender is the status button
    // itself, not a copy or a cell.
    status->setAction([&](Control& sender) {
        EXPECT_EQ(&sender, status.get());
        ++actions;
    });
    // The status bar button acts on mouse-down, so the later mouse-up must not trigger a second
    // action.
    status->mouseDown(Event::mouseDown({}));
    EXPECT_EQ(actions, 1) << "acts at mouse-down";
    status->mouseUp(Event{Event::Type::MouseUp});
    EXPECT_EQ(actions, 1);
}

TEST_F(WFControlsTests, ScrollViewRoutesWheelEvents)
{
    auto sink = View::create<WheelSink>(Rect(0, 0, 100, 100));
    // Placed inside the sink, so any wheel event the scroll view forwards reaches the sink as its
    // next responder.
    auto scroll = View::create<WFScrollView>(Rect(0, 0, 100, 50));
    sink->addSubview(scroll);
    scroll->layoutSubtreeIfNeeded();
    // A 200-high document in a 50-high view leaves 150 points to scroll, which the not-forwarded
    // cases rely on.
    scroll->setDocumentView(View::create<View>(Rect(0, 0, 100, 200)));
    EXPECT_TRUE(scroll->contentView()->isFlipped());
    EXPECT_FALSE(scroll->drawsBackground());
    scroll->setScrollerStyle(ScrollerStyle::Legacy);
    // The scroll view keeps the overlay style whatever style is requested.
    EXPECT_EQ(scroll->scrollerStyle(), ScrollerStyle::Overlay);

    struct Case {
        bool all;
        bool horizontal;
        double dx;
        double dy;
        bool forwarded;
    };
    // In order: a plain vertical scroll is kept; forwarding everything passes it up; a pure
    // horizontal scroll is forwarded when horizontal forwarding is on; but a dy of -0.5 alongside
    // it makes the event count as scrolling here.
    for (const Case c : {Case{false, false, 0, -10, false}, Case{true, false, 0, -10, true},
                         Case{false, true, 5, 0, true}, Case{false, true, 5, -0.5, false}}) {
        scroll->setForwardsAllScrollEvents(c.all);
        scroll->setForwardsHorizontalScrollEvents(c.horizontal);
        // Resetting to the top first means a later minY above 0 can only come from the event just
        // sent.
        scroll->contentView()->scrollToPoint({0, 0});
        const int before = sink->received;
        scroll->scrollWheel(Event::scroll(c.dx, c.dy));
        EXPECT_EQ(sink->received - before, c.forwarded ? 1 : 0) << c.all << c.horizontal << c.dy;
        if (!c.forwarded) {
            // A negative dy moves the flipped clip view's bounds down into the document.
            EXPECT_GT(scroll->contentView()->bounds().minY(), 0) << "scrolled down";
        }
    }
}

TEST_F(WFControlsTests, SearchFieldAllowsOnlyInLineCommands)
{
    struct Case {
        int keyCode;
        const char* characters;
        std::uint32_t modifiers;
        const char* text;
        Utf16Range selection;
    };
    // Every case starts from "ab cd" with the caret after "ab".
    const Case cases[] = {
        {KeyCode::Return, "", 0, "ab cd", {2, 0}},
        {KeyCode::Tab, "", 0, "ab cd", {2, 0}},
        {KeyCode::UpArrow, "", 0, "ab cd", {2, 0}},
        {KeyCode::PageDown, "", 0, "ab cd", {2, 0}},
        {KeyCode::End, "", 0, "ab cd", {3, 0}},  // scroll to end: one step forward
        {KeyCode::Home, "", 0, "ab cd", {1, 0}}, // scroll to beginning: one step back
        {KeyCode::LeftArrow, "", 0, "ab cd", {1, 0}},
        {KeyCode::RightArrow, "", ModifierCommand, "ab cd", {5, 0}},
        {KeyCode::None, "a", ModifierControl, "ab cd", {0, 0}},
        {KeyCode::Delete, "", 0, "a cd", {1, 0}},
        {KeyCode::ForwardDelete, "", 0, "abcd", {2, 0}},
        {KeyCode::Delete, "", ModifierOption, " cd", {0, 0}},
        {KeyCode::Delete, "", ModifierCommand, " cd", {0, 0}},
        {KeyCode::None, "x", 0, "abx cd", {3, 0}},
    };
    // A fresh field for each case means no case inherits text or selection from the one before it.
    for (const Case& c : cases) {
        auto field = View::create<WFSingleLineTextView>(Rect(0, 0, 200, 20));
        field->setString("ab cd");
        field->setSelectedRange({2, 0});
        // Return, Tab, UpArrow and PageDown leave text and caret alone. Command-Right goes to the
        // end (5), Control-a goes to the start (0), and Option-Delete and Command-Delete both
        // remove "ab" back to the start.
        field->keyDown(Event::keyDown(c.keyCode, c.characters, c.modifiers));
        EXPECT_EQ(field->string(), c.text) << c.keyCode << c.characters;
        EXPECT_EQ(field->selectedRange(), c.selection) << c.keyCode << c.characters;
    }
}

TEST_F(WFControlsTests, SearchFieldGivesKeysToItsDelegateAndPassesEscapeOn)
{
    auto parent = View::create<CancelSink>(Rect(0, 0, 300, 40));
    auto field = View::create<WFSingleLineTextView>(Rect(0, 0, 200, 20));
    parent->addSubview(field);
    auto delegate = std::make_shared<SearchDelegate>();
    field->setDelegate(delegate);
    delegate->handledKeyCode = KeyCode::DownArrow;
    // The field starts empty, so the typed "q" becomes its whole string. DownArrow is then claimed
    // by the delegate and changes nothing.
    field->keyDown(Event::keyDown(KeyCode::None, "q"));
    field->keyDown(Event::keyDown(KeyCode::DownArrow));
    EXPECT_EQ(field->string(), "q");
    delegate->handledKeyCode = KeyCode::None;
    // The delegate now claims no Escape, so the field passes it up and the superview's
    // cancelOperation runs once.
    field->keyDown(Event::keyDown(KeyCode::Escape));
    EXPECT_EQ(parent->cancels, 1);
    // Commands can also be sent by selector name; deleteBackward: removes the "q" that was typed
    // above.
    field->doCommandBySelector("deleteBackward:");
    EXPECT_EQ(field->string(), "");

    EXPECT_FALSE(field->widthTracksTextView());
    // The text container keeps a fixed width instead of following the view's width.
    EXPECT_EQ(field->containerSize().width, WFSingleLineTextView::kContainerWidth);
    field->setFont(plat::gfx::Font::systemFont(16));
    field->setTextContainerInset({0, 3});
    // Width reports no intrinsic metric. Height is the 20-point line height of the 16-point font
    // under the fixture's measurer, plus the inset of 3 at top and bottom.
    EXPECT_EQ(field->intrinsicContentSize(), (Size{View::kNoIntrinsicMetric, 20 + 6}));
}

TEST_F(WFControlsTests, ForcedCaretIsDrawnOnceAfterTheNextDrawing)
{
    auto field = View::create<WFSingleLineTextView>(Rect(0, 0, 200, 20));
    auto delegate = std::make_shared<SearchDelegate>();
    field->setDelegate(delegate);
    field->setInsertionPointRect(Rect(42, 2, 1, 16));
    field->setForceDrawInsertionPoint(true);

    plat::gfx::Bitmap bitmap(200, 20);
    plat::gfx::GraphicsContext context(bitmap);
    // Two full draw passes: the forced caret is reported only after the first, and the flag is
    // then cleared, while every pass still counts as a draw.
    for (int i = 0; i < 2; ++i) {
        field->draw(field->bounds(), context);
        field->viewDidDraw(context);
    }
    EXPECT_EQ(delegate->caretRects, (std::vector<Rect>{Rect(42, 2, 1, 16)}));
    EXPECT_EQ(delegate->draws, 2);
    EXPECT_FALSE(field->forceDrawInsertionPoint());
}

TEST_F(WFControlsTests, StackViewsSpaceAndAlignTheirViews)
{
    auto a = View::create<View>(Rect(0, 0, 40, 10));
    auto b = View::create<View>(Rect(0, 0, 60, 20));
    auto column = WFStackView::verticalStackViewWithViews({a, b});
    EXPECT_EQ(column->spacing(), 8);
    EXPECT_EQ(column->alignment(), LayoutAttribute::Leading);
    // Sizing the stack to its fitting size before layout puts the views at their natural sizes,
    // with no extra space to share out.
    column->setFrame(Rect(Point{}, column->fittingSize()));
    column->layout();
    EXPECT_EQ(a->frame(), Rect(0, 0, 40, 10));
    // b starts at 18: a's height of 10 plus the default spacing of 8.
    EXPECT_EQ(b->frame(), Rect(0, 18, 60, 20));

    auto row = WFStackView::horizontalStackViewWithViews({a, b});
    EXPECT_EQ(row->orientation(), Orientation::Horizontal);
    EXPECT_EQ(row->alignment(), LayoutAttribute::Left);
    // Width is 40 + 8 + 60 = 108; height is the taller view's 20.
    EXPECT_EQ(row->fittingSize(), (Size{108, 20}));
}

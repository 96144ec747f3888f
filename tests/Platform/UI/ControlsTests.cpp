/*
 * Tests text layout, controls and container views of the UI layer against hand-worked sizes. SetUp
 * installs a fixed-metric text measurer into the world's context before each test, so every width
 * and height below follows from the per-character metrics noted on the fixture, scaled by font
 * size. Attributed strings and text fields are checked for runs, measuring, wrapping and
 * truncation. Buttons, sliders, segmented controls and pop-up buttons are checked for state and
 * actions. Scroll, table, stack and box views are checked for their geometry. Menus are answered
 * by a presenter stub, so no real menu is shown.
 */
#include "Platform/Graphics/AttributedString.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Box.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/StatusBar.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;
using plat::gfx::AttributedString;
using plat::gfx::Color;
using plat::gfx::Font;
using plat::gfx::Image;
using plat::gfx::TextAttributes;

namespace {

// Every character 5 points wide and 12.5 high at 10 points.
class ControlsTests : public wftest::WorldTest {
protected:
    void SetUp() override
    {
        // The fixed measurer has to be registered before any view measures text, which is why it
        // is set here rather than inside a test.
        world.context().setService<gfx::TextMeasurer>(std::make_shared<gfx::FixedMetricTextMeasurer>());
    }
    // A 100 by 100 column of views lined up by `alignment`.
    static std::shared_ptr<StackView> column(LayoutAttribute alignment)
    {
        auto stack = View::create<StackView>(Rect(0, 0, 100, 100));
        stack->setOrientation(Orientation::Vertical);
        stack->setAlignment(alignment);
        return stack;
    }
    static TextAttributes colored(const Color& color)
    {
        // Only the foreground colour is set; every other attribute keeps its default.
        TextAttributes attributes;
        attributes.foregroundColor = color;
        return attributes;
    }
};

const Color kRed = Color::calibratedRGB(1, 0, 0);
const Color kBlue = Color::calibratedRGB(0, 0, 1);

} // namespace

TEST_F(ControlsTests, AttributedStringRunsFollowUtf16Ranges)
{
    // "a😀b": the emoji takes two UTF-16 units.
    AttributedString text("a\xF0\x9F\x98\x80" "b", colored(kBlue));
    // Length counts UTF-16 units: 1 + 2 + 1 = 4.
    ASSERT_EQ(text.length(), 4u);
    // Red over location 1, length 2 covers exactly the emoji's two units, splitting the text into
    // runs a, emoji, b.
    text.addAttributes(colored(kRed), {1, 2});
    ASSERT_EQ(text.runs().size(), 3u);
    EXPECT_EQ(text.runs()[1].range, (text::Utf16Range{1, 2}));
    // Index 3 is "b", which keeps its blue.
    EXPECT_EQ(text.attributesAt(3).foregroundColor, kBlue);
    // Re-colouring the same way joins the runs again; ranges past the end are clamped.
    text.addAttributes(colored(kBlue), {0, 99});
    EXPECT_EQ(text.runs().size(), 1u);
}

TEST_F(ControlsTests, AttributedStringMeasuresRunsAndLinesAndTruncates)
{
    TextAttributes small;
    small.font = Font::systemFont(10);
    AttributedString text("abcd\nab", small);
    TextAttributes large;
    large.font = Font::systemFont(20);
    // The first character is at 20 points, so it measures 10 wide and 25 high.
    text.addAttributes(large, {0, 1});
    // The first line is 10 + 3 × 5 = 25 wide and takes its height, 25, from its tallest run. The
    // second line "ab" is 10 wide and 12.5 high. The widest line and the summed heights give 25 by
    // 37.5.
    EXPECT_EQ(text.size(), (Size{10 + 15, 25 + 12.5}));

    AttributedString line("abcdefgh", small);
    // Eight characters are exactly 40 points, so nothing is cut and the result is equal to the
    // original.
    EXPECT_EQ(line.truncatedToWidth(40), line);
    // At 30 points "abcde" takes 25, leaving room for the appended suffix.
    EXPECT_EQ(line.truncatedToWidth(30).string(), "abcde\xE2\x80\xA6");
    // Even when nothing fits, the suffix alone is kept.
    EXPECT_EQ(line.truncatedToWidth(1).string(), "\xE2\x80\xA6");
}

TEST_F(ControlsTests, MultiLineTextFieldsWrapAtThePreferredWidth)
{
    auto field = View::create<TextField>();
    field->setFont(Font::systemFont(10));
    field->cell()->setWraps(true);
    field->setStringValue("one two three\nfour");
    field->setPreferredMaxLayoutWidth(44); // 40 points of text: 8 characters
    // "one two" is 7 characters, 35 points; adding " three" would pass 40, so the line breaks
    // there. The explicit newline before "four" is kept.
    EXPECT_EQ(field->cell()->displayedStringForWidth(40).string(), "one two\nthree\nfour");
    // The widest line, 35, plus 4 points of padding gives 39; three lines at 12.5 give 37.5.
    EXPECT_EQ(field->intrinsicContentSize(), (Size{35 + 4, 3 * 12.5}));
    // A word longer than the line stays whole.
    field->setStringValue("unbreakable word");
    // "unbreakable" is 11 characters, 55 points, and is put alone on a line instead of being
    // split.
    EXPECT_EQ(field->cell()->displayedStringForWidth(40).string(), "unbreakable\nword");
}

TEST_F(ControlsTests, TextFieldPlainValueReplacesAttributedOneAndTruncates)
{
    auto field = View::create<TextField>();
    field->setFont(Font::systemFont(10));
    field->setAttributedStringValue(AttributedString("styled", colored(kRed)));
    EXPECT_EQ(field->stringValue(), "styled");
    // A plain value replaces the attributed one whole: its attributes come from the field's font,
    // not from the earlier red run.
    field->setStringValue("plain");
    EXPECT_EQ(field->attributedStringValue().string(), "plain");
    EXPECT_EQ(field->attributedStringValue().attributesAt(0).font, Font::systemFont(10));
    // 5 characters × 5 points plus 4 of padding.
    EXPECT_EQ(field->intrinsicContentSize(), (Size{25 + 4, 12.5}));

    // In single-line mode the text is cut with the suffix instead of wrapping.
    field->cell()->setUsesSingleLineMode(true);
    field->setStringValue("abcdefgh");
    EXPECT_EQ(field->cell()->displayedStringForWidth(30).string(), "abcde\xE2\x80\xA6");
}

TEST_F(ControlsTests, TextFieldEditingTypesAndEndsOnReturn)
{
    struct Listener : TextFieldDelegate {
        std::vector<std::string> ended;
        void controlTextDidEndEditing(TextField& field) override
        {
            // representedObject must hold a std::string here; std::any_cast throws if it holds
            // another type.
            ended.push_back(field.stringValue() + " for " + std::any_cast<std::string>(field.representedObject()));
        }
    };
    auto listener = std::make_shared<Listener>();
    auto field = View::create<TextField>();
    field->setDelegate(listener);
    field->setRepresentedObject(std::string("rule 1"));
    field->setPlaceholderString("All");
    int actions = 0;
    field->setAction([&](Control&) { ++actions; });
    field->setStringValue("abc");
    // selectText starts editing with "abc" selected, so the first typed key replaces it: x, then
    // xy, then Delete leaves x.
    field->selectText();
    ASSERT_TRUE(field->isEditing());
    field->keyDown(Event::keyDown(KeyCode::None, "x"));
    field->keyDown(Event::keyDown(KeyCode::None, "y"));
    field->keyDown(Event::keyDown(KeyCode::Delete));
    EXPECT_EQ(field->stringValue(), "x");
    // Return ends editing, runs the action once and tells the delegate once; the placeholder is
    // not touched.
    field->keyDown(Event::keyDown(KeyCode::Return));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(listener->ended, (std::vector<std::string>{"x for rule 1"}));
    EXPECT_EQ(field->placeholderString(), "All");
}

TEST_F(ControlsTests, ButtonsChangeStateByTypeAndActOnlyWhenEnabled)
{
    struct Case {
        ButtonType type;
        ControlState afterTwoClicks;
    };
    // After two clicks a momentary button is back Off, a switch has toggled On then Off, and a
    // radio stays On once it is on.
    for (const Case c : {Case{ButtonType::MomentaryLight, ControlState::Off}, Case{ButtonType::Switch, ControlState::Off},
                         Case{ButtonType::Radio, ControlState::On}}) {
        auto button = View::create<Button>();
        button->setButtonType(c.type);
        int actions = 0;
        button->setAction([&](Control&) { ++actions; });
        // The mouse-down alone does not act; the mouse-up completes the first click and
        // performClick the second.
        button->mouseDown(Event::mouseDown({}));
        EXPECT_EQ(actions, 0) << "acts on mouse-up";
        button->mouseUp(Event{Event::Type::MouseUp});
        button->performClick();
        EXPECT_EQ(actions, 2);
        EXPECT_EQ(button->state(), c.afterTwoClicks);
        // A disabled button ignores performClick, so the action count stays at 2.
        button->setEnabled(false);
        button->performClick();
        EXPECT_EQ(actions, 2);
    }
}

TEST_F(ControlsTests, ScrollViewScrollsWithinTheDocument)
{
    auto scroll = View::create<ScrollView>(Rect(0, 0, 100, 50));
    // Laying out first gives the clip view its 100 by 50 size before the document is added.
    scroll->layoutSubtreeIfNeeded();
    scroll->setDocumentView(View::create<View>(Rect(0, 0, 100, 200)));
    scroll->scrollWheel(Event::scroll(0, -30)); // the clip view is not flipped: down shows what is lower
    // Already at the bottom, scrolling down is clamped at origin 0.
    EXPECT_EQ(scroll->contentView()->bounds().origin, (Point{0, 0}));
    scroll->scrollWheel(Event::scroll(0, 30));
    EXPECT_EQ(scroll->contentView()->bounds().origin, (Point{0, 30}));
    // 500 is clamped to the document height less the view height, 200 − 50 = 150.
    scroll->scrollWheel(Event::scroll(0, 500));
    EXPECT_EQ(scroll->documentVisibleRect(), Rect(0, 150, 100, 50));

    // Scrolled to the end, a growing scroll view shows more of the document
    // rather than space past its end.
    scroll->setFrame(Rect(0, 0, 100, 80));
    scroll->layoutSubtreeIfNeeded();
    // At the end, growing to 80 tall moves the origin to 200 − 80 = 120.
    EXPECT_EQ(scroll->documentVisibleRect(), Rect(0, 120, 100, 80));
    scroll->setFrame(Rect(0, 0, 100, 300));
    scroll->layoutSubtreeIfNeeded();
    // A view taller than the 200-point document clamps the origin back to 0.
    EXPECT_EQ(scroll->contentView()->bounds().origin, (Point{0, 0}));
}

TEST_F(ControlsTests, StackViewLinesUpViewsWithSpacing)
{
    auto stack = column(LayoutAttribute::CenterX);
    auto a = View::create<View>(Rect(0, 0, 40, 10));
    auto b = View::create<View>(Rect(0, 0, 60, 20));
    stack->setViews({a, b}, StackGravity::Top);
    // Width is the widest view, 60; height is 10 + 8 of default spacing + 20 = 38.
    EXPECT_EQ(stack->fittingSize(), (Size{60, 38}));
    stack->layout();
    // Not flipped: the first view is at the top.
    EXPECT_EQ(a->frame(), Rect(30, 90, 40, 10));
    EXPECT_EQ(b->frame(), Rect(20, 62, 60, 20));
}

TEST_F(ControlsTests, TextViewTurnsKeysIntoEditingCommands)
{
    auto view = View::create<TextView>(Rect(0, 0, 200, 20));
    for (const char* key : {"a", "b", "c"})
        view->keyDown(Event::keyDown(KeyCode::None, key));
    // The left arrow puts the caret between b and c; Delete then removes the b before it, leaving
    // "ac" with the caret at 1.
    view->keyDown(Event::keyDown(KeyCode::LeftArrow));
    view->keyDown(Event::keyDown(KeyCode::Delete));
    EXPECT_EQ(view->string(), "ac");
    EXPECT_EQ(view->selectedRange(), (text::Utf16Range{1, 0}));
    view->keyDown(Event::keyDown(KeyCode::None, "a", ModifierControl)); // to the start of the paragraph
    EXPECT_EQ(view->selectedRange(), (text::Utf16Range{0, 0}));
    view->keyDown(Event::keyDown(KeyCode::Return));
    EXPECT_EQ(view->string(), "\nac");
    // Command-x has no binding here, so it neither edits nor inserts "x".
    view->keyDown(Event::keyDown(KeyCode::None, "x", ModifierCommand)); // unbound: nothing typed
    EXPECT_EQ(view->string(), "\nac");
}

namespace {

class FlippedClipView : public ClipView {
public:
    // Flipped, so row 0 is at the top and y grows downward.
    bool isFlipped() const override { return true; }
};

// Rows of text cells; counts the cells it had to make.
class RowSource : public TableViewDataSource, public TableViewDelegate {
public:
    int rows = 100;
    int made = 0;
    int numberOfRowsInTableView(TableView&) override { return rows; }
    std::shared_ptr<View> viewForTableColumn(TableView& table, TableColumn*, int row) override
    {
        // A view is made only when the table has none to reuse; setting the identifier is what
        // lets the table hand it back later.
        auto cell = std::dynamic_pointer_cast<TextField>(table.makeViewWithIdentifier("cell"));
        if (!cell) {
            cell = View::create<TextField>();
            cell->setIdentifier("cell");
            ++made;
        }
        cell->setStringValue("Row " + std::to_string(row));
        return cell;
    }
    double heightOfRow(TableView&, int) override { return 18; }
};

} // namespace

TEST_F(ControlsTests, TableMakesRowsInSightAndReusesTheirCells)
{
    auto source = std::make_shared<RowSource>();
    auto scroll = View::create<ScrollView>(Rect(0, 0, 200, 100));
    scroll->setContentView(View::create<FlippedClipView>());
    scroll->layoutSubtreeIfNeeded();
    auto table = View::create<TableView>();
    table->addTableColumn(std::make_shared<TableColumn>("title"));
    table->setDataSource(source);
    table->setDelegate(source);
    scroll->setDocumentView(table);
    table->reloadData();

    // Each row takes 20 points here, 18 of height plus 2 more, so 100 rows make 2000; the width
    // follows the 200-point clip view.
    EXPECT_EQ(table->frame().size, (Size{200, 2000}));
    EXPECT_EQ(source->made, 5); // rows 0 to 4 meet the 100 points in sight
    // Row 5 starts at y 100, just outside the view, so it has no row view.
    EXPECT_EQ(table->rowViewAtRow(5), nullptr);
    auto cell = std::dynamic_pointer_cast<TextField>(table->viewAtColumn(0, 4));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->stringValue(), "Row 4");
    // y 99 falls in row floor(99 / 20) = 4.
    EXPECT_EQ(table->rowAtPoint({10, 99}), 4);

    // Scrolling down hands the cells that left the sight to the new rows.
    scroll->contentView()->scrollToPoint({0, 1000});
    // At y 1000 the rows in sight start at 1000 / 20 = 50, and the cells of rows that left the
    // view are reused for them.
    table->layoutSubtreeIfNeeded();
    EXPECT_EQ(table->rowViewAtRow(0), nullptr);
    cell = std::dynamic_pointer_cast<TextField>(table->viewAtColumn(0, 50));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->stringValue(), "Row 50");
    EXPECT_LE(source->made, 6);

    const int before = source->made;
    source->rows = 3;
    table->selectRow(2);
    table->reloadData();
    // A reload with fewer rows reuses cells and makes none.
    EXPECT_EQ(source->made, before);
    EXPECT_EQ(table->numberOfRows(), 3);
    // Row 2 still exists among 3 rows, so the selection is kept.
    EXPECT_EQ(table->selectedRow(), 2);
    source->rows = 1;
    table->reloadData();
    EXPECT_EQ(table->selectedRow(), -1) << "a selection past the end is dropped";
}

TEST_F(ControlsTests, TableRowsInsertedAndRemovedCarryTheSelectionAlong)
{
    auto source = std::make_shared<RowSource>();
    source->rows = 6;
    auto scroll = View::create<ScrollView>(Rect(0, 0, 200, 100));
    scroll->setContentView(View::create<FlippedClipView>());
    auto table = View::create<TableView>();
    auto column = std::make_shared<TableColumn>("title");
    column->setTitle("Title");
    table->addTableColumn(column);
    table->setDataSource(source);
    table->setDelegate(source);
    scroll->setDocumentView(table);
    table->setShowsHeader(true);
    scroll->layoutSubtreeIfNeeded();
    table->reloadData();
    ASSERT_NE(table->headerView(), nullptr);
    EXPECT_EQ(table->headerView()->superview(), scroll);
    // The header is placed in the scroll view above the clip view, which shrinks by the header's
    // height.
    EXPECT_EQ(scroll->contentView()->frame().height(), 100 - TableHeaderView::kHeight);

    table->selectRowIndexes({1, 3}, false);
    source->rows = 8;
    // Indexes name final positions. Inserting at 0 shifts old row 1 to 2, and inserting at 2
    // shifts it again to 3; old row 3 becomes 5.
    table->insertRowsAtIndexes({0, 2}, TableViewAnimation::Fade);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{3, 5}));
    EXPECT_EQ(table->numberOfRows(), 8);
    auto faded = table->rowViewAtRow(0);
    ASSERT_TRUE(faded);
    // An inserted row starts transparent and fades linearly: 0.5 after 0.1 s and fully opaque
    // after 0.2 s.
    EXPECT_EQ(faded->layer().presentedOpacity(), 0) << "inserted rows fade in";
    world.advance(0.1);
    EXPECT_NEAR(faded->layer().presentedOpacity(), 0.5, 1e-9);
    world.advance(0.1);
    EXPECT_EQ(faded->layer().presentedOpacity(), 1);

    source->rows = 6;
    // Removing rows 3 and 4 drops the selected row 3, and row 5 moves up to 3.
    table->removeRowsAtIndexes({3, 4});
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{3})) << "row 5 moved up two, row 3 left";
    EXPECT_EQ(table->selectedRow(), 3);

    // One row made again; the table refusing an empty selection keeps one.
    source->made = 0;
    table->reloadDataForRowIndexes({1});
    EXPECT_EQ(source->made, 0) << "its cell was reused";
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(table->viewAtColumn(0, 1))->stringValue(), "Row 1");
    EXPECT_NE(table->rowViewAtRow(0), nullptr);
    // With empty selection refused, deselectAll leaves row 3 selected.
    table->setAllowsEmptySelection(false);
    table->deselectAll();
    EXPECT_EQ(table->selectedRow(), 3);
    source->rows = 0;
    table->reloadData();
    source->rows = 2;
    // After passing through zero rows, the table takes row 0 as soon as rows exist again.
    table->reloadData();
    EXPECT_EQ(table->selectedRow(), 0) << "a table that needs a selection takes the first row";
}

TEST_F(ControlsTests, EditedTableCellEndsEditingWhenTheFocusMoves)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 100), WindowStyleBorderless);
    auto content = View::create<View>();
    window->setContentView(content);
    auto cell = View::create<TextField>();
    cell->setStringValue("Old");
    cell->setFrame(Rect(0, 50, 200, 50));
    auto other = View::create<TextField>();
    other->setFrame(Rect(0, 0, 200, 50));
    content->addSubview(cell);
    content->addSubview(other);

    // y 75 falls inside the cell's frame (50 to 100), so the click makes it first responder.
    window->sendEvent(Event::mouseDown({10, 75}));
    EXPECT_EQ(window->firstResponder(), cell);
    cell->selectText();
    // The selected "Old" is replaced by the three typed characters.
    window->sendEvent(Event::keyDown(KeyCode::None, "New"));
    EXPECT_TRUE(cell->isEditing());
    // A click in the other field moves the focus, which ends the cell's editing and keeps "New" as
    // its value.
    window->sendEvent(Event::mouseDown({10, 25}));
    EXPECT_FALSE(cell->isEditing());
    EXPECT_EQ(cell->stringValue(), "New");
    EXPECT_EQ(window->firstResponder(), other);
}

namespace {

// Answers every menu with the item of a given title and remembers what it showed.
class ChoosingPresenter : public MenuPresenter {
public:
    std::string choice;
    std::vector<std::vector<std::string>> shown;
    // Records the titles in menu order before choosing, so a test can see what the menu held when
    // it opened.
    std::shared_ptr<MenuItem> trackMenu(Menu& menu, Point) override
    {
        shown.emplace_back();
        for (const auto& item : menu.items())
            shown.back().push_back(item->title());
        // An empty or unknown choice yields no item, which reads as a dismissed menu.
        return menu.itemWithTitle(choice);
    }
};

} // namespace

TEST_F(ControlsTests, CheckboxWithMixedStateCyclesThroughIt)
{
    auto box = View::create<Button>();
    box->setButtonType(ButtonType::Switch);
    box->setState(ControlState::Mixed);
    // While mixed state is not allowed, a click from a Mixed set in code goes to On.
    box->performClick();
    EXPECT_EQ(box->state(), ControlState::On) << "a mixed state set in code turns on";
    box->setAllowsMixedState(true);
    std::vector<ControlState> seen;
    for (int i = 0; i < 3; ++i) {
        box->performClick();
        seen.push_back(box->state());
    }
    // With mixed state allowed the cycle from On runs Off, Mixed, On.
    EXPECT_EQ(seen, (std::vector{ControlState::Off, ControlState::Mixed, ControlState::On}));
}

TEST_F(ControlsTests, RadioButtonsOfOneSuperviewAreExclusiveBeforeTheActionRuns)
{
    auto group = View::create<View>(Rect(0, 0, 200, 100));
    auto other = View::create<View>(Rect(0, 0, 200, 100));
    std::vector<std::shared_ptr<Button>> radios;
    for (int i = 0; i < 3; ++i) {
        radios.push_back(View::create<Button>());
        radios.back()->setButtonType(ButtonType::Radio);
        group->addSubview(radios.back());
    }
    auto elsewhere = View::create<Button>();
    elsewhere->setButtonType(ButtonType::Radio);
    elsewhere->setState(ControlState::On);
    other->addSubview(elsewhere);
    auto checkbox = View::create<Button>();
    checkbox->setButtonType(ButtonType::Switch);
    checkbox->setState(ControlState::On);
    group->addSubview(checkbox);

    radios[0]->performClick();
    std::vector<ControlState> atAction;
    // The action records every radio's state at the moment it runs, to show that the others are
    // already Off.
    radios[2]->setAction([&](Control&) {
        for (const auto& radio : radios)
            atAction.push_back(radio->state());
    });
    radios[2]->performClick();
    EXPECT_EQ(atAction, (std::vector{ControlState::Off, ControlState::Off, ControlState::On}));
    EXPECT_EQ(elsewhere->state(), ControlState::On) << "another superview is another group";
    EXPECT_EQ(checkbox->state(), ControlState::On) << "only radio buttons take part";
}

TEST_F(ControlsTests, PopUpButtonRebuildsOnWillPopUpAndSelectsTheChosenItem)
{
    auto presenter = std::make_shared<ChoosingPresenter>();
    world.context().setService<MenuPresenter>(presenter);
    auto window = std::make_shared<Window>(Rect(0, 0, 300, 200), WindowStyleTitled);
    auto popUp = View::create<PopUpButton>();
    window->setContentView(View::create<View>());
    window->contentView()->addSubview(popUp);
    popUp->addItemWithTitle("One");
    popUp->addItemWithTitle("Two");
    EXPECT_EQ(popUp->titleOfSelectedItem(), "One") << "the first item is selected by default";
    EXPECT_EQ(popUp->title(), "One");
    // An unknown title leaves the selection at index 0.
    popUp->selectItemWithTitle("Missing");
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);

    // An owner rebuilds the items when the menu is about to open.
    auto token = world.context().defaultCenter().addObserver(PopUpButtonWillPopUpNotification, popUp.get(),
                                                             [&](const Notification&) {
                                                                 // The handler runs before the menu is shown, so the
                                                                 // presenter sees the rebuilt three items.
                                                                 popUp->removeAllItems();
                                                                 for (const char* title : {"One", "Two", "Three"})
                                                                     popUp->addItemWithTitle(title);
                                                             });
    int actions = 0;
    popUp->setAction([&](Control&) { ++actions; });
    presenter->choice = "Three";
    popUp->popUp();
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0], (std::vector<std::string>{"One", "Two", "Three"}));
    // Choosing "Three" selects index 2, updates the title and runs the action once.
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    EXPECT_EQ(popUp->title(), "Three");
    EXPECT_EQ(actions, 1);

    // Releasing the token removes the observer, so the next pop-up shows the items unchanged.
    token.reset();
    presenter->choice.clear(); // dismissed: nothing changes
    popUp->popUp();
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Three");
    EXPECT_EQ(actions, 1);
    popUp->removeAllItems();
    // With no items the index is −1 and the title empty.
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "");
}

TEST_F(ControlsTests, SliderKeepsItsValueInRangeAndOnTicksAndPlacesThem)
{
    // Nine ticks 24 points apart: the slider is 24 × 8 + 12 wide, ticks at 6 + 24 i.
    auto slider = View::create<Slider>(Rect(0, 0, 204, 27));
    slider->setMinValue(0);
    slider->setMaxValue(8);
    slider->setNumberOfTickMarks(9);
    // Tick 0 is at 6; tick 8 is at 6 + 24 × 8 = 198.
    EXPECT_DOUBLE_EQ(slider->xOfTickMark(0), 6);
    EXPECT_DOUBLE_EQ(slider->xOfTickMark(8), 198);
    // Without the tick-only rule any value in range is kept.
    slider->setFloatValue(3.4f);
    EXPECT_FLOAT_EQ(slider->floatValue(), 3.4f);
    slider->setAllowsTickMarkValuesOnly(true);
    // Turning on the tick-only rule snaps the current 3.4 to the nearest tick, 3.
    EXPECT_EQ(slider->floatValue(), 3.0f);
    slider->setDoubleValue(99);
    // 99 is clamped to the maximum, 8, and the knob is centred on tick 8 at x 198.
    EXPECT_EQ(slider->doubleValue(), 8);
    EXPECT_EQ(slider->knobRect().midX(), 198);

    int actions = 0;
    slider->setAction([&](Control&) { ++actions; });
    // x = 136 is 10 points past tick 5 (126) and 14 before tick 6 (150), so the value snaps to 5.
    slider->mouseDown(Event::mouseDown({6 + 24 * 5 + 10, 10})); // nearer tick 5 than 6
    EXPECT_EQ(slider->doubleValue(), 5);
    slider->setEnabled(false);
    slider->mouseDown(Event::mouseDown({6, 10}));
    // A disabled slider ignores the click, so the value and the action count do not change.
    EXPECT_EQ(slider->doubleValue(), 5);
    EXPECT_EQ(actions, 1);
}

TEST_F(ControlsTests, SegmentedControlSizesSegmentsAndSelectsOnlyEnabledOnes)
{
    auto segments = View::create<SegmentedControl>();
    segments->setSegmentCount(3);
    segments->setWidth(23, 0);
    segments->setWidth(23, 1);
    segments->setLabel("ab", 2); // 13 points of text and 8 each side
    segments->setEnabled(false, 2);
    // 23 + 23 + (13 + 2 × 8) = 75 wide; segments are 22 high.
    EXPECT_EQ(segments->intrinsicContentSize(), (Size{23 + 23 + 29, 22}));
    segments->setFrame(Rect({0, 0}, segments->intrinsicContentSize()));
    EXPECT_EQ(segments->rectForSegment(1), Rect(23, 0, 23, 22));
    // x 50 lies in segment 2 (46 to 75) even though that segment is disabled.
    EXPECT_EQ(segments->segmentAtPoint({50, 5}), 2);

    std::vector<int> clicked;
    segments->setAction([&](Control& sender) { clicked.push_back(static_cast<SegmentedControl&>(sender).selectedSegment()); });
    segments->setTrackingMode(SegmentTrackingMode::Momentary);
    // x 30 hits segment 1, x 50 the disabled segment 2, x 5 segment 0.
    for (double x : {30.0, 50.0, 5.0})
        segments->mouseDown(Event::mouseDown({x, 5}));
    EXPECT_EQ(clicked, (std::vector{1, 0})) << "the disabled segment sends nothing";
    EXPECT_FALSE(segments->isSelectedForSegment(0)) << "momentary segments stay unlit";
    segments->setTrackingMode(SegmentTrackingMode::SelectOne);
    // In SelectOne mode the last clicked segment, 0, shows as selected, so the momentary clicks
    // still set the selected segment without lighting it.
    EXPECT_TRUE(segments->isSelectedForSegment(0));
}

TEST_F(ControlsTests, BoxFitsItsContentInsideBorderMarginsAndTitle)
{
    auto box = View::create<Box>(Rect(0, 0, 200, 100));
    auto content = View::create<View>();
    box->setContentView(content);
    box->setContentViewMargins({0, 0});
    box->layoutSubtreeIfNeeded();
    // A 1-point border on each side: 200 − 2 by 100 − 2, at (1, 1).
    EXPECT_EQ(content->frame(), Rect(1, 1, 198, 98));
    box->setTitle("Title"); // 13.75 points of text, rounded up, and 2 below
    box->setContentViewMargins({5, 5});
    box->layoutSubtreeIfNeeded();
    // Horizontally the frame gives 1 of border and 5 of margin per side, 200 − 12 = 188.
    // Vertically the title band takes 14 + 2 = 16, the border 2 and the margins 10, leaving 72.
    // The origin y is 16 + 1 + 5 = 22.
    EXPECT_EQ(content->frame(), Rect(6, 16 + 1 + 5, 188, 100 - 16 - 2 - 10));
    box->setContentView(nullptr);
    // Removing the content view also takes it out of the box's view tree.
    EXPECT_EQ(content->superview(), nullptr);
}

TEST_F(ControlsTests, StackViewGivesHiddenViewsNoRoomAndHonoursCustomSpacing)
{
    auto stack = column(LayoutAttribute::Leading);
    auto a = View::create<View>(Rect(0, 0, 40, 10));
    auto b = View::create<View>(Rect(0, 0, 60, 20));
    auto c = View::create<View>(Rect(0, 0, 30, 10));
    stack->setViews({a, b, c}, StackGravity::Top);
    stack->setCustomSpacing(2, *a);
    // Width is the widest view, 60; height uses the custom 2 after a and the default 8 after b.
    EXPECT_EQ(stack->fittingSize(), (Size{60, 10 + 2 + 20 + 8 + 10}));
    b->setHidden(true);
    // Hiding a view marks the stack as needing layout.
    EXPECT_TRUE(stack->needsLayout());
    EXPECT_EQ(stack->fittingSize(), (Size{40, 10 + 2 + 10})) << "no room and no spacing for a hidden view";
    stack->layoutSubtreeIfNeeded();
    // c follows a directly: 100 − 10 − 2 = 78 for its bottom edge, and leading alignment puts it
    // at x 0.
    EXPECT_EQ(c->frame(), Rect(0, 100 - 22, 30, 10));
}

TEST_F(ControlsTests, StackViewKeepsGravityAreasApart)
{
    auto stack = View::create<StackView>(Rect(0, 0, 200, 20));
    // With no orientation set the stack lays out horizontally, with 10 points inset on the left
    // and right.
    stack->setEdgeInsets({0, 10, 0, 10});
    auto first = View::create<View>(Rect(0, 0, 20, 20));
    auto middle = View::create<View>(Rect(0, 0, 40, 20));
    auto last = View::create<View>(Rect(0, 0, 30, 20));
    stack->addView(first, StackGravity::Top);
    stack->addView(middle, StackGravity::Center);
    stack->addView(last, StackGravity::Bottom);
    EXPECT_EQ(stack->views(), (std::vector<std::shared_ptr<View>>{first, middle, last}));
    stack->layoutSubtreeIfNeeded();
    EXPECT_EQ(first->frame().minX(), 10);
    // The centre area is centred in the full width: (200 − 40) / 2 = 80.
    EXPECT_EQ(middle->frame().minX(), 80);
    EXPECT_EQ(last->frame().maxX(), 190);
    // Replacing one area leaves the others alone.
    stack->setViews({}, StackGravity::Center);
    EXPECT_EQ(stack->views(), (std::vector<std::shared_ptr<View>>{first, last}));
}

TEST_F(ControlsTests, StackViewShrinksTheLeastResistantViewFirst)
{
    auto stack = View::create<StackView>(Rect(0, 0, 100, 20));
    stack->setSpacing(0);
    auto label = View::create<View>(Rect(0, 0, 80, 20));
    auto button = View::create<View>(Rect(0, 0, 50, 20));
    label->setContentCompressionResistancePriority(LayoutPriorityDefaultLow, Orientation::Horizontal);
    stack->setViews({label, button}, StackGravity::Top);
    stack->layoutSubtreeIfNeeded();
    // 80 + 50 = 130 does not fit in 100, so the view with lower compression resistance, the label,
    // gives up the 30 points and the button keeps its 50.
    EXPECT_EQ(label->frame(), Rect(0, 0, 50, 20));
    EXPECT_EQ(button->frame(), Rect(50, 0, 50, 20));
}

TEST_F(ControlsTests, StatusItemsStandInTheMenuBarFromTheRightAndTakeClicks)
{
    auto& application = Application::shared();
    // One screen with a 24-point menu bar, which sets the status items' height.
    application.setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
    auto& bar = StatusBar::systemStatusBar();
    auto first = bar.statusItemWithLength(StatusBar::kSquareStatusItemLength);
    auto second = bar.statusItemWithLength(30);
    // The first item sits 8 points from the right edge: x = 1440 − 8 − 24 = 1408, y = 900 − 24 =
    // 876; a square item is as wide as the bar is high.
    EXPECT_EQ(first->window()->frame(), Rect(1440 - 8 - 24, 900 - 24, 24, 24));
    // The second item sits to the left of the first with a 4-point gap: x = 1408 − 4 − 30 = 1374.
    EXPECT_EQ(second->window()->frame(), Rect(1440 - 8 - 24 - 4 - 30, 876, 30, 24));
    EXPECT_EQ(first->window()->level(), WindowLevelStatus);

    int clicks = 0;
    first->button()->setAction([&](Control&) { ++clicks; });
    first->button()->setImage(Image::withSize({16, 16}, false, [](const Rect&, gfx::GraphicsContext&) { return true; }));
    // Screen point (1420, 890) lies inside the first item's window (1408 to 1432, 876 to 900), and
    // mouse down then up there makes one click.
    EXPECT_TRUE(application.sendMouseEvent(Event::mouseDown({}), {1440 - 20, 890}));
    EXPECT_TRUE(application.sendMouseEvent(Event{Event::Type::MouseUp}, {1440 - 20, 890}));
    EXPECT_EQ(clicks, 1);
    first->button()->highlight(true);
    EXPECT_TRUE(first->button()->isHighlighted());

    bar.removeStatusItem(first);
    EXPECT_FALSE(first->window()->isVisible());
    // Removing the first item hides its window, and the second moves right so that it ends 8
    // points from the edge, at 1432.
    EXPECT_EQ(second->window()->frame().maxX(), 1440 - 8) << "the others move right";
}

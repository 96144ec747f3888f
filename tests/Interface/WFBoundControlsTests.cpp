/*
 * Tests the bound controls (checkbox, radio options, pop-up button and slider) against a key-value
 * model with one property of each kind, and the source list view. Binding reads the model into the
 * control without writing it. User actions write back through the model, which counts every write
 * and refuses, with a log line, a value of the wrong kind. The fixture installs a fixed-metric
 * text measurer so label widths, and the slider geometry derived from them, come out as exact
 * numbers. A small delegate records the title of each pane the source list reports as chosen.
 */
#include "Interface/WFCheckbox.h"
#include "Interface/WFInterfaceOption.h"
#include "Interface/WFPopUpButton.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Interface/WFSourceListView.h"
#include "Interface/WFTableCellView.h"
#include "Interface/WFTableView.h"
#include "Platform/Foundation/KeyValueCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Window.h"

#include "Support/DesktopWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::Point;
using plat::Rect;
using plat::Size;
using plat::Value;
using namespace plat::ui;

namespace {

// A model with one property of each kind the settings use.
class Settings : public plat::KeyValueCoding {
public:
    // Plain fields hold the values; the registered accessors below are how bound controls read and
    // write them.
    bool showSidebar = false;
    std::int64_t layout = 2;
    double ratio = 0.5;
    std::string mode = "b";
    // Counts every setter call, including writes of an unchanged value, so a test can tell whether
    // a control wrote at all.
    int writes = 0;

    Settings()
    {
        // Each setter assigns and then bumps `writes` through the comma operator.
        registerBool("showSidebar", [this] { return showSidebar; }, [this](bool v) { showSidebar = v, ++writes; });
        registerInteger("layout", [this] { return layout; }, [this](std::int64_t v) { layout = v, ++writes; });
        registerReal("ratio", [this] { return ratio; }, [this](double v) { ratio = v, ++writes; });
        registerString("mode", [this] { return mode; }, [this](const std::string& v) { mode = v, ++writes; });
    }
};

class WFBoundControlsTests : public wftest::DesktopTest {
protected:
    void SetUp() override
    {
        // 5 points per character of a 10-point font, lines 12.5 points high.
        world.context().setService<plat::gfx::TextMeasurer>(std::make_shared<plat::gfx::FixedMetricTextMeasurer>());
    }
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
};

} // namespace

TEST_F(WFBoundControlsTests, ACheckboxShowsTheModelAndWritesEveryClickBack)
{
    auto checkbox = WFCheckbox::checkboxWithTitle("Show sidebar");
    EXPECT_EQ(checkbox->cell()->buttonType(), ButtonType::Switch);
    EXPECT_FALSE(checkbox->allowsMixedState());
    Button plain;
    plain.setButtonType(ButtonType::Switch);
    plain.setTitle("Show sidebar");
    // The checkbox is exactly one point taller than a plain switch button with the same title.
    EXPECT_EQ(checkbox->intrinsicContentSize().height, plain.intrinsicContentSize().height + 1);
    checkbox->performClick(); // not bound: nothing is written
    EXPECT_EQ(settings->writes, 0);

    settings->showSidebar = true;
    // Binding reads the model into the box: a true property turns it On.
    ASSERT_TRUE(checkbox->bind(settings, "showSidebar"));
    EXPECT_EQ(checkbox->state(), ControlState::On);
    EXPECT_EQ(settings->writes, 0) << "binding never writes the model";
    checkbox->performClick();
    EXPECT_FALSE(settings->showSidebar);
    // Each click flips the model, and the box reports its state as integer 0 or 1.
    EXPECT_EQ(checkbox->currentValue(), Value(0));
    checkbox->performClick();
    EXPECT_TRUE(settings->showSidebar);
    EXPECT_EQ(checkbox->currentValue(), Value(1));

    // Anything but a number leaves the box as it was.
    checkbox->setCurrentValue(Value("yes"));
    // A real 0.0 counts as a number, so it turns the box Off.
    EXPECT_EQ(checkbox->state(), ControlState::On);
    checkbox->setCurrentValue(Value(0.0));
    EXPECT_EQ(checkbox->state(), ControlState::Off);
}

TEST_F(WFBoundControlsTests, ABadKeyIsNotBoundAndAValueOfAnotherKindIsRefusedBothLogged)
{
    plat::ScopedLogCapture log;
    auto checkbox = WFCheckbox::checkboxWithTitle("Show sidebar");
    ASSERT_TRUE(checkbox->bind(settings, "showSidebar"));
    // A failed bind also drops the earlier binding, so the click below writes nothing; a null
    // model is refused the same way.
    EXPECT_FALSE(checkbox->bind(settings, "noSuchSetting"));
    EXPECT_TRUE(log.sink().contains("the model has no property \"noSuchSetting\""));
    EXPECT_EQ(checkbox->model(), nullptr) << "the earlier binding is gone too";
    checkbox->performClick();
    EXPECT_EQ(settings->writes, 0);
    EXPECT_FALSE(checkbox->bind(nullptr, "showSidebar"));

    // A string property: the box stays as it was, and its click writes a number, which the model refuses.
    checkbox->setState(ControlState::Off);
    // Binding to a string property succeeds, but "b" is not a number, so the box keeps its state;
    // the click then writes an integer, which the model refuses and logs.
    ASSERT_TRUE(checkbox->bind(settings, "mode"));
    EXPECT_EQ(checkbox->state(), ControlState::Off);
    checkbox->performClick();
    EXPECT_EQ(settings->mode, "b");
    EXPECT_TRUE(log.sink().contains("Refused a value of kind integer for the string property \"mode\""));
}

TEST_F(WFBoundControlsTests, RadioOptionsShowOneValueAndWriteTheClickedOne)
{
    // Each pair is value then title, and the options keep the given order.
    const auto options = WFInterfaceOption::optionsWithValuesAndTitles({{"a", "All"}, {"b", "Both"}, {"c", "Current"}});
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[1]->value(), Value("b"));
    EXPECT_EQ(options[1]->title(), "Both");
    auto group = WFRadioOptions::radioOptionsWithOptions(options);
    EXPECT_EQ(group->orientation(), Orientation::Vertical);
    EXPECT_EQ(group->contentHuggingPriority(Orientation::Horizontal), LayoutPriorityDefaultHigh);
    EXPECT_EQ(WFRadioOptions::horizontalRadioOptionsWithOptions(options)->orientation(), Orientation::Horizontal);
    const auto& buttons = group->radioButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->title(), "Current");
    // No button starts on, so the group reads as null.
    EXPECT_EQ(group->currentValue(), Value()) << "none is on";

    ASSERT_TRUE(group->bind(settings, "mode"));
    // Binding turns on the button whose value equals the model's "b".
    EXPECT_EQ(group->enabledButton(), buttons[1]);
    // Clicking the third button writes its value "c" to the model.
    buttons[2]->performClick();
    EXPECT_EQ(settings->mode, "c");
    EXPECT_EQ(buttons[1]->state(), ControlState::Off) << "the others turn off before the value is written";
    EXPECT_EQ(group->currentValue(), Value("c"));

    // A value no option has: no button on, and nil to read.
    group->setCurrentValue(Value("z"));
    // The group keeps no unmatched value: it reads back as null, and no button maps to "z".
    for (const auto& button : buttons)
        EXPECT_EQ(button->state(), ControlState::Off);
    EXPECT_EQ(group->currentValue(), Value());
    EXPECT_EQ(group->buttonForValue(Value("z")), nullptr);
}

TEST_F(WFBoundControlsTests, OptionValuesMatchNumbersByValueWhateverTheirKind)
{
    // A radio group of 0 and 1 bound to a boolean shows it, and writes it back.
    auto onOff = WFRadioOptions::radioOptionsWithOptions(
        WFInterfaceOption::optionsWithValuesAndTitles({{0, "Off"}, {1, "On"}}));
    // Options 0 and 1 match the boolean true and false, so the bound group shows true as "On" and
    // writes false back.
    settings->showSidebar = true;
    ASSERT_TRUE(onOff->bind(settings, "showSidebar"));
    EXPECT_EQ(onOff->enabledButton(), onOff->radioButtons()[1]);
    onOff->radioButtons()[0]->performClick();
    EXPECT_FALSE(settings->showSidebar);

    struct Match {
        Value option;
        Value shown;
        bool matches;
    };
    // Numbers match by numeric value across bool, integer and real (2 matches 2.0; 2.5 does not
    // match 2); numbers never match strings, and a null option matches nothing.
    const std::vector<Match> matches{
        {0, false, true}, {1, true, true},  {true, 1, true},    {2, 2.0, true},        {2.0, 2, true},
        {2.5, 2, false},  {"1", 1, false},  {1, "1", false},   {"Dark", "Dark", true}, {Value(), 0, false},
    };
    for (const Match& match : matches) {
        SCOPED_TRACE(::testing::Message() << "option of kind " << static_cast<int>(match.option.kind())
                                          << ", value of kind " << static_cast<int>(match.shown.kind()));
        auto group = WFRadioOptions::radioOptionsWithOptions(
            WFInterfaceOption::optionsWithValuesAndTitles({{"other", "Other"}, {match.option, "Match"}}));
        group->setCurrentValue(match.shown);
        EXPECT_EQ(group->enabledButton(), match.matches ? group->radioButtons()[1] : nullptr);

        auto popUp = WFPopUpButton::button();
        popUp->setOptions([&] { return std::vector<WFPopUpButton::Option>{{"Other", "other"}, {"Match", match.option}}; });
        popUp->setCurrentValue(match.shown);
        // The pop-up follows the same matching rule and, on no match, shows its first item.
        EXPECT_EQ(popUp->title(), match.matches ? "Match" : "Other");
    }
}

TEST_F(WFBoundControlsTests, APopUpRebuildsItsOptionsBeforeItOpensAndWritesTheChosenValue)
{
    std::vector<WFPopUpButton::Option> offered{{"One", 1}, {"Two", 2}, {"Three", 3}};
    int asked = 0;
    auto popUp = WFPopUpButton::button();
    // The options come from a closure that is called again whenever the list is needed, so
    // `offered` can change after binding.
    popUp->setOptions([&] {
        ++asked;
        return offered;
    });
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 40), WindowStyleBorderless);
    window->setContentView(popUp); // menus open over a window
    ASSERT_TRUE(popUp->bind(settings, "layout"));
    // Binding selects the option whose value equals the model's 2.
    EXPECT_EQ(popUp->title(), "Two");
    EXPECT_EQ(popUp->numberOfItems(), 3);

    // A value no option has stays until the user chooses; the first item shows.
    popUp->setCurrentValue(Value(9));
    // An unmatched value is kept as the current value while the menu shows its first item.
    EXPECT_EQ(popUp->currentValue(), Value(9));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "One");

    // The list changed meanwhile: opening the menu asks for it again.
    offered.push_back({"Four", 4});
    const int before = asked;
    // The simulated menus answer the next click with "Four"; opening the menu calls the closure
    // once more, so the new item exists to be chosen and 4 is written.
    world.desktop().menus()->answerNextClick({"Four"});
    world.desktop().menus()->click([&] { popUp->popUp(); });
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(popUp->numberOfItems(), 4);
    EXPECT_EQ(settings->layout, 4);
    EXPECT_EQ(popUp->currentValue(), Value(4));
    EXPECT_EQ(popUp->title(), "Four");

    // With equal titles the last such option's value is written.
    offered = {{"Same", 5}, {"Same", 6}};
    // With titles "Same" (value 5) and "Same" (value 6), choosing "Same" writes 6.
    world.desktop().menus()->answerNextClick({"Same"});
    world.desktop().menus()->click([&] { popUp->popUp(); });
    EXPECT_EQ(settings->layout, 6);

    // Without a model nothing is written.
    popUp->setModel(nullptr);
    // After setModel(nullptr), choosing writes nothing; the total stays at the two writes of 4 and
    // 6.
    world.desktop().menus()->answerNextClick({"Same"});
    world.desktop().menus()->click([&] { popUp->popUp(); });
    EXPECT_EQ(settings->writes, 2);
}

TEST_F(WFBoundControlsTests, SliderTicksAndLabelsStandWhereTheirNumbersSay)
{
    struct Case {
        int ticks;
        double width;
    };
    // The width is 24 points for each gap between ticks plus 12: 5 ticks give 4 × 24 + 12 = 108,
    // and 9 give 204; the height is 27.
    for (const Case& c : {Case{5, 108}, Case{7, 156}, Case{9, 204}}) {
        auto plain = WFSlider::sliderWithMinValue(0, 1, c.ticks, {});
        EXPECT_EQ(plain->sliderWidth(), c.width) << c.ticks;
        EXPECT_EQ(plain->leadingInset(), 0);
        EXPECT_EQ(plain->intrinsicContentSize(), (Size{c.width, 27})) << c.ticks;
    }

    // A label under tick 0 narrower than 12 points needs no inset: never a negative one.
    for (const char* title : {"1", ""}) {
        // With no inset, tick 0 sits at x 6, half of the 12-point end margin, and the inner slider
        // starts at the view's left edge.
        auto narrow = WFSlider::sliderWithMinValue(0, 4, 5, WFInterfaceOption::optionsWithValuesAndTitles({{0, title}}));
        ASSERT_LT(narrow->tickMarkLabels().at(0)->intrinsicContentSize().width, 12) << title;
        EXPECT_EQ(narrow->leadingInset(), 0) << title;
        EXPECT_EQ(narrow->xOfTickMark(0), 6) << title;
        narrow->setFrame(Rect({0, 0}, narrow->intrinsicContentSize()));
        narrow->layoutSubtreeIfNeeded();
        EXPECT_EQ(narrow->slider()->frame().minX(), 0) << title;
    }

    // 6 points a character in the 10-point font: "Fewest" is 36 points of text
    // and 40 of label; half of that less 6 is the inset.
    world.context().setService<plat::gfx::TextMeasurer>(std::make_shared<plat::gfx::FixedMetricTextMeasurer>(0.6));
    auto slider = WFSlider::sliderWithMinValue(
        0, 8, 9, WFInterfaceOption::optionsWithValuesAndTitles({{0, "Fewest"}, {4, "Mid"}, {8, "Widest label"}}));
    EXPECT_EQ(slider->slider()->numberOfTickMarks(), 9);
    EXPECT_TRUE(slider->slider()->allowsTickMarkValuesOnly());
    EXPECT_EQ(slider->tickMarkLabels().at(0)->font().pointSize, 10);
    const double first = slider->tickMarkLabels().at(0)->intrinsicContentSize().width;
    ASSERT_EQ(first, 40);
    // An inset of 40 / 2 − 6 = 14 puts tick 0 at 14 + 6 = 20, and each later tick 24 points
    // further on, so tick 8 is at 212.
    EXPECT_EQ(slider->leadingInset(), 14);
    EXPECT_EQ(slider->xOfTickMark(0), 20);
    EXPECT_EQ(slider->xOfTickMark(8), 14 + 6 + 24 * 8);
    const Size size = slider->intrinsicContentSize();
    slider->setFrame(Rect({0, 0}, size));
    slider->layoutSubtreeIfNeeded();
    // The inner slider starts at the inset and spans 8 × 24 + 12 = 204 points for 9 ticks.
    EXPECT_EQ(slider->slider()->frame(), Rect(14, 0, 204, 27));
    const auto& labels = slider->tickMarkLabels();
    // Label 0 is 40 points wide and centered on x 20, so it spans 0 to 40.
    EXPECT_EQ(labels.at(0)->frame().minX(), 0) << "the first label never reaches left of the view";
    EXPECT_EQ(labels.at(4)->frame().midX(), 20 + 24 * 4);
    EXPECT_EQ(labels.at(8)->frame().maxX(), size.width) << "the last label ends at the view's right edge";
    // Labels sit at y 29, two points below the 27-point slider, and the view's height ends at the
    // bottom of the labels.
    EXPECT_EQ(labels.at(8)->frame().minY(), 29);
    EXPECT_EQ(size.height, 29 + labels.at(8)->frame().height());
    // The inner slider's own ticks are where the labels are.
    EXPECT_EQ(slider->slider()->xOfTickMark(4) + 14, slider->xOfTickMark(4));
}

TEST_F(WFBoundControlsTests, ASliderWritesItsPositionAndCanBeSwitchedOff)
{
    auto slider = WFSlider::sliderWithMinValue(0, 4, 5, {});
    settings->ratio = 3;
    // Binding moves the inner slider to the model's 3; a non-number is ignored and the value still
    // reads as the real 3.0.
    ASSERT_TRUE(slider->bind(settings, "ratio"));
    EXPECT_EQ(slider->slider()->doubleValue(), 3);
    slider->setCurrentValue(Value("far")); // ignored
    EXPECT_EQ(slider->currentValue(), Value(3.0));

    slider->setFrame(Rect({0, 0}, slider->intrinsicContentSize()));
    slider->layoutSubtreeIfNeeded();
    auto window = std::make_shared<Window>(Rect(0, 0, 108, 27), WindowStyleBorderless);
    window->setContentView(slider);
    // A click at tick 1 (x 30), mid-height.
    const Point tick1{30, 13};
    // A press and release at tick 1 (6 + 24 = 30) writes 1 to the model.
    window->sendEvent(Event::mouseDown(tick1));
    window->sendEvent(Event{Event::Type::MouseUp, tick1, {}, 0, 0, 1});
    EXPECT_EQ(settings->ratio, 1);
    EXPECT_EQ(slider->currentValue(), Value(1.0));

    // Disabling reaches the inner slider, so a press at tick 3 (6 + 3 × 24 = 78) writes nothing.
    slider->setEnabled(false);
    EXPECT_FALSE(slider->slider()->isEnabled());
    const Point tick3{78, 13};
    window->sendEvent(Event::mouseDown(tick3));
    EXPECT_EQ(settings->ratio, 1);
}

namespace {

// A leaf item of the source list that only supplies a fixed title.
class Pane : public WFSourceListItem {
public:
    explicit Pane(std::string title) : title_(std::move(title)) {}
    std::string title() const override { return title_; }

private:
    std::string title_;
};

// Records, in order, the title of each item the list reports as chosen.
class Chosen : public WFSourceListDelegate {
public:
    std::vector<std::string> titles;
    void sourceList(WFSourceListView&, const std::shared_ptr<WFSourceListItem>& item) override
    {
        titles.push_back(item->title());
    }
};

} // namespace

TEST_F(WFBoundControlsTests, TheSourceListShowsGroupsOpenAndSelectsOnlyPanes)
{
    auto welcome = std::make_shared<Pane>("Welcome");
    auto general = std::make_shared<Pane>("General");
    auto rules = std::make_shared<Pane>("Rules");
    auto about = std::make_shared<Pane>("About");
    auto list = View::create<WFSourceListView>();
    auto delegate = std::make_shared<Chosen>();
    list->setSourceListDelegate(delegate);
    // Groups titled "" with no children act as spacers between panes; the "Features" group holds
    // two panes.
    list->setData({WFSourceListGroupItem::itemWithTitle("", {}), welcome,
                   WFSourceListGroupItem::itemWithTitle("Features", {general, rules}),
                   WFSourceListGroupItem::itemWithTitle("", {}), about});
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 300), WindowStyleBorderless);
    window->setContentView(list);
    list->tile();

    EXPECT_EQ(list->headerView(), nullptr);
    ASSERT_EQ(list->tableColumns().size(), 1u);
    EXPECT_EQ(list->tableColumns()[0]->identifier(), "WFSourceListViewColumnDefault");
    // All groups are expanded, so the rows are: spacer, Welcome, Features header, General, Rules,
    // spacer, About.
    ASSERT_EQ(list->numberOfRows(), 7) << "every group is open at once";
    struct Row {
        std::string title;
        double top;
        double height;
        double cellX;
    };
    // Spacers are 12 points high, panes 24 and the group header 30, so the row tops add up to 0,
    // 12, 36, 66, 90, 114 and 126; child panes are indented to 16.
    const std::vector<Row> rows{{"", 0, 12, 8},           {"Welcome", 12, 24, 8}, {"Features", 36, 30, 8},
                                {"General", 66, 24, 16},  {"Rules", 90, 24, 16},  {"", 114, 12, 8},
                                {"About", 126, 24, 8}};
    for (int row = 0; row < 7; ++row) {
        const Row& expected = rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(list->rectOfRow(row), Rect(0, expected.top, 200, expected.height)) << row;
        auto cell = std::dynamic_pointer_cast<WFTableCellView>(list->viewAtColumn(0, row));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->label()->stringValue(), expected.title) << row;
        EXPECT_EQ(cell->frame().minX(), expected.cellX) << row;
        // The style follows the row kind: 24-point rows are item rows, and both the spacers and
        // the header are group headers.
        EXPECT_EQ(cell->style(), expected.height == 24 ? WFTableCellView::ItemRow : WFTableCellView::GroupHeader);
        EXPECT_TRUE(std::dynamic_pointer_cast<WFTableRowView>(list->rowViewAtRow(row))) << row;
    }
    EXPECT_TRUE(list->isItemExpanded(OutlineItem(list->data()[2])));

    // Clicks: a pane selects itself (one call); a group title or a spacer changes nothing.
    EXPECT_TRUE(list->selectedRowIndexes().empty()) << "a group is never selected, not even by a reload";
    // Converts a point in the list to window coordinates and sends a press and a release there.
    auto click = [&](double y) {
        const Point point = list->convertPointToView({100, y}, nullptr);
        window->sendEvent(Event::mouseDown(point));
        window->sendEvent(Event{Event::Type::MouseUp, point, {}, 0, 0, 1});
    };
    // y 70 falls in General's row (66 to 90), which selects it and reports it once.
    click(70);
    EXPECT_EQ(delegate->titles, std::vector<std::string>{"General"});
    // y 40 hits the Features header, y 5 the top spacer, and y 200 lies below the last row, which
    // ends at 150; none of these changes the selection or reports anything.
    click(40);
    click(5);
    click(200); // below every row: the selection stays
    EXPECT_EQ(list->selectedRowIndexes(), std::set<int>{3});
    EXPECT_EQ(delegate->titles, std::vector<std::string>{"General"});

    // Selecting in code: a pane's row alone; an item the list does not show changes nothing.
    list->selectItem(about);
    // selectItem(about) selected row 6 and reported it; a pane the list does not show and nullptr
    // change nothing.
    list->selectItem(std::make_shared<Pane>("Elsewhere"));
    list->selectItem(nullptr);
    EXPECT_EQ(list->selectedRowIndexes(), std::set<int>{6});
    EXPECT_EQ(delegate->titles, (std::vector<std::string>{"General", "About"}));
}

/*
 * Checks how preferences rows place a title, a control and help text within a pane, and how a pane
 * built from such rows stacks them and binds its controls. A fixed-metric text measurer makes
 * every label width and line height predictable, so the tests can state exact coordinates. In
 * those coordinates the controls' content starts at x 164, titles end 8 points before it, help
 * sits 5 points under the controls, and rows end 32 points inside the pane's right edge.
 * ThreeRowPane counts each bindControls call, so the tests can tell creating a pane from showing
 * it.
 */
#include "Interface/WFCheckbox.h"
#include "Interface/WFInterfaceOption.h"
#include "Interface/WFLabel.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFSlider.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/KeyValueCoding.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesViewController.h"

#include "Support/DesktopWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::Rect;
using plat::Size;
using plat::ui::View;

namespace {

// A plain control of a fixed size, with no intrinsic size of its own.
std::shared_ptr<View> box(double width, double height)
{
    // The given size becomes the frame, so layOut and the pane see exactly these widths and
    // heights; the 20-point heights of these boxes are what the expected row frames build on.
    return View::create<WFView>(Rect(0, 0, width, height));
}

// A key-value model with one Boolean key; the getter and setter capture this, so a bound control
// reads and writes showSidebar on this object.
class Settings : public plat::KeyValueCoding {
public:
    // Starts true, which is why the first appearance shows the checkbox On.
    bool showSidebar = true;
    Settings()
    {
        registerBool("showSidebar", [this] { return showSidebar; }, [this](bool v) { showSidebar = v; });
    }
};

// A pane of three rows; the second is followed by 10 points instead of 32.
class ThreeRowPane : public WFPreferencesViewController {
public:
    std::string title() const override { return "Three Rows"; }

    // Filled by initSections; the tests reach the rows through this to check their frames.
    std::vector<std::shared_ptr<WFPreferencesSectionView>> rows;
    std::shared_ptr<WFCheckbox> checkbox;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    // Incremented on each bindControls call, so a test can see binding happen at viewWillAppear
    // and not when the pane is made.
    int bindings = 0;

protected:
    void initSections() override
    {
        // The checkbox gets its intrinsic size before it becomes a row's control, so the third row
        // is exactly the checkbox's height tall.
        checkbox = WFCheckbox::checkboxWithTitle("Show the sidebar");
        checkbox->setFrameSize(checkbox->intrinsicContentSize());
        rows = {WFPreferencesSectionView::newWithTitle("First:", std::nullopt, box(100, 20)),
                WFPreferencesSectionView::newWithTitle("Second:", "Help under the second row.", box(80, 30)),
                WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, checkbox)};
        addSectionView(rows[0]);
        // The second argument replaces the default 32-point gap after this row, which is why the
        // third row is expected at 84 + secondHeight + 10.
        addSectionView(rows[1], 10);
        addSectionView(rows[2]);
    }
    void bindControls() override
    {
        ++bindings;
        // Binds to the key that Settings registers; the tests read the checkbox's model and state
        // back after viewWillAppear.
        bindControl(*checkbox, settings, "showSidebar");
    }
};

class WFPreferencesViewControllerTests : public wftest::DesktopTest {
protected:
    // Installed before any label is made, so every intrinsic size in these tests comes from this
    // measurer.
    void SetUp() override
    {
        // 6 points a character of a 10-point font, lines 1.25 times the size.
        world.context().setService<plat::gfx::TextMeasurer>(std::make_shared<plat::gfx::FixedMetricTextMeasurer>(0.6));
    }

    // Lays a row out the way a pane of `width` points does.
    static void layOut(const std::shared_ptr<WFPreferencesSectionView>& row, double width)
    {
        // Width first with zero height: the row's intrinsic height depends on the width its help
        // text wraps at, so the width must be in place before the height is asked for.
        row->setFrame(Rect(0, 0, width, 0));
        row->setFrameSize({width, row->intrinsicContentSize().height});
        // Places title, controls and help inside the final frame so their frames can be read.
        row->layoutSubtreeIfNeeded();
    }

    // One manager shared by every pane a test makes; each pane must hand back this same object
    // from preferencesManager.
    std::shared_ptr<WFPreferencesManager> store = std::make_shared<WFPreferencesManager>();
};

} // namespace

TEST_F(WFPreferencesViewControllerTests, ControlsShowTheirContentAt164WithTheTitleEightPointsBefore)
{
    // "Fewest" makes a 40-point label under tick 0, so the slider's content starts 14 points in.
    auto slider = WFSlider::sliderWithMinValue(
        0, 8, 9, WFInterfaceOption::optionsWithValuesAndTitles({{0, "Fewest"}, {8, "Most"}}));
    // Guard: the expected 150 below is 164 − 14, so everything after depends on this inset.
    ASSERT_EQ(slider->leadingInset(), 14);
    auto row = WFPreferencesSectionView::newWithTitle("Groups:", std::nullopt, slider);
    layOut(row, 670);
    // The slider is pulled left by its inset so that its content, not its frame, starts at 164.
    EXPECT_EQ(slider->frame().minX(), 150);
    EXPECT_EQ(slider->frame().minY(), 0);
    EXPECT_EQ(slider->frame().size, slider->intrinsicContentSize());
    // Titles are right-aligned to end at 164 − 8 = 156.
    EXPECT_EQ(row->titleLabel()->frame().maxX(), 156);
    EXPECT_EQ(row->titleLabel()->frame().minY(), 0);
    EXPECT_EQ(row->titleLabel()->frame().size, row->titleLabel()->intrinsicContentSize()) << "titles keep their width";
    EXPECT_EQ(row->titleLabel()->stringValue(), "Groups:");
    EXPECT_EQ(row->frame().height(), slider->frame().height()) << "without help the controls end the row";

    // A control that does not say where its content starts stands at 164 itself.
    auto plain = WFPreferencesSectionView::newWithTitle("Width:", std::nullopt, box(100, 20));
    layOut(plain, 670);
    // Without an inset the control's frame itself starts at 164 and keeps its 100 × 20 size.
    EXPECT_EQ(plain->controlsView()->frame(), Rect(164, 0, 100, 20));
    EXPECT_EQ(plain->titleLabel()->frame().maxX(), 156);
    EXPECT_EQ(plain->detailsLabel(), nullptr);
}

TEST_F(WFPreferencesViewControllerTests, HelpTextsAndStretchedControlsFollowTheRowsWidth)
{
    // Each case pairs the row's options with the controls frame and help x they should produce.
    struct Case {
        const char* name;
        bool stretch;
        bool indent;
        Rect controls;
        double helpX;
    };
    // In a 670-point pane everything ends 32 points inside the right edge, at 638.
    for (const Case& c : {Case{"plain", false, false, Rect(164, 0, 100, 20), 164},
                          Case{"stretched", true, false, Rect(164, 0, 474, 20), 164},
                          Case{"indented help", false, true, Rect(164, 0, 100, 20), 182}}) {
        // The last two arguments are the stretch and help-indent options. Stretched, the controls
        // run from 164 to 638, 474 wide; indented help starts 18 points further in, at 182.
        auto row = WFPreferencesSectionView::newWithTitle(std::nullopt, "Shown under the controls.", box(100, 20),
                                                          c.stretch, c.indent);
        layOut(row, 670);
        EXPECT_EQ(row->titleLabel(), nullptr) << c.name;
        EXPECT_EQ(row->controlsView()->frame(), c.controls) << c.name;
        const Rect help = row->detailsLabel()->frame();
        EXPECT_EQ(help.minX(), c.helpX) << c.name;
        // 25 is the 20-point control height plus a 5-point gap.
        EXPECT_EQ(help.minY(), 25) << c.name << ": 5 points under the controls";
        EXPECT_EQ(help.maxX(), 638) << c.name;
        EXPECT_EQ(row->frame().height(), help.maxY()) << c.name << ": the help text ends the row";
        EXPECT_EQ(row->detailsLabel()->font().pointSize, 12) << c.name;
        EXPECT_TRUE(row->detailsLabel()->isSelectable()) << c.name;
    }

    // A long help text wraps at its width and makes the row taller, never wider.
    std::string longHelp;
    // 40 repeats of a 6-character word make 240 characters; at 0.6 × 12 = 7.2 points each that is
    // about 1728 points, far more than one 474-point line holds.
    for (int word = 0; word < 40; ++word)
        longHelp += "words ";
    auto row = WFPreferencesSectionView::newWithTitle(std::nullopt, longHelp, box(100, 20));
    layOut(row, 670);
    const double oneLine = 15; // 12 points × 1.25
    // 474 = 638 − 164: the help's width comes from the pane, not from the length of the text.
    EXPECT_EQ(row->detailsLabel()->frame().width(), 474);
    EXPECT_GE(row->detailsLabel()->frame().height(), 2 * oneLine);
    // The row's height is the help's top at 25 plus its wrapped height.
    EXPECT_EQ(row->frame().height(), 25 + row->detailsLabel()->frame().height());
    // Narrower, the same text needs more lines.
    layOut(row, 400);
    // 400 − 32 − 164 = 204 points of width.
    EXPECT_EQ(row->detailsLabel()->frame().width(), 204);
    EXPECT_GE(row->detailsLabel()->frame().height(), 3 * oneLine);
}

TEST_F(WFPreferencesViewControllerTests, ALaterTitleOrHelpLeavesTheLabelsAsTheyAre)
{
    // The factory creates both labels here from the initial title and help.
    auto row = WFPreferencesSectionView::newWithTitle("First:", "First help.", box(10, 10));
    const auto title = row->titleLabel();
    const auto help = row->detailsLabel();
    // Setting a title or details after creation changes the stored title only; the labels keep
    // their objects and their text.
    row->setTitle("Second:");
    row->setDetails("Second help.");
    EXPECT_EQ(row->titleLabel(), title);
    EXPECT_EQ(row->titleLabel()->stringValue(), "First:");
    EXPECT_EQ(row->detailsLabel(), help);
    EXPECT_EQ(row->detailsLabel()->stringValue(), "First help.");
    EXPECT_EQ(*row->title(), "Second:");

    // A row without controls still lines its title and help up at the controls column.
    auto bare = WFPreferencesSectionView::newWithTitle("Note:", "Only help.", nullptr);
    // With nullptr controls the help takes the controls' place at (164, 0) and alone sets the
    // row's height.
    layOut(bare, 670);
    EXPECT_EQ(bare->titleLabel()->frame().maxX(), 156);
    EXPECT_EQ(bare->detailsLabel()->frame().origin, (plat::Point{164, 0}));
    EXPECT_EQ(bare->frame().height(), bare->detailsLabel()->frame().height());
}

TEST_F(WFPreferencesViewControllerTests, APaneStacksItsRowsFullWidth32PointsApartInANonScrollingView)
{
    // make runs initSections, so the rows exist as soon as it returns.
    auto pane = WFPreferencesViewController::make<ThreeRowPane>(store);
    ASSERT_EQ(pane->rows.size(), 3u) << "initSections ran once, when the pane was made";
    EXPECT_EQ(pane->preferencesManager(), store);
    EXPECT_EQ(pane->stackView()->views().size(), 3u);
    EXPECT_EQ(pane->scrollView()->documentView(), pane->stackView());
    EXPECT_TRUE(pane->scrollView()->forwardsAllScrollEvents()) << "the wheel never scrolls a pane";
    EXPECT_FALSE(pane->scrollView()->hasVerticalScroller());

    // 670 × 620 is the area a pane gets in the preferences window.
    pane->view()->setFrame(Rect(0, 0, 670, 620));
    pane->view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(pane->scrollView()->frame(), Rect(0, 0, 670, 620));
    const auto& rows = pane->rows;
    const double checkboxHeight = pane->checkbox->frame().height();
    const double secondHeight = rows[1]->detailsLabel()->frame().maxY();
    // The first row starts after a 32-point top margin and is its box's 20 points high.
    EXPECT_EQ(rows[0]->frame(), Rect(0, 32, 670, 20));
    // 84 = 32 + 20 + the default 32-point gap.
    EXPECT_EQ(rows[1]->frame(), Rect(0, 84, 670, secondHeight));
    EXPECT_EQ(rows[2]->frame(), Rect(0, 84 + secondHeight + 10, 670, checkboxHeight));
    // The stack spans the pane's full width and is as tall as its rows plus a 32-point bottom
    // margin.
    EXPECT_EQ(pane->stackView()->frame(), Rect(0, 0, 670, rows[2]->frame().maxY() + 32));
    // 35 = the second row's 30-point control plus the 5-point gap.
    EXPECT_EQ(rows[1]->detailsLabel()->frame().minY(), 35);
    EXPECT_EQ(rows[1]->detailsLabel()->frame().maxX(), 638);
}

TEST_F(WFPreferencesViewControllerTests, EveryAppearanceBindsTheControlsAndShowsTheTop)
{
    auto pane = WFPreferencesViewController::make<ThreeRowPane>(store);
    EXPECT_EQ(pane->bindings, 0) << "making a pane binds nothing";
    // Keeping the view shorter than its content leaves room for the scrollToPoint below to move
    // away from the top.
    pane->view()->setFrame(Rect(0, 0, 670, 100)); // shorter than its rows
    pane->view()->layoutSubtreeIfNeeded();

    pane->viewWillAppear();
    EXPECT_EQ(pane->bindings, 1);
    EXPECT_EQ(pane->checkbox->model(), pane->settings);
    EXPECT_EQ(pane->checkbox->state(), plat::ui::ControlState::On);

    // The stored value changes while the pane is away; the next appearance shows it, from the top.
    pane->settings->showSidebar = false;
    // Scrolled away from the top so the next viewWillAppear can be seen resetting the origin.
    pane->scrollView()->contentView()->scrollToPoint({0, 60});
    pane->viewDidAppear();
    pane->viewWillAppear();
    EXPECT_EQ(pane->bindings, 2);
    EXPECT_EQ(pane->checkbox->state(), plat::ui::ControlState::Off);
    EXPECT_EQ(pane->scrollView()->contentView()->bounds().origin, (plat::Point{0, 0}));

    // A key the model lacks leaves the control unbound (and is logged), never a crash.
    auto stray = WFCheckbox::checkboxWithTitle("Stray");
    // Overrides bindControls to bind a key that Settings never registered.
    struct StrayPane : ThreeRowPane {
        std::shared_ptr<WFCheckbox> target;
        void bindControls() override { bindControl(*target, settings, "noSuchSetting"); }
    };
    auto strayPane = WFPreferencesViewController::make<StrayPane>(store);
    // Assigned after make, which is early enough because binding only happens at viewWillAppear.
    strayPane->target = stray;
    strayPane->viewWillAppear();
    // The failed binding leaves the checkbox without a model.
    EXPECT_EQ(stray->model(), nullptr);
}

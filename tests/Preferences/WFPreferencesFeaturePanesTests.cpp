/*
 * Tests the rules, panel, sidebar and search preferences panes. Each pane is made over a fresh
 * WFPreferencesManager store and shown through viewWillAppear; when clicks, typing or menus are
 * needed, it is placed in a borderless window and laid out. The rules tests connect three things:
 * the pane, the workspace's shared rules manager, and a sidebar listing the first screen's spaces.
 * After each change the world advances one second so that the space groups regroup before the
 * listing is read. The other tests check that each control writes its own key in the store, that
 * reopened panes read the stored values back, and the frames of the pane rows and checkboxes.
 */
#include "Input/WFShortcut.h"
#include "Input/WFShortcutView.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Interface/WFStackView.h"
#include "Interface/WFTableView.h"
#include "Interface/WFView.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/StandardImages.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesPanelViewController.h"
#include "Preferences/WFPreferencesRulesViewController.h"
#include "Preferences/WFPreferencesSearchViewController.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesSidebarViewController.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/SidebarWorld.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Support/GroupDescriptions.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::Rect;
using plat::Value;
using plat::ui::Event;

// The four panes over a fresh settings store, on the two-display desktop of the
// sidebar tests with Safari ("Start Page", "Release Notes") and Mail ("Inbox")
// on the first space, Spotlight (an accessory application) and a background-only
// helper.
class FeaturePanes : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        // Alerts that panes raise go to the simulated desktop's recorder. The tests both queue
        // answers to it and read what it showed.
        world.context().setService<plat::ui::AlertPresenter>(desktop().alerts());
        safari = launch("Safari");
        // The windows open on the desktop space, so they fall into the Desktop 1 group that
        // listed() reads.
        desktop().openWindow(safari, {.title = "Start Page", .space = kDesktopSpace});
        desktop().openWindow(safari, {.title = "Release Notes", .space = kDesktopSpace});
        mail = launch("Mail");
        desktop().openWindow(mail, {.title = "Inbox", .space = kDesktopSpace});
        // An accessory application and one whose activation policy is Prohibited, so the add menu
        // can be shown to include the first and leave out the second.
        launch("Spotlight", plat::sim::ActivationPolicy::Accessory);
        launch("Helper", plat::sim::ActivationPolicy::Prohibited);
        workspace = WFSWorkspace::sharedWorkspace();
        // Grouping by space is the value the rules pane's grouping options must show as selected
        // when the pane opens.
        workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        world.runUntilIdle();
        world.advance(1); // the space groups regroup half a second after the last change
        // Rules start empty, so each test's table and listing depend only on the rules that test
        // adds.
        rules()->setRules({});
    }

    plat::ax::Pid launch(const std::string& name,
                         plat::sim::ActivationPolicy policy = plat::sim::ActivationPolicy::Regular)
    {
        // The icon identifier is the same string as the bundle identifier, so each launched
        // application has an icon for the add menu to show at 16 points.
        return desktop().launch({.bundleIdentifier = "com.example." + name,
                                 .localizedName = name,
                                 .activationPolicy = policy,
                                 .icon = "com.example." + name});
    }
    std::shared_ptr<WFSWorkspaceRulesManager> rules() { return workspace->rulesManager(); }
    // Finds the workspace's process item by its application name. A missing name throws, because a
    // reference return has no empty value to give.
    WFSProcessItem& process(const std::string& name)
    {
        for (const auto& each : workspace->processes())
            if (each->applicationName() == name)
                return *each;
        throw std::runtime_error("no process " + name);
    }

    template <class Pane> std::shared_ptr<Pane> shownPane()
    {
        // Makes the pane over the fixture's store. viewWillAppear then brings the controls to the
        // stored values; the tests below call it again to reload a pane.
        auto pane = WFPreferencesViewController::make<Pane>(store);
        pane->viewWillAppear();
        return pane;
    }
    // The pane in a window of the preferences' pane area, laid out, so that
    // clicks reach its controls and its menus open.
    std::shared_ptr<plat::ui::Window> windowFor(WFPreferencesViewController& pane)
    {
        // 670 points wide: the layout tests below compare row widths against this width.
        auto window = std::make_shared<plat::ui::Window>(Rect(100, 100, 670, 620), plat::ui::WindowStyleBorderless);
        window->setContentView(pane.view());
        window->orderFront();
        // Laying out now gives the controls their final frames before any click is aimed at them.
        window->contentView()->layoutSubtreeIfNeeded();
        return window;
    }
    // A point of `view` in its window's coordinates.
    static plat::Point inWindow(plat::ui::View& view, plat::Point point) { return view.convertPointToView(point, nullptr); }

    // The user double-clicks the pattern cell of `row`, types `text` over it and presses Return.
    void editPattern(plat::ui::Window& window, WFPreferencesRulesViewController& pane, int row, const std::string& text)
    {
        auto label = patternLabel(pane, row);
        ASSERT_NE(label, nullptr);
        // A mouse down with click count 2 at a point five points into the label starts editing it.
        window.sendEvent(Event::mouseDown(inWindow(*label, {5, 5}), 2));
        ASSERT_TRUE(label->isEditing());
        // An empty text is entered as a Delete key that clears the field. Any other text arrives
        // as one key event carrying the characters, with no key code.
        if (text.empty())
            window.sendEvent(Event::keyDown(plat::ui::KeyCode::Delete));
        else
            window.sendEvent(Event::keyDown(plat::ui::KeyCode::None, text));
        // Return ends the editing, which hands the new text to the pane. The pane either stores
        // the text or refuses it with an alert.
        window.sendEvent(Event::keyDown(plat::ui::KeyCode::Return));
    }
    static std::shared_ptr<WFLabel> patternLabel(WFPreferencesRulesViewController& pane, int row)
    {
        // Column 1 of the rules table holds the title pattern. The cast yields null when that cell
        // is no label.
        return std::dynamic_pointer_cast<WFLabel>(pane.workspaceRulesTable()->viewAtColumn(1, row));
    }
    static std::vector<std::string> tableRows(WFPreferencesRulesViewController& pane)
    {
        std::vector<std::string> rows;
        const auto& table = *pane.workspaceRulesTable();
        // Each row becomes "name | pattern (placeholder)", with ? for a cell that is no label. An
        // empty pattern therefore shows as two spaces before the parenthesised placeholder.
        for (int row = 0; row < table.numberOfRows(); ++row) {
            auto name = std::dynamic_pointer_cast<WFLabel>(table.viewAtColumn(0, row));
            auto pattern = std::dynamic_pointer_cast<WFLabel>(table.viewAtColumn(1, row));
            rows.push_back((name ? name->stringValue() : "?") + " | " +
                           (pattern ? pattern->stringValue() + " (" + pattern->placeholderString() + ")" : "?"));
        }
        return rows;
    }

    // A sidebar listing the first screen's spaces.
    std::shared_ptr<WFSidebarWindowController> listingSidebar()
    {
        auto sidebar = shownSidebar();
        // Space groups for all spaces on screen 0, with the items displayed in a separate group.
        // The one-second advance that follows lets the regrouping settle before anything is read.
        sidebar->outlineController()->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen(0),
                                              std::string(WFItemDisplayInSeparateGroup));
        world.advance(1);
        return sidebar;
    }
    // The sidebar's group of the first desktop.
    static std::string listed(WFSidebarWindowController& sidebar)
    {
        // Returns the first group line that starts with "Desktop 1:". When none does, it returns a
        // marker string, so the comparison fails with a readable value.
        for (const auto& line : describeGroups(sidebar.outlineController()->dataSource()->groups()))
            if (line.rfind("Desktop 1:", 0) == 0)
                return line;
        return "(no Desktop 1)";
    }

    std::shared_ptr<WFPreferencesManager> store = std::make_shared<WFPreferencesManager>();
    std::shared_ptr<WFSWorkspace> workspace;
    plat::ax::Pid safari = 0, mail = 0;
};

// MARK: - Rules

TEST_F(FeaturePanes, TheNumberOfGroupsSliderIsEnabledOnlyWhileGroupingManually)
{
    auto pane = shownPane<WFPreferencesRulesViewController>();
    auto& slider = *pane->numberOfGroupsSlider();
    auto& grouping = *pane->groupingOptions();
    // The grouping set in SetUp shows as selected, and with it the slider starts disabled.
    EXPECT_EQ(grouping.currentValue(), Value(WFWorkspaceGroupingBySpace));
    EXPECT_FALSE(slider.isEnabled());

    // The click writes the store at once, and the slider's enabled state follows without reopening
    // the pane.
    grouping.radioButtons().at(2)->performClick(); // "Manually"
    EXPECT_EQ(store->workspaceGrouping(), WFWorkspaceGroupingCustom);
    EXPECT_TRUE(slider.isEnabled()) << "at once, without reopening the pane";
    pane->viewWillAppear();
    EXPECT_TRUE(slider.isEnabled()) << "reopening keeps it";
    grouping.radioButtons().at(1)->performClick(); // "In One Group"
    EXPECT_FALSE(slider.isEnabled());

    // A change of the setting made elsewhere is followed too; other settings are not.
    store->setWorkspaceGrouping(WFWorkspaceGroupingCustom);
    // The grouping was changed straight in the store, not through the pane, and the slider still
    // follows.
    EXPECT_TRUE(slider.isEnabled());
    // Disabled by hand: a later change to the number of groups leaves the slider as it is, so the
    // pane does not react to that setting.
    slider.setEnabled(false);
    store->setWorkspaceNumberOfGroups(4);
    EXPECT_FALSE(slider.isEnabled());

    // The slider's ticks are the numbers of groups.
    EXPECT_EQ(slider.slider()->numberOfTickMarks(), 9);
    // Nine ticks labelled 1 to 9, so tick index i stands for i + 1 groups.
    EXPECT_EQ(slider.tickMarkLabels().at(0)->stringValue(), "1");
    EXPECT_EQ(slider.tickMarkLabels().at(4)->stringValue(), "5");
    EXPECT_EQ(slider.tickMarkLabels().at(8)->stringValue(), "9");
    // As in a drag, the value is set and then valueUpdated is called, which stores 7 as the number
    // of groups.
    slider.setCurrentValue(Value(7.0));
    slider.valueUpdated();
    EXPECT_EQ(store->workspaceNumberOfGroups(), 7);
    // The default is read first, so one click must flip the stored flag whatever the default is.
    const bool shown = store->workspaceShowApplicationsWithNoWindows();
    pane->showApplicationsWithNoWindowsCheckbox()->performClick();
    EXPECT_EQ(store->workspaceShowApplicationsWithNoWindows(), !shown);
}

TEST_F(FeaturePanes, TheAddMenuListsTheApplicationsAndChoosingOneHidesItsWindowsFromTheSidebar)
{
    auto sidebar = listingSidebar();
    EXPECT_EQ(listed(*sidebar), "Desktop 1: Inbox, Release Notes, Start Page");
    auto pane = shownPane<WFPreferencesRulesViewController>();
    auto window = windowFor(*pane);

    std::vector<std::string> titles;
    std::vector<plat::Size> imageSizes;
    Rect menuFrame;
    // While the add menu is open, records the menu window's frame and each item's title and image
    // size. No item may carry a key equivalent.
    desktop().menus()->setWhileOpen([&](plat::ui::Menu& menu, plat::ui::Window& menuWindow) {
        menuFrame = menuWindow.frame();
        for (const auto& item : menu.items()) {
            titles.push_back(item->title());
            imageSizes.push_back(item->image() ? item->image()->size() : plat::Size{});
            EXPECT_EQ(item->keyEquivalent(), "");
        }
    });
    // The choice is queued before the click that opens the menu, so the menu answers as soon as it
    // is shown.
    desktop().menus()->answerNextClick({"Safari"});
    desktop().menus()->click([&] { pane->addWorkspaceRuleButton()->performClick(); });
    // Clears the hook so that later menus are not recorded.
    desktop().menus()->setWhileOpen(nullptr);

    // Regular and accessory applications by name, each with its icon at 16 points (the program, which
    // has none here, with the generic application icon); the background-only helper, which the model
    // follows too, is left out.
    EXPECT_EQ(process("Helper").activationPolicy(), plat::ui::ApplicationActivationPolicy::Prohibited);
    // The four applications are listed in alphabetical order, not in launch order, and the
    // prohibited helper is missing.
    EXPECT_THAT(titles, ElementsAre("Mail", "Safari", "Spotlight", "Wayfold"));
    EXPECT_THAT(imageSizes, ElementsAre(plat::Size{16, 16}, plat::Size{16, 16}, plat::Size{16, 16}, plat::Size{16, 16}));
    // The menu opens from the add button's lower left corner.
    const Rect button = pane->addWorkspaceRuleButton()->frame();
    // The button's corner at (minX, maxY) is converted from the rules view through the window into
    // screen coordinates. The menu window's left and top edges must meet that point.
    const plat::Point corner =
        window->convertPointToScreen(pane->workspaceRulesView()->convertPointToView({button.minX(), button.maxY()}, nullptr));
    EXPECT_EQ(menuFrame.minX(), corner.x);
    EXPECT_EQ(menuFrame.maxY(), corner.y);

    // The rule has no pattern: all of Safari's windows leave the lists.
    ASSERT_EQ(rules()->rules().size(), 1u);
    EXPECT_EQ(rules()->rules()[0].applicationName, "Safari");
    EXPECT_EQ(rules()->rules()[0].titlePattern, std::nullopt);
    EXPECT_THAT(tableRows(*pane), ElementsAre("Safari |  (All)"));
    // One second for the space groups to regroup before the sidebar is read.
    world.advance(1);
    EXPECT_EQ(listed(*sidebar), "Desktop 1: Inbox");
}

TEST_F(FeaturePanes, AnEditedTitlePatternHidesOnlyTheMatchingWindows)
{
    auto sidebar = listingSidebar();
    auto pane = shownPane<WFPreferencesRulesViewController>();
    auto window = windowFor(*pane);
    // The rule is added as the outline's item menu adds it, before any editing.
    rules()->addExcludeRuleForApplicationOfProcess(process("Safari"));

    // Only Release Notes leaves the listing although its title starts with a capital, so ^release
    // matches titles without regard to case.
    editPattern(*window, *pane, 0, "^release");
    EXPECT_EQ(rules()->rules().at(0).titlePattern, "^release");
    EXPECT_THAT(tableRows(*pane), ElementsAre("Safari | ^release (All)"));
    world.advance(1);
    EXPECT_EQ(listed(*sidebar), "Desktop 1: Inbox, Start Page");

    // Cleared, the cell shows "All" again and the whole application is hidden once more.
    editPattern(*window, *pane, 0, "");
    // Clearing stores an empty string rather than no pattern, and an empty pattern hides every
    // window of the application, as an absent one does.
    EXPECT_EQ(rules()->rules().at(0).titlePattern, "");
    EXPECT_THAT(tableRows(*pane), ElementsAre("Safari |  (All)"));
    world.advance(1);
    EXPECT_EQ(listed(*sidebar), "Desktop 1: Inbox");
}

TEST_F(FeaturePanes, APatternThatIsNoValidExpressionIsRefusedWithAnAlertAndNeverStored)
{
    auto sidebar = listingSidebar();
    auto pane = shownPane<WFPreferencesRulesViewController>();
    auto window = windowFor(*pane);
    rules()->addExcludeRuleForApplicationOfProcess(process("Safari"));
    // A valid pattern is stored first, so each refused pattern can be shown to leave it untouched.
    editPattern(*window, *pane, 0, "notes$");
    world.advance(1);
    ASSERT_EQ(listed(*sidebar), "Desktop 1: Inbox, Start Page");

    // An unclosed group, an unclosed bracket, and a quantifier with nothing before it.
    for (const std::string invalid : {"(release", "notes[", "*"}) {
        // Each alert needs its OK answer queued before the edit that raises it.
        desktop().alerts()->clickNext("OK");
        editPattern(*window, *pane, 0, invalid);
        EXPECT_EQ(rules()->rules().at(0).titlePattern, "notes$") << invalid;
        EXPECT_EQ(patternLabel(*pane, 0)->stringValue(), "notes$") << "the cell shows the stored pattern again";
        ASSERT_FALSE(desktop().alerts()->shownAlerts().empty());
        const auto& alert = desktop().alerts()->shownAlerts().back();
        // The message puts the refused text between curly quotes.
        EXPECT_EQ(alert.messageText, "\u201C" + invalid + "\u201D is not a valid pattern.");
        EXPECT_THAT(alert.buttons, ElementsAre("OK"));
    }
    // One alert for each refused pattern.
    EXPECT_EQ(desktop().alerts()->shownAlerts().size(), 3u);
    world.advance(1);
    EXPECT_EQ(listed(*sidebar), "Desktop 1: Inbox, Start Page");
}

TEST_F(FeaturePanes, TheTableFollowsRulesChangedElsewhereInApplicationNameOrder)
{
    auto pane = shownPane<WFPreferencesRulesViewController>();
    auto window = windowFor(*pane);
    // As the outline's item menu does it, in this order.
    rules()->addExcludeRuleForApplicationOfProcess(process("Safari"));
    rules()->addExcludeRuleForApplicationOfProcess(process("Mail"));
    // Index 1 in the store is the second application's rule, because the store keeps the order of
    // adding, while the table lists rules by application name.
    rules()->setTitlePattern("draft", rules()->rules().at(1));
    EXPECT_THAT(tableRows(*pane), ElementsAre("Mail | draft (All)", "Safari |  (All)"));
    // ruleAtIndex follows the table's order, not the store's, and gives nullopt for any index
    // outside 0 to the row count minus 1.
    ASSERT_TRUE(pane->ruleAtIndex(1));
    EXPECT_EQ(pane->ruleAtIndex(1)->applicationName, "Safari");
    for (long outside : {-1L, 2L})
        EXPECT_EQ(pane->ruleAtIndex(outside), std::nullopt) << outside;

    // Remove: nothing without a selection; the selected row's rule, by its place in the table.
    pane->removeWorkspaceRuleButton()->performClick();
    EXPECT_EQ(rules()->rules().size(), 2u);
    // Row 1 in the table's order is the rule added first, so that rule is the one removed.
    pane->workspaceRulesTable()->selectRow(1);
    pane->removeWorkspaceRuleButton()->performClick();
    ASSERT_EQ(rules()->rules().size(), 1u);
    EXPECT_EQ(rules()->rules()[0].applicationName, "Mail");
    EXPECT_THAT(tableRows(*pane), ElementsAre("Mail | draft (All)"));

    // A menu item that stands for no application adds nothing.
    plat::ui::MenuItem stray("Safari");
    pane->addWorkspaceRule(stray);
    stray.setRepresentedObject(std::string("Safari"));
    pane->addWorkspaceRule(stray);
    EXPECT_EQ(rules()->rules().size(), 1u);
    // A label that carries no rule changes nothing when its editing ends.
    auto label = WFLabel::editableLabelWithString("x");
    pane->controlTextDidEndEditing(*label);
    EXPECT_EQ(rules()->rules()[0].titlePattern, "draft");
}

TEST_F(FeaturePanes, TheRulesViewHoldsTheTableAndTheTwoButtons)
{
    auto pane = shownPane<WFPreferencesRulesViewController>();
    windowFor(*pane);
    const auto& view = *pane->workspaceRulesView();
    // 400 by 130, placed at the section view's controls column.
    EXPECT_EQ(view.frame().size, (plat::Size{400, 130}));
    EXPECT_EQ(view.frame().minX(), WFPreferencesSectionView::kControlsX);
    // The buttons overlap by one point: add spans x 0 to 24 and remove spans 23 to 47. Both fill
    // the last 20 of the view's 130 points.
    EXPECT_EQ(pane->addWorkspaceRuleButton()->frame(), Rect(0, 110, 24, 20));
    EXPECT_EQ(pane->removeWorkspaceRuleButton()->frame(), Rect(23, 110, 24, 20));
    EXPECT_EQ(pane->addWorkspaceRuleButton()->title(), "Add");
    EXPECT_EQ(pane->removeWorkspaceRuleButton()->title(), "Remove");
    // The add button uses the named add template image. The remove button only has to have some
    // image.
    EXPECT_EQ(pane->addWorkspaceRuleButton()->cell()->image(),
              plat::ui::NamedImages::imageNamed(plat::ui::kImageNameAddTemplate));
    EXPECT_NE(pane->removeWorkspaceRuleButton()->cell()->image(), nullptr);

    const auto& table = *pane->workspaceRulesTable();
    ASSERT_EQ(table.tableColumns().size(), 2u);
    EXPECT_EQ(table.tableColumns()[0]->identifier(), "WFTableViewColumnApplicationName");
    // Both column titles start with a space.
    EXPECT_EQ(table.tableColumns()[0]->title(), " App");
    EXPECT_EQ(table.tableColumns()[0]->width(), 140);
    EXPECT_EQ(table.tableColumns()[1]->identifier(), "WFTableViewColumnTitlePattern");
    EXPECT_EQ(table.tableColumns()[1]->title(), " Window Title Pattern");
    EXPECT_EQ(table.intercellSpacing(), (plat::Size{10, 2}));
    ASSERT_NE(table.headerView(), nullptr);
    // The column titles above the rows.
    EXPECT_EQ(table.headerView()->frame(), Rect(0, 0, 400, plat::ui::TableHeaderView::kHeight));
    // The table's container spans y 24 to 111, which ends one point into the buttons that start at
    // 110.
    EXPECT_EQ(table.superview()->frame(), Rect(0, 24, 400, 111 - 24));

    // The help text ends with a link to the pattern syntax, shown as its address.
    const auto rows = pane->stackView()->views();
    // The last stacked row holds the help text.
    auto row = std::dynamic_pointer_cast<WFPreferencesSectionView>(rows.back());
    ASSERT_NE(row, nullptr);
    const auto details = row->detailsLabel()->attributedStringValue();
    const std::string url = WFPreferencesRulesViewController::kPatternSyntaxHelpUrl;
    const auto at = details.string().find(url);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(details.string().substr(at), url + ".");
    // The link attribute is looked up at a UTF-16 offset, so the byte offset that find gives is
    // turned into one by measuring the text before the address.
    EXPECT_EQ(details.attributesAt(plat::text::utf16Length(details.string().substr(0, at))).link, url);
    // The text before the address carries no link.
    EXPECT_EQ(details.attributesAt(0).link, std::nullopt);
}

TEST_F(FeaturePanes, ThePreferencesWindowShowsTheRulesPaneOnRequestAndStaysBehindItsAlert)
{
    auto controller = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
    controller->showPreferences();
    rules()->addExcludeRuleForApplicationOfProcess(process("Safari"));
    // The pane is shown after the rule exists, and the table must still list it.
    controller->showPreferencesView(controller->rulesPreferencesViewController());
    controller->window()->contentView()->layoutSubtreeIfNeeded();
    auto pane = std::dynamic_pointer_cast<WFPreferencesRulesViewController>(controller->currentPreferencesViewController());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->title(), "Rules");
    EXPECT_THAT(tableRows(*pane), ElementsAre("Safari |  (All)"));

    // The alert over a refused pattern leaves the window on screen (it hides when another window becomes main).
    bool visibleWhileAlerting = false;
    // Records whether the preferences window is visible while the alert is open.
    desktop().alerts()->setWhileOpen([&](plat::ui::Alert&, plat::ui::Window&) {
        visibleWhileAlerting = controller->window()->isVisible();
    });
    desktop().alerts()->clickNext("OK");
    // "(" is an unclosed group, so the pattern is refused and the alert appears.
    editPattern(*controller->window(), *pane, 0, "(");
    EXPECT_EQ(desktop().alerts()->shownAlerts().size(), 1u);
    EXPECT_TRUE(visibleWhileAlerting);
    EXPECT_TRUE(controller->window()->isVisible());
    controller->window()->close();
}

TEST(TitlePatterns, AreValidWhenTheyCompileAsExpressions)
{
    const struct {
        const char* pattern;
        bool valid;
    } cases[] = {{"abc", true}, {"^abc$", true}, {"caf\u00E9", true}, {"a|b", true}, {"\\(", true},
                 {"(abc", false}, {"abc)", false}, {"[a", false}, {"*", false}, {"a{2", false}};
    for (const auto& each : cases) {
        std::string reason;
        // A valid pattern leaves the reason empty, and an invalid one must fill it. An escaped
        // parenthesis and a non-ASCII letter count as valid.
        EXPECT_EQ(WFSWorkspaceRulesManager::isValidTitlePattern(each.pattern, &reason), each.valid) << each.pattern;
        EXPECT_EQ(reason.empty(), each.valid) << each.pattern;
    }
}

// MARK: - Panel, Sidebar and Search

TEST_F(FeaturePanes, EachControlWritesItsSetting)
{
    auto panel = shownPane<WFPreferencesPanelViewController>();
    auto sidebar = shownPane<WFPreferencesSidebarViewController>();
    auto search = shownPane<WFPreferencesSearchViewController>();
    // Sets a slider's value and then calls valueUpdated, as the slider test above does.
    auto slide = [](WFSlider& slider, double value) {
        slider.setCurrentValue(Value(value));
        slider.valueUpdated();
    };
    struct Case {
        std::string key;
        std::function<void()> userChange;
        Value stored;
    };
    // Each case makes one change through a control and names the store key it must write. A
    // checkbox case expects the opposite of a default-constructed manager's value, so it holds
    // whatever the defaults are.
    const std::vector<Case> cases = {
        {"panelDisplayMode", [&] { panel->panelDisplayModeOptions()->radioButtons().at(2)->performClick(); },
         Value(WFDisplayModeActiveScreen)},
        {"panelWidth", [&] { slide(*panel->panelWidthSlider(), 6); }, Value(6)},
        {"panelUpdatesSelectionOnMouseMove",
         [&] { panel->panelUpdatesSelectionOnMouseMoveCheckbox()->performClick(); }, Value(false)},
        {"panelChangeSelectionOnScrollEnabled",
         [&] { panel->panelChangeSelectionOnScrollEnabledCheckbox()->performClick(); }, Value(false)},
        {"sidebarSpacesOption", [&] { sidebar->spacesOptionOptions()->radioButtons().at(4)->performClick(); },
         Value(WFSpacesOptionVisibleOnScreen)},
        {"sidebarDisplayMode", [&] { sidebar->sidebarDisplayModeOptions()->radioButtons().at(2)->performClick(); },
         Value(WFDisplayModeNone)},
        {"workspaceConstrainWindowFrames", [&] { sidebar->sidebarConstrainWindowFrames()->performClick(); },
         Value(!WFPreferencesManager().workspaceConstrainWindowFrames())},
        {"sidebarHorizontalAlignment",
         [&] { sidebar->sidebarHorizontalPositionOptions()->radioButtons().at(0)->performClick(); },
         Value(WFWindowHorizontalAlignmentLeft)},
        {"sidebarVerticalAlignment",
         [&] { sidebar->sidebarVerticalPositionOptions()->radioButtons().at(2)->performClick(); },
         Value(WFWindowVerticalAlignmentBottom)},
        {"sidebarInactiveWidth", [&] { sidebar->sidebarInactiveWidthOptions()->radioButtons().at(3)->performClick(); },
         Value(5)},
        {"sidebarWidth", [&] { slide(*sidebar->sidebarWidthSlider(), 4); }, Value(4)},
        {"inputCommandModeShortcutActive", [&] { search->searchModeShortcutsActiveCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputCommandModeShortcutActive())},
        {"inputSearchFunctionKeyShortcutsEnabled",
         [&] { search->functionKeyShortcutsEnabledCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchFunctionKeyShortcutsEnabled())},
        {"inputSearchEscapeKeyShortcutsEnabled", [&] { search->escapeKeyShortcutsEnabledCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchEscapeKeyShortcutsEnabled())},
        {"inputSearchLeftCommandKeyShortcutsEnabled",
         [&] { search->leftCommandKeyShortcutsEnabledCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchLeftCommandKeyShortcutsEnabled())},
        {"inputSearchRightCommandKeyShortcutsEnabled",
         [&] { search->rightCommandKeyShortcutsEnabledCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchRightCommandKeyShortcutsEnabled())},
        {"inputSearchLeftOptionKeyShortcutsEnabled",
         [&] { search->leftOptionKeyShortcutsEnabledCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchLeftOptionKeyShortcutsEnabled())},
        {"inputSearchRightOptionKeyShortcutsEnabled",
         [&] { search->rightOptionKeyShortcutsEnabledCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchRightOptionKeyShortcutsEnabled())},
        {"searchShortcutMaxLength", [&] { slide(*search->shortcutMaxLengthSlider(), 0); }, Value(0)},
        {"inputSearchMismatchesAllowed", [&] { search->mismatchesAllowedCheckbox()->performClick(); },
         Value(!WFPreferencesManager().inputSearchMismatchesAllowed())},
    };
    // The cases run in order on the same store, and each key is checked right after its own
    // change.
    for (const auto& each : cases) {
        each.userChange();
        EXPECT_EQ(store->valueForKey(each.key), each.stored) << each.key;
    }

    // Opened again, the panes show what is stored: "Keep Expanded" among the collapsed widths.
    auto reopened = shownPane<WFPreferencesSidebarViewController>();
    // Radio index 3 stored 5 for the collapsed width. The reopened pane selects the button titled
    // Keep Expanded for that value.
    EXPECT_EQ(reopened->sidebarInactiveWidthOptions()->enabledButton()->title(), "Keep Expanded");
    EXPECT_EQ(reopened->spacesOptionOptions()->currentValue(), Value(WFSpacesOptionVisibleOnScreen));
    auto reopenedPanel = shownPane<WFPreferencesPanelViewController>();
    // The width stored from the slider as 6 reads back as a float value.
    EXPECT_EQ(reopenedPanel->panelWidthSlider()->currentValue(), Value(6.0f));
    EXPECT_EQ(reopenedPanel->panelDisplayModeOptions()->currentValue(), Value(WFDisplayModeActiveScreen));
}

TEST_F(FeaturePanes, TheRecorderShowsAndSetsTheFastSearchShortcut)
{
    // The store already holds a shortcut before anything is recorded.
    const auto stored = store->inputCommandModeShortcut();
    ASSERT_NE(stored, nullptr) << "Control-Space by default";
    auto pane = shownPane<WFPreferencesSearchViewController>();
    auto& recorder = *pane->searchModeShortcutView();
    ASSERT_NE(recorder.shortcutValue(), nullptr);
    EXPECT_TRUE(recorder.shortcutValue()->isEqual(*stored));
    EXPECT_EQ(recorder.intrinsicContentSize(), (plat::Size{200, 18}));
    windowFor(*pane);
    const Rect box = pane->searchModeShortcutsActiveCheckbox()->frame();
    // Placed in a window so the frames are final. The recorder is centred vertically on the
    // checkbox beside it.
    EXPECT_DOUBLE_EQ(recorder.frame().midY(), box.midY()) << "the recorder's middle is the checkbox's";

    // Cleared: no Fast Search shortcut any more, and the box beside it keeps its flag.
    const bool active = store->inputCommandModeShortcutActive();
    // Setting null on the recorder writes null to the store at once.
    recorder.setShortcutValue(nullptr);
    EXPECT_EQ(store->inputCommandModeShortcut(), nullptr);
    // After a reload, the recorder shows no shortcut, and the checkbox shows the active flag that
    // was read before clearing.
    pane->viewWillAppear();
    EXPECT_EQ(recorder.shortcutValue(), nullptr);
    EXPECT_EQ(pane->searchModeShortcutsActiveCheckbox()->state(),
              active ? plat::ui::ControlState::On : plat::ui::ControlState::Off);

    // Recorded: stored as it is.
    auto optionSpace = WFShortcut::shortcutWithKeyCode(plat::ev::Key::Space, plat::ev::Flag::Option);
    // Compared with isEqual, so an equal shortcut in the store passes even if it is another
    // object.
    recorder.setShortcutValue(optionSpace);
    ASSERT_NE(store->inputCommandModeShortcut(), nullptr);
    EXPECT_TRUE(store->inputCommandModeShortcut()->isEqual(*optionSpace));
}

TEST_F(FeaturePanes, TheKeyCommandRowsAndModifierBoxesLineUp)
{
    auto panel = shownPane<WFPreferencesPanelViewController>();
    windowFor(*panel);
    const auto rows = panel->stackView()->views();
    // Six stacked rows, of which rows 4 and 5 are the key-command groups checked below.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3]->frame().minY() - rows[2]->frame().maxY(), 12) << "the two checkboxes stand together";
    std::vector<std::string> titles;
    // Rows 4 and 5 each hold section views, one for each key command, and their titles are
    // collected across both rows.
    for (std::size_t group = 4; group < 6; ++group) {
        EXPECT_EQ(rows[group]->frame().width(), 670);
        // Measured at its width: as high as its rows, however their help texts wrap.
        EXPECT_EQ(rows[group]->frame().height(), rows[group]->subviews().back()->frame().maxY());
        for (const auto& view : rows[group]->subviews()) {
            auto row = std::dynamic_pointer_cast<WFPreferencesSectionView>(view);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->frame().width(), 670) << "each reference row as wide as the pane";
            titles.push_back(*row->title());
            // Titles end at x 156. The controls view starts at 164 and is 474 wide, so it ends at
            // 638, inside the 670-point row.
            EXPECT_EQ(row->titleLabel()->frame().maxX(), 156);
            const auto& keys = row->controlsView();
            EXPECT_EQ(keys->frame(), Rect(164, 0, 474, keys->frame().height())) << *row->title();
            ASSERT_EQ(keys->subviews().size(), 2u);
            // 237 is half of the 474-point controls width.
            EXPECT_EQ(keys->subviews()[1]->frame().minX(), 237) << "the Option keys in the second half";
        }
    }
    EXPECT_THAT(titles, ElementsAre("Close window:", "Quit app:", "Minimize window:", "Hide app windows:",
                                    "Switch to Fast Search:", "Show Preferences:"));

    auto search = shownPane<WFPreferencesSearchViewController>();
    windowFor(*search);
    // Function, left Command and left Option form the left column; Escape, right Command and right
    // Option form the right. Each column shares one x and one width.
    const auto leftColumn = {search->functionKeyShortcutsEnabledCheckbox(), search->leftCommandKeyShortcutsEnabledCheckbox(),
                             search->leftOptionKeyShortcutsEnabledCheckbox()};
    const auto rightColumn = {search->escapeKeyShortcutsEnabledCheckbox(),
                              search->rightCommandKeyShortcutsEnabledCheckbox(),
                              search->rightOptionKeyShortcutsEnabledCheckbox()};
    for (const auto& column : {leftColumn, rightColumn}) {
        const Rect first = (*column.begin())->frame();
        for (const auto& box : column) {
            EXPECT_EQ(box->frame().minX(), first.minX()) << box->title();
            EXPECT_EQ(box->frame().width(), first.width()) << box->title();
        }
    }
    // The right column starts at x 237 in its own superview, the same number as the panel rows'
    // second key controls.
    EXPECT_EQ(search->escapeKeyShortcutsEnabledCheckbox()->frame().minX(), 237);
}

} // namespace
} // namespace wftest

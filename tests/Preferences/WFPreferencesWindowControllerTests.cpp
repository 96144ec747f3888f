/*
 * Drives the preferences window controller through its public calls and simulated events, checking
 * the window's chrome, the sidebar list of panes, which pane is shown, and when the window is
 * centred, hidden or closed. Each test gets a fresh controller over the fixture's preferences
 * manager. Helpers read the window, lay out its content, map list rows to panes and click rows
 * through the window's event path, so selection follows the same route as a user's click. kRows
 * holds the expected list order and kIdentifiers the panes' view identifiers. The controller
 * switches one window between a welcome screen and the preferences layout, and several tests check
 * state across that switch.
 */
#include "Interface/WFLabel.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFSourceListView.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesViewController.h"
#include "Preferences/WFPreferencesWindowController.h"

#include "PreferencesWindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using plat::Point;
using plat::Rect;
using plat::ui::Application;
using plat::ui::Event;
using plat::ui::Window;

namespace {

class WFPreferencesWindowControllerTests : public PreferencesWindowTest {
protected:
    void SetUp() override
    {
        PreferencesWindowTest::SetUp();
        // store, screen, finder and world come from the base fixture, so its SetUp has to run
        // first.
        controller = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
    }

    Window& window() { return *controller->window(); }
    void layOut() { window().contentView()->layoutSubtreeIfNeeded(); }
    WFSourceListView& list() { return *controller->sidebarView(); }
    // Reports "(none)" when no pane is current, so a failed expectation prints readable text
    // instead of dereferencing a null pane.
    std::string currentTitle() const
    {
        const auto& pane = controller->currentPreferencesViewController();
        return pane ? pane->title() : "(none)";
    }
    std::shared_ptr<WFPreferencesViewController> paneAtRow(int row)
    {
        // Panes are themselves source list items; a group row's item fails the cast and yields
        // nullptr, which is how the tests tell groups from panes.
        return std::dynamic_pointer_cast<WFPreferencesViewController>(
            list().itemAtRow(row).as<WFSourceListItem>());
    }
    // A click in the middle of a source list row.
    void clickRow(int row)
    {
        // The row's rect is in the list's coordinates; the midpoint is converted out of them, with
        // nullptr as the target, before it is sent to the window.
        const Rect rect = list().rectOfRow(row);
        const Point point = list().convertPointToView({rect.midX(), rect.midY()}, nullptr);
        // A down and an up at the same point make a click in the middle of the row.
        window().sendEvent(Event::mouseDown(point));
        window().sendEvent(Event{Event::Type::MouseUp, point, {}, 0, 0, 1});
    }

};

// The source list in order: title, and whether the row is a pane.
const std::vector<std::pair<std::string, bool>> kRows{
    {"", false},           {"Welcome", true},          {"Appearance", true}, {"Features", false}, {"General", true},
    {"Rules", true},       {"Sidebar", true},          {"Panel", true},      {"Search", true},    {"Command-Tab", true},
    {"Number Switcher", true}, {"Gestures", true},     {"", false},          {"About", true}};

// Only these six panes expect a view identifier; every other pane must have an empty one.
const std::map<std::string, std::string> kIdentifiers{
    {"Rules", "WFPreferencesViewRules"},
    {"Sidebar", "WFPreferencesViewSidebar"},
    {"Panel", "WFPreferencesViewPanel"},
    {"Search", "WFPreferencesViewSearch"},
    {"Command-Tab", "WFPreferencesViewRecentSwitcher"},
    {"Number Switcher", "WFPreferencesViewNumberSwitcher"},
};

} // namespace

TEST_F(WFPreferencesWindowControllerTests, TheWindowIsTitledFixedAndShowsItsTitleCentredInTheToolbar)
{
    // The window has a title bar and close and minimise buttons but cannot be resized.
    const unsigned style = window().styleMask();
    EXPECT_TRUE(style & plat::ui::WindowStyleTitled);
    EXPECT_TRUE(style & plat::ui::WindowStyleClosable);
    EXPECT_TRUE(style & plat::ui::WindowStyleMiniaturizable);
    EXPECT_FALSE(style & plat::ui::WindowStyleResizable);
    EXPECT_EQ(window().delegate(), controller);
    EXPECT_EQ(window().windowController(), controller);
    EXPECT_EQ(window().appearance(), plat::gfx::Appearance::Light);
    EXPECT_EQ(window().title(), "Wayfold");
    EXPECT_EQ(window().titleVisibility(), plat::ui::WindowTitleVisibility::Hidden);
    // Construction only prepares the window: it is neither centred nor visible until
    // showPreferences.
    EXPECT_TRUE(controller->needsCenterFrame());
    EXPECT_FALSE(window().isVisible());

    auto toolbar = window().toolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->identifier(), "WFPreferencesWindowToolbar");
    EXPECT_EQ(toolbar->displayMode(), plat::ui::ToolbarDisplayMode::IconOnly);
    const auto& items = toolbar->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->isFlexibleSpace());
    EXPECT_TRUE(items[2]->isFlexibleSpace());
    EXPECT_EQ(items[1]->itemIdentifier(), "WFToolbarIdentifierTitleItem");
    EXPECT_EQ(items[1]->label(), "Wayfold");
    auto label = std::dynamic_pointer_cast<WFLabel>(items[1]->view());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), "Wayfold");
    EXPECT_EQ(label->font(), plat::gfx::Font::titleBarFont());
    // The title label is 2 points taller than its text needs, and the toolbar item's minimum size
    // is exactly the label's frame.
    EXPECT_EQ(label->frame().height(), label->intrinsicContentSize().height + 2);
    EXPECT_EQ(items[1]->minSize(), label->frame().size);
    // An unknown identifier produces no item.
    EXPECT_EQ(controller->toolbarItemForItemIdentifier(*toolbar, "Other", true), nullptr);
    // Centred: the flexible spaces share the room either side alike.
    const auto frames = toolbar->itemFrames(Rect(0, 0, 840, 40));
    EXPECT_DOUBLE_EQ(frames[1].midX(), 420);

    controller->showPreferences();
    // 840 × 620 is the content area that the strip, separator and pane area share.
    EXPECT_EQ(window().contentLayoutRect().size, (plat::Size{840, 620}));
}

TEST_F(WFPreferencesWindowControllerTests, ThePreferencesListEveryPaneBesideTheSelectedOne)
{
    controller->showPreferences();
    layOut();
    const auto& screenView = controller->preferencesContainerView();
    // Only the preferences container is in the content view, so the welcome screen is not shown
    // beside it.
    ASSERT_EQ(window().contentView()->subviews(), std::vector<std::shared_ptr<plat::ui::View>>{screenView});
    EXPECT_EQ(screenView->frame(), Rect(0, 0, 840, 620));
    const auto& parts = screenView->subviews();
    ASSERT_EQ(parts.size(), 3u);
    // 169 + 1 + 670 = 840: strip, separator and details area fill the width in that order.
    EXPECT_EQ(parts[0]->frame(), Rect(0, 0, 169, 620)) << "the strip";
    EXPECT_EQ(list().frame().origin, (Point{0, 0}));
    EXPECT_EQ(list().frame().width(), 169);
    EXPECT_EQ(parts[1]->frame(), Rect(169, 0, 1, 620)) << "the separator";
    EXPECT_EQ(parts[2], controller->preferencesDetailsView());
    EXPECT_EQ(parts[2]->frame(), Rect(170, 0, 670, 620));

    // 14 rows: group rows at 0, 3 and 12, and panes everywhere else.
    ASSERT_EQ(list().numberOfRows(), static_cast<int>(kRows.size()));
    for (int row = 0; row < list().numberOfRows(); ++row) {
        const auto item = list().itemAtRow(row).as<WFSourceListItem>();
        ASSERT_TRUE(item) << row;
        EXPECT_EQ(item->title(), kRows[static_cast<std::size_t>(row)].first) << row;
        const auto pane = paneAtRow(row);
        EXPECT_EQ(pane != nullptr, kRows[static_cast<std::size_t>(row)].second) << row;
        if (!pane)
            continue;
        EXPECT_EQ(pane->preferencesManager(), store) << row;
        // Each pane's icon is the program's image named after it.
        const std::string name = pane->title() == "Command-Tab"       ? "RecentSwitcher"
                                 : pane->title() == "Number Switcher" ? "NumberSwitcher"
                                                                      : pane->title();
        // The icon's image name uses the pane's title, except that Command-Tab maps to
        // RecentSwitcher and Number Switcher to NumberSwitcher; every icon is 32 × 32.
        const auto icon = pane->icon();
        ASSERT_TRUE(icon) << row;
        EXPECT_EQ(icon, plat::ui::NamedImages::imageNamed("PreferencesIcon" + name)) << row;
        EXPECT_EQ(icon->size(), (plat::Size{32, 32})) << row;
        // The panes of the features that have an identifier carry it on their view.
        const auto identifier = kIdentifiers.find(pane->title());
        // A pane missing from kIdentifiers must have an empty identifier, both on the controller
        // and on its view.
        const std::string expected = identifier == kIdentifiers.end() ? "" : identifier->second;
        EXPECT_EQ(pane->identifier(), expected) << row;
        EXPECT_EQ(pane->view()->identifier(), expected) << row;
    }
    // Row 5 is Rules in kRows, and it is the same pane the controller hands out directly.
    EXPECT_EQ(controller->rulesPreferencesViewController(), paneAtRow(5));

    // Welcome is selected and fills the area right of the separator.
    EXPECT_EQ(list().selectedRowIndexes(), std::set<int>{1});
    EXPECT_EQ(currentTitle(), "Welcome");
    const auto& pane = controller->currentPreferencesViewController();
    EXPECT_EQ(controller->preferencesDetailsView()->subviews(),
              std::vector<std::shared_ptr<plat::ui::View>>{pane->view()});
    // The pane fills the whole 670 × 620 details area.
    EXPECT_EQ(pane->view()->frame(), Rect(0, 0, 670, 620));
}

TEST_F(WFPreferencesWindowControllerTests, ClickingAPaneShowsItAndGroupRowsChangeNothing)
{
    controller->showPreferences();
    layOut();
    // Row 4 is General.
    clickRow(4);
    EXPECT_EQ(currentTitle(), "General");
    layOut();
    const auto general = controller->currentPreferencesViewController();
    EXPECT_EQ(general->view()->frame(), Rect(0, 0, 670, 620));

    // 0, 3 and 12 are the group rows; clicking them leaves both the selection and the shown pane
    // at General.
    for (int groupRow : {0, 3, 12}) {
        clickRow(groupRow);
        EXPECT_EQ(currentTitle(), "General") << groupRow;
        EXPECT_EQ(list().selectedRowIndexes(), std::set<int>{4}) << groupRow;
    }
    // The Rules pane, as the sidebar's menu opens it: only the shown pane is in the window.
    controller->showPreferencesView(controller->rulesPreferencesViewController());
    EXPECT_EQ(currentTitle(), "Rules");
    EXPECT_EQ(list().selectedRowIndexes(), std::set<int>{5});
    EXPECT_EQ(general->view()->superview(), nullptr);
    EXPECT_EQ(controller->preferencesDetailsView()->subviews().size(), 1u);
}

TEST_F(WFPreferencesWindowControllerTests, ShowingThePreferencesAgainKeepsAnOpenPaneAndStartsAHiddenOneOnWelcome)
{
    controller->showPreferences();
    controller->showPreferencesView(controller->rulesPreferencesViewController());
    controller->showPreferences();
    EXPECT_EQ(currentTitle(), "Rules") << "an open window keeps its pane";

    // Once the window is hidden, the next showPreferences starts again on Welcome and shows the
    // window.
    window().orderOut();
    controller->showPreferences();
    EXPECT_EQ(currentTitle(), "Welcome");
    EXPECT_TRUE(window().isVisible());

    // From the welcome screen on, too: the preferences start on Welcome.
    controller->showPreferencesView(paneAtRow(13));
    controller->showWelcome([] {});
    controller->showPreferences();
    EXPECT_EQ(currentTitle(), "Welcome");
}

TEST_F(WFPreferencesWindowControllerTests, EveryAppearanceOfAPaneRunsItsWillAppear)
{
    // A pane about to appear binds its controls and scrolls back to the top;
    // the scroll position tells whether that ran.
    auto scrolledDown = [](const std::shared_ptr<WFPreferencesViewController>& pane) {
        // Scrolling down 40 points marks a pane; only a willAppear scrolls it back to the top.
        pane->scrollView()->contentView()->scrollToPoint({0, 40});
    };
    auto atTop = [](const std::shared_ptr<WFPreferencesViewController>& pane) {
        return pane->scrollView()->contentView()->bounds().origin == Point{0, 0};
    };
    controller->showPreferences();
    layOut();
    const auto welcome = paneAtRow(1);
    const auto general = paneAtRow(4);
    scrolledDown(general);
    clickRow(4); // selected in a visible window
    // Selecting a pane by click in a visible window runs its willAppear.
    EXPECT_TRUE(atTop(general));

    scrolledDown(general);
    window().orderOut();
    controller->showPreferences(); // the hidden window comes back on Welcome
    EXPECT_TRUE(atTop(welcome));
    scrolledDown(welcome);
    controller->showWindow(); // already visible: nothing appears
    EXPECT_FALSE(atTop(welcome));

    // Showing a pane directly runs its willAppear too.
    controller->showPreferencesView(general);
    EXPECT_TRUE(atTop(general));
    scrolledDown(general);
    window().orderOut();
    controller->showWindow(); // the window reappears with its pane
    EXPECT_TRUE(atTop(general));

    // Coming back from the welcome screen in an open window.
    controller->showWelcome([] {});
    scrolledDown(welcome);
    // Leaving the welcome screen for the preferences runs Welcome's willAppear.
    controller->showPreferences();
    EXPECT_TRUE(atTop(welcome));
}

TEST_F(WFPreferencesWindowControllerTests, ThePreferencesHideWhenTheProgramLeavesTheFrontTheWelcomeScreenStays)
{
    controller->showPreferences();
    // Runs pending work so that activation and main-window state settle before they are checked.
    world.runUntilIdle();
    // Preferences hide on deactivation; the welcome screen turns this off further down.
    EXPECT_TRUE(controller->hideWindowOnDeactivate());
    EXPECT_TRUE(Application::shared().isActive());
    EXPECT_EQ(Application::shared().mainWindow().get(), &window());

    // Another window of the program becomes main.
    auto other = std::make_shared<Window>(Rect(0, 0, 200, 100), plat::ui::WindowStyleTitled);
    // A different window of the program becoming key hides the preferences.
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(window().isVisible());

    // Another application comes to the front.
    controller->showPreferences();
    world.runUntilIdle();
    ASSERT_TRUE(window().isVisible());
    // Bringing finder to the front deactivates the program and hides the window.
    world.desktop().setFrontProcess(finder);
    world.runUntilIdle();
    EXPECT_FALSE(Application::shared().isActive());
    EXPECT_FALSE(window().isVisible());

    // The welcome screen waits for the user whatever comes to the front.
    controller->showWelcome([] {});
    world.runUntilIdle();
    // On the welcome screen the hide flag is off, so neither another main window nor another front
    // process hides it.
    EXPECT_FALSE(controller->hideWindowOnDeactivate());
    other->makeKeyAndOrderFront();
    world.desktop().setFrontProcess(finder);
    world.runUntilIdle();
    EXPECT_TRUE(window().isVisible());
}

TEST_F(WFPreferencesWindowControllerTests, TheFirstShowingCentresTheWindowLaterOnesKeepWhereTheUserPutIt)
{
    controller->showPreferences();
    const Rect visible = screen->visibleFrame();
    const Rect first = window().frame();
    EXPECT_FALSE(controller->needsCenterFrame());
    EXPECT_EQ(first.width(), 840);
    EXPECT_EQ(first.midX(), visible.midX());
    // The window's minY is the visible frame's minY plus two thirds of the spare height, rounded.
    // For example, with a visible frame from y 0 that is 900 high and a 680-point window, (900 −
    // 680) × 2 / 3 = 146.67, rounded to 147.
    EXPECT_EQ(first.minY(), std::round(visible.minY() + (visible.height() - first.height()) * 2 / 3));
    EXPECT_TRUE(Application::shared().isActive());

    // Any frame other than the centred one; it must survive hiding, showing again and switching to
    // the welcome screen.
    const Rect moved(40, 60, first.width(), first.height());
    window().setFrame(moved);
    window().orderOut();
    controller->showPreferences();
    EXPECT_EQ(window().frame(), moved);
    controller->showWelcome([] {});
    EXPECT_EQ(window().frame(), moved) << "both screens have the same size";
}

// The window starts without content at the origin and grows downwards from
// there: wherever another display lies, even under the one with the menu bar,
// the first showing centres the window on the menu-bar display.
TEST_F(WFPreferencesWindowControllerTests, TheFirstShowingCentresTheWindowOnTheMenuBarDisplayWhereverTheOthersLie)
{
    struct Case {
        const char* where;
        Rect other; // a 1024 × 768 display beside the 1440 × 900 one with the menu bar
    };
    for (const Case& c : {Case{"above", Rect(0, 900, 1024, 768)}, Case{"below", Rect(0, -768, 1024, 768)},
                          Case{"left", Rect(-1024, 0, 1024, 768)}, Case{"right", Rect(1440, 0, 1024, 768)}}) {
        // The menu-bar screen stays first in the list, and each case places the second display
        // differently.
        Application::shared().setScreens({screen, plat::ui::Screen::create(c.other, 0, 2)});
        // A new controller for each case, so that every showing here is a first showing.
        auto preferences = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
        preferences->showPreferences();
        const Rect frame = preferences->window()->frame();
        const Rect visible = screen->visibleFrame();
        EXPECT_EQ(preferences->window()->screen(), screen) << c.where;
        EXPECT_EQ(frame.midX(), visible.midX()) << c.where;
        EXPECT_EQ(frame.minY(), std::round(visible.minY() + (visible.height() - frame.height()) * 2 / 3)) << c.where;
        // Closes this case's window before the next case builds its own.
        preferences->window()->close();
    }
}

TEST_F(WFPreferencesWindowControllerTests, TheWelcomeScreenShowsItsTitleAboveTheAccessibilityStep)
{
    int completions = 0;
    // The counter checks that neither showing the welcome screen again nor switching to the
    // preferences calls the completion.
    controller->showWelcome([&] { ++completions; });
    layOut();
    const auto& welcome = controller->welcomeContainerView();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(window().contentView()->subviews(), std::vector<std::shared_ptr<plat::ui::View>>{welcome});
    EXPECT_EQ(welcome->frame(), Rect(0, 0, 840, 620));
    EXPECT_TRUE(window().isVisible());
    const auto views = welcome->views();
    ASSERT_EQ(views.size(), 2u);
    // The second arranged view is the accessibility step's view; the title row comes first.
    EXPECT_EQ(views[1], controller->accessibilityApiAccessViewController()->view());
    // 24 points after the title row, and 8 between any other views.
    EXPECT_EQ(welcome->customSpacingAfterView(*views[0]), 24);
    EXPECT_EQ(welcome->spacing(), 8);
    ASSERT_EQ(views[0]->subviews().size(), 1u);
    auto title = std::dynamic_pointer_cast<WFLabel>(views[0]->subviews()[0]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->stringValue(), "Welcome to Wayfold");
    EXPECT_EQ(title->font().pointSize, 24);
    EXPECT_EQ(views[0]->frame().width(), 840);
    // 840 / 2 = 420: the title row spans the window and the label is centred in it.
    EXPECT_DOUBLE_EQ(title->frame().midX(), 420) << "centred across the window";

    // Shown again, the same screen and step come back; the preferences replace it.
    const auto step = controller->accessibilityApiAccessViewController();
    controller->showWelcome([] {});
    // Showing it again reuses the same container and step controller instead of making new ones.
    EXPECT_EQ(controller->welcomeContainerView(), welcome);
    EXPECT_EQ(controller->accessibilityApiAccessViewController(), step);
    controller->showPreferences();
    // showPreferences takes the welcome container out of the window.
    EXPECT_EQ(welcome->superview(), nullptr);
    EXPECT_EQ(completions, 0);
}

TEST_F(WFPreferencesWindowControllerTests, ClosingTheWindowQuitsOnlyFromTheWelcomeScreen)
{
    controller->showPreferences();
    // From the preferences, closing succeeds but the program keeps running.
    EXPECT_TRUE(window().performClose());
    EXPECT_FALSE(Application::shared().isTerminated());

    // A separate controller, so that its window is on the welcome screen when it is closed.
    auto welcoming = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
    welcoming->showWelcome([] {});
    EXPECT_TRUE(welcoming->window()->performClose());
    EXPECT_TRUE(Application::shared().isTerminated());
}

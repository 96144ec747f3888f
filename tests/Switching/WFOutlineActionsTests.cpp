/*
 * Tests WFOutlineActions as driven through the controller of OutlineTest's simulated two-display
 * desktop: walking and picking the selection, how the selection shows and scrolls in views, moving
 * off stale items, activation and the notifications it posts, queued activation, window and
 * application commands, reordering moves, and mouse handling. The OutlineActions fixture installs
 * simulated desktop-connection and event services and makes a helper process current before the
 * base set-up builds the displays and windows. PostedNotifications records each activate or cancel
 * notification as a short line. Tests change modes with setNeedsReset then setMode. Those that
 * need row geometry first put the view in a window with RowViews as its delegate.
 */
#include "OutlineWorld.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Interface/WFScrollView.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSPlaceholderItem.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using plat::ui::Event;
using plat::ui::OutlineItem;

// Row views as the outline's rows are made: one `WFOutlineRowView` per row, 20
// points high.
class RowViews : public plat::ui::OutlineViewDelegate {
public:
    // A fresh WFOutlineRowView for every row, so a click's flash can be read from that row view's
    // layer.
    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(plat::ui::OutlineView&, const OutlineItem&) override
    {
        return plat::ui::View::create<WFOutlineRowView>();
    }
    // The fixed 20-point height is what the scroll expectations count on: row n spans n×20 to
    // n×20+20, so News (row 7) spans 140 to 160.
    double heightOfRowByItem(plat::ui::OutlineView&, const OutlineItem&) override { return 20; }
};

// The notifications the actions post, by name, with the switch mode they carried.
class PostedNotifications {
public:
    // Observes both notifications with the controller passed as the observed object. Each arrival
    // appends one line to `lines`, in the order they are posted.
    explicit PostedNotifications(const std::shared_ptr<WFOutlineController>& controller)
    {
        auto& center = plat::Context::current().defaultCenter();
        for (const char* name : {WFOutlineControllerDidActivateWorkspaceItemNotification,
                                 WFOutlineControllerDidCancelNotification}) {
            tokens_.push_back(center.addObserver(name, controller.get(), [this](const plat::Notification& note) {
                // The line is "cancel" or "activate". A string under WFOutlineSwitchModeKey is
                // appended after a space (e.g. "activate Recent"). Any other non-empty user info
                // appends " ?". An empty user info appends nothing, which the first activation
                // test expects when no switch mode was set.
                std::string line = note.name == WFOutlineControllerDidCancelNotification ? "cancel" : "activate";
                if (auto* mode = note.info<std::string>(WFOutlineSwitchModeKey))
                    line += " " + *mode;
                else if (!note.userInfo.empty())
                    line += " ?";
                lines.push_back(line);
            }));
        }
    }
    // Compared whole with ElementsAre, so an extra or missing notification fails the test.
    std::vector<std::string> lines;

private:
    // Tokens of the two observations, kept for this object's lifetime.
    std::vector<plat::ObserverToken> tokens_;
};

// OutlineTest with actions, a view, row views and a notification log.
class OutlineActions : public OutlineTest {
protected:
    // The program runs on the desktop as its current process, so that window
    // activations (their helper window, their space switches) reach the desktop.
    void SetUp() override
    {
        // Runs before OutlineTest::SetUp, so the helper is already the current process when the
        // base set-up launches the four applications and activates Safari.
        auto shared = world.sharedDesktop();
        world.context().setService<plat::ui::DesktopConnection>(
            std::make_shared<plat::sim::SimulatedDesktopConnection>(shared));
        // One simulated event object serves both as the event interface and as the receiver of
        // click targets.
        auto events = std::make_shared<plat::sim::SimulatedEvents>(shared);
        world.context().setService<plat::ev::Interface>(events);
        world.context().setService<plat::ev::ClickTargetReceiver>(events);
        const auto program = desktop().launch({.bundleIdentifier = "com.example.Wayfold", .localizedName = "Wayfold"});
        // As an accessory the helper stays out of the outline: the windowless applications group
        // shows only Finder. The desktop still counts it among its five applications.
        desktop().setActivationPolicy(program, plat::sim::ActivationPolicy::Accessory); // not listed
        desktop().setCurrentProcess(program);
        OutlineTest::SetUp();
    }

    // The actions object belongs to the controller; this assumes controller->actions() is never
    // null.
    WFOutlineActions& actions() { return *controller->actions(); }

    // Space groups of every space, the windowless applications in a group of their
    // own: Apps (Finder), Full Screen (empty), Desktop 1 (Groceries, Start),
    // Desktop 2 (News), Desktop 3 (Inbox).
    void showSpaceGroups()
    {
        // Unlike OutlineEditingTest's version, this one leaves the workspace grouping alone, so a
        // test can switch to custom grouping and call it to get an empty outline.
        // setNeedsReset(true) makes setMode rebuild even when the mode is unchanged.
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr,
                            std::string(WFItemDisplayInSeparateGroup));
    }
    void showRecentItems()
    {
        controller->setNeedsReset(true);
        // All four display options are Normal. The fraction test instead hides the second one to
        // get exactly forty items.
        controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayNormal), std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayNormal));
    }
    // Puts the view in a window, with row views that flash, and lays the rows out.
    void showInWindow()
    {
        // 300 × 400 is taller than all ten rows of the space groups (200 points), so the point at
        // y 390 in the mouse test lies below the rows.
        window = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 400), plat::ui::WindowStyleBorderless);
        window->setContentView(view);
        controller->setOutlineViews({view});
        // The delegate must be set before the reload so row heights and row views come from
        // RowViews.
        view->setDelegate(rows);
        // Reloads and expands from the root, recursively, so every group's item rows exist before
        // layout.
        view->reloadItem({}, true);
        view->expandItem({}, true);
        // Lays out so rectOfRow and rowViewAtRow have geometry for events and flashes.
        view->layoutSubtreeIfNeeded();
    }

    // The shown item with this title.
    WFSItemRef item(const std::string& title)
    {
        // Searches the data source, not a view, so it works before showInWindow. The first match
        // wins. With no match it records a non-fatal failure and returns null.
        for (const auto& group : controller->dataSource()->groups())
            for (const auto& each : controller->dataSource()->itemsOfGroup(group))
                if (each->title() == title)
                    return each;
        ADD_FAILURE() << "no item " << title;
        return nullptr;
    }
    // "-" stands for no selection, so expectations can compare plain strings.
    std::string selected()
    {
        auto selection = actions().selectedItem();
        return selection ? selection->title() : "-";
    }
    // An event over the middle of a row, in window coordinates.
    Event eventAtRow(Event::Type type, int row)
    {
        // The middle of the row, converted from the view to the window (nullptr target), since the
        // events carry window coordinates.
        const auto rect = view->rectOfRow(row);
        return Event{type, view->convertPointToView({rect.midX(), rect.midY()}, nullptr)};
    }
    int rowOf(const std::string& title) { return view->rowForItem(item(title)); }
    void click(int row)
    {
        // A single click sent straight to the view, mouse-down then mouse-up at the same point,
        // without going through an event loop.
        Event down = eventAtRow(Event::Type::MouseDown, row);
        down.clickCount = 1;
        Event up = down;
        up.type = Event::Type::MouseUp;
        view->mouseDown(down);
        view->mouseUp(up);
    }

    // The first desktop window of that process with that title. Once the window closes this is
    // nullopt, which the close command case checks for.
    std::optional<plat::sim::WindowInfo> desktopWindow(plat::ax::Pid pid, const std::string& title)
    {
        for (const auto& each : desktop().windows(pid))
            if (each.title == title)
                return each;
        return std::nullopt;
    }

    // Not attached to the controller until showInWindow or a test passes it to setOutlineViews.
    // Until then the data source alone tells what is shown.
    std::shared_ptr<WFOutlineView> view = plat::ui::View::create<WFOutlineView>();
    std::shared_ptr<RowViews> rows = std::make_shared<RowViews>();
    std::shared_ptr<plat::ui::Window> window;
    // Built with the fixture, after the base class's controller, so it records every notification
    // from set-up on.
    PostedNotifications posted{controller};
};

// Selection --------------------------------------------------------------------------------

TEST_F(OutlineActions, WalksCrossGroupsAndWrapOnlyWhenAskedTo)
{
    // Groups are indexed 0 Apps, 1 Full Screen, 2 Desktop 1, 3 Desktop 2, 4 Desktop 3.
    showSpaceGroups();
    ASSERT_THAT(shown(), ElementsAre("Apps: Finder", "Full Screen:", "Desktop 1: Groceries, Start", "Desktop 2: News",
                                     "Desktop 3: Inbox"));
    EXPECT_EQ(selected(), "Finder") << "every mode change selects the first item";

    // Each step walks once from wherever the step before left the selection, so the order of the
    // table matters.
    struct Step {
        std::function<void(WFOutlineActions&)> walk;
        const char* name;
        const char* expected;
    };
    auto next = [](WFOutlineActions& a) { a.selectNextItem(); };
    auto previous = [](WFOutlineActions& a) { a.selectPreviousItem(); };
    auto nextUntilLast = [](WFOutlineActions& a) { a.selectNextItemUntilLastItem(); };
    auto previousUntilFirst = [](WFOutlineActions& a) { a.selectPreviousItemUntilFirstItem(); };
    // Trace from Finder: stopping at the first keeps Finder, previous wraps to Inbox, stopping at
    // the last keeps Inbox, next wraps to Finder. Then next skips the empty Full Screen group to
    // Groceries, goes on to Start, then to News in Desktop 2.
    const Step steps[] = {
        {previousUntilFirst, "previous, not past the first", "Finder"},
        {previous, "previous wraps to the last item of the last group", "Inbox"},
        {nextUntilLast, "next, not past the last", "Inbox"},
        {next, "next wraps to the first", "Finder"},
        {next, "across the empty group", "Groceries"},
        {next, "within a group", "Start"},
        {next, "into the next group", "News"},
        {previous, "back into the group before", "Start"},
        {nextUntilLast, "next without wrapping", "News"},
        {previousUntilFirst, "previous without wrapping", "Start"},
    };
    for (const auto& step : steps) {
        step.walk(actions());
        EXPECT_EQ(selected(), step.expected) << step.name;
    }

    // A selection the outline does not show: a wrapping walk starts over, a
    // stopping one leaves it.
    auto stranger = std::make_shared<TabbedWindow>("Stranger", 0);
    // Each case restarts from the unshown Stranger. Next starts at the first item (Finder),
    // previous at the last (Inbox), and the stopping walks leave Stranger selected.
    for (const auto& [walk, expected] : std::vector<std::pair<std::function<void(WFOutlineActions&)>, const char*>>{
             {next, "Finder"}, {previous, "Inbox"}, {nextUntilLast, "Stranger"}, {previousUntilFirst, "Stranger"}}) {
        actions().setSelectedItem(stranger);
        walk(actions());
        EXPECT_EQ(selected(), expected);
    }

    // Groups are never selected; a group clears the selection.
    actions().setSelectedItem(controller->dataSource()->groups().front());
    // Setting a group as the selection leaves none at all rather than keeping the previous item.
    EXPECT_FALSE(actions().selectedItem());
}

TEST_F(OutlineActions, AnOutlineWithoutItemsHasNoSelection)
{
    showSpaceGroups();
    ASSERT_TRUE(actions().selectedItem());
    // Under custom grouping the space groups list answers no groups.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    showSpaceGroups();
    ASSERT_TRUE(shown().empty());
    EXPECT_FALSE(actions().selectedItem()) << "the first item of nothing";
    // Walking an empty outline must neither crash nor invent a selection.
    actions().selectNextItem();
    actions().selectPreviousItemUntilFirstItem();
    EXPECT_FALSE(actions().selectedItem());
    // Both picks answer false when there is nothing to pick.
    EXPECT_FALSE(actions().selectItemAtFraction(0.5));
    EXPECT_FALSE(actions().selectItemAtIndex(0, 0));
}

// selectItemAtIndex takes the item index first, then the group index.
TEST_F(OutlineActions, NumberPositionsSelectByGroupAndItemAndClearOutOfRange)
{
    showSpaceGroups();
    struct Case {
        std::size_t item, group;
        bool found;
        const char* expected;
    } cases[] = {
        {1, 2, true, "Start"}, {0, 0, true, "Finder"}, {0, 1, false, "-"}, {0, 4, true, "Inbox"},
        {0, 5, false, "-"},    {2, 2, false, "-"},     {0, 3, true, "News"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(actions().selectItemAtIndex(each.item, each.group), each.found) << each.item << " " << each.group;
        EXPECT_EQ(selected(), each.expected) << each.item << " " << each.group;
    }
}

TEST_F(OutlineActions, AFractionPicksFromTheFlatListWithAtLeastTwentySlots)
{
    // Four items in three groups: Groceries, Start | News | Inbox.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayHidden));
    // NaN counts as the top, as do negative values and negative infinity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Four items spread over twenty slots of 0.05 each: 0.049 falls in slot 0 (Groceries), 0.05 in
    // slot 1 (Start), 0.1 in slot 2 (News), 0.15 in slot 3 (Inbox). Slots past the fourth item,
    // such as 0.3 (slot 6) or 1.0, fall to the last item.
    const std::pair<double, const char*> cases[] = {
        {0.0, "Groceries"}, {0.049, "Groceries"}, {0.05, "Start"}, {0.1, "News"}, {0.15, "Inbox"},
        {0.3, "Inbox"},     {1.0, "Inbox"},
        // Beyond either end, or not a number, counts as the nearer end (the top for NaN).
        {-0.5, "Groceries"}, {7.0, "Inbox"}, {nan, "Groceries"}, {-std::numeric_limits<double>::infinity(), "Groceries"},
    };
    for (const auto& [fraction, expected] : cases) {
        EXPECT_TRUE(actions().selectItemAtFraction(fraction)) << fraction;
        EXPECT_EQ(selected(), expected) << fraction;
    }

    // Forty items: each takes a fortieth.
    for (int index = 0; index < 36; ++index)
        desktop().openWindow(notes, {.title = "Note " + std::to_string(index), .space = 1});
    // Lets the model take in the 36 new windows, then waits out the space groups' half-second
    // regrouping.
    world.runUntilIdle();
    world.advance(1);
    controller->setNeedsReset(true);
    // With the second option Hidden, the group holds exactly the 40 windows (4 + 36) that the
    // assertion below expects.
    controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayNormal),
                        std::string(WFItemDisplayHidden), std::string(WFItemDisplayNormal),
                        std::string(WFItemDisplayNormal));
    const auto items = controller->dataSource()->itemsOfGroup(controller->dataSource()->groups().at(0));
    ASSERT_EQ(items.size(), 40u);
    // More than twenty items gives one slot each: 0.5 × 40 = index 20, 0.999 × 40 = 39.96 → 39,
    // and 1 × 40 = 40 is held to the last index, 39.
    for (const auto& [fraction, index] : std::vector<std::pair<double, std::size_t>>{{0.5, 20}, {0.999, 39}, {1, 39}}) {
        actions().selectItemAtFraction(fraction);
        EXPECT_EQ(actions().selectedItem(), items[index]) << fraction;
    }
}

TEST_F(OutlineActions, TheSelectionShowsInEveryViewOnlyWhileAllowedAndScrollsIntoSightOnTheNextTurn)
{
    // A short view in a panel's scroll view, and a second one that shows everything.
    auto scroll = plat::ui::View::create<WFScrollView>(plat::Rect(0, 0, 300, 50));
    scroll->setDocumentView(view);
    view->setFrame({0, 0, 300, 200});
    auto second = plat::ui::View::create<WFOutlineView>();
    second->setFrame({0, 0, 300, 400});
    controller->setOutlineViews({view, second});
    view->setDelegate(rows);
    second->setDelegate(rows);
    showSpaceGroups();
    scroll->layoutSubtreeIfNeeded();
    // Rows of 20 points: 0 Apps, 1 Finder, 2 Full Screen, 3 Desktop 1, 4 Groceries,
    // 5 Start, 6 Desktop 2, 7 News, 8 Desktop 3, 9 Inbox.
    ASSERT_EQ(view->numberOfRows(), 10);
    auto visibleTop = [&] { return scroll->documentVisibleRect().minY(); };

    // The selection is kept but not shown in any view until selection is allowed.
    actions().setSelectedItem(item("News"));
    EXPECT_TRUE(view->selectedRowIndexes().empty()) << "selection not allowed yet";
    controller->setAllowsSelection(true);
    // Allowing selection does not show the selection already set; only the next set does.
    EXPECT_TRUE(view->selectedRowIndexes().empty()) << "shows once the selection is next set";

    actions().setSelectedItem(item("Inbox"));
    EXPECT_EQ(view->selectedRowIndexes(), std::set<int>{9});
    // Both views show the selection on the same row, though only the first one scrolls.
    EXPECT_EQ(second->selectedRowIndexes(), std::set<int>{9});
    // The scroll is deferred to the next turn of the run loop.
    EXPECT_EQ(visibleTop(), 0) << "the scroll waits for the next turn";
    actions().setSelectedItem(item("News"));
    world.runUntilIdle();
    // News (row 7, 140 to 160) is brought just into sight at the bottom: 160 − 50 = 110.
    EXPECT_EQ(visibleTop(), 110) << "only the newest selection scrolls (after Inbox's it would be 120)";
    EXPECT_EQ(view->selectedRowIndexes(), std::set<int>{7});

    struct Case {
        const char* title;
        double top;
        const char* why;
    } cases[] = {
        {"Groceries", 60, "the first item of a group brings its header into sight"},
        {"Inbox", 150, "down to the last row"},
        {"Start", 100, "a second item: its own row only"},
    };
    for (const auto& each : cases) {
        actions().setSelectedItem(item(each.title));
        world.runUntilIdle();
        EXPECT_EQ(visibleTop(), each.top) << each.why;
    }

    // An item no view shows stays selected but shows nowhere.
    auto stranger = std::make_shared<TabbedWindow>("Stranger", 0);
    // Neither view shows the unshown item, and the scroll stays at 100.
    actions().setSelectedItem(stranger);
    EXPECT_EQ(actions().selectedItem(), stranger);
    EXPECT_TRUE(view->selectedRowIndexes().empty());
    EXPECT_TRUE(second->selectedRowIndexes().empty());
    world.runUntilIdle();
    EXPECT_EQ(visibleTop(), 100);

    actions().setSelectedItem(item("Start"));
    // Turning selection off drops the selection itself, not just its display.
    controller->setAllowsSelection(false);
    EXPECT_FALSE(actions().selectedItem());
    EXPECT_TRUE(second->selectedRowIndexes().empty());
}

TEST_F(OutlineActions, TheSelectionMovesOffAnItemThatLeavesAndStartsOverWhenNoLongerShown)
{
    // Without views the outline's groups tell what is shown.
    showSpaceGroups();
    actions().setSelectedItem(item("News"));
    // A still-shown selection is not stale, so News stays.
    actions().selectFirstItemIfSelectedItemStale();
    EXPECT_EQ(selected(), "News");
    actions().setSelectedItem(std::make_shared<TabbedWindow>("Stranger", 0));
    actions().selectFirstItemIfSelectedItemStale();
    EXPECT_EQ(selected(), "Finder");

    showInWindow();
    actions().setSelectedItem(item("Start"));
    // Moves on only when the given item is the selected one; Groceries is not.
    actions().selectNextItemIfSelectedItem(item("Groceries"));
    EXPECT_EQ(selected(), "Start") << "another item leaves";
    // Start's next item is News, in the next group.
    actions().selectNextItemIfSelectedItem(item("Start"));
    EXPECT_EQ(selected(), "News");

    actions().selectFirstItemIfSelectedItemStale();
    EXPECT_EQ(selected(), "News") << "still shown";
    actions().setSelectedItem(std::make_shared<TabbedWindow>("Stranger", 0));
    actions().selectFirstItemIfSelectedItemStale();
    EXPECT_EQ(selected(), "Finder");
    // No selection at all also counts as stale and starts over at Finder.
    actions().clearSelection();
    actions().selectFirstItemIfSelectedItemStale();
    EXPECT_EQ(selected(), "Finder");
}

TEST_F(OutlineActions, TheRecentItemsSwitcherSkipsTheActiveApplicationsItem)
{
    showRecentItems();
    // Recent items start with the active application's window.
    ASSERT_EQ(selected(), "Start") << "Safari is active";
    // Moves on only while the selected item belongs to the active application.
    actions().selectNextItemIfSelectedItemIsActive();
    const auto second = selected();
    EXPECT_NE(second, "Start");
    // Checks the next item belongs to another application, since the list keeps an application's
    // windows together.
    ASSERT_NE(actions().selectedItem()->process(), item("Start")->process()) << "the list groups by application";
    actions().selectNextItemIfSelectedItemIsActive();
    // The new selection is not the active application's, so the second call leaves it.
    EXPECT_EQ(selected(), second) << "not the active application";
}

// Activation -------------------------------------------------------------------------------

TEST_F(OutlineActions, ActivatingAWindowBringsItForwardOnItsSpaceAndAnnouncesTheSwitchMode)
{
    showRecentItems();
    actions().setSelectedItem(item("News"));
    // News is on desktop 2. The two seconds below let the space switch and the activation finish.
    actions().activateSelectedItem();
    world.advance(2);
    EXPECT_EQ(desktop().activeSpace(), 2u);
    EXPECT_TRUE(desktop().application(safari)->active);
    EXPECT_TRUE(desktopWindow(safari, "News")->isFocused);
    // No switch mode was set, so the notification carries empty user info.
    EXPECT_THAT(posted.lines, ElementsAre("activate")) << "no switch mode: an empty user info";

    actions().setSwitchMode(std::string(WFSwitchModeRecent));
    actions().activateItem(item("Inbox"));
    world.advance(2);
    // Inbox is on the right display, whose current space becomes 3.
    EXPECT_EQ(desktop().currentSpace(2), 3u);
    EXPECT_TRUE(desktop().application(mail)->active);
    EXPECT_TRUE(desktopWindow(mail, "Inbox")->isFocused);
    EXPECT_THAT(posted.lines, ElementsAre("activate", "activate Recent"));

    // Without a selection the outline is dismissed instead.
    actions().clearSelection();
    // Activating with no selection posts a cancel instead of an activation.
    actions().activateSelectedItem();
    EXPECT_THAT(posted.lines, ElementsAre("activate", "activate Recent", "cancel"));
}

TEST_F(OutlineActions, AnApplicationIsActivatedOrReopenedAsItsDockIconWouldBe)
{
    desktop().addDockIcon({finder});
    // Two seconds let the Dock reader find the icon, which the assertion below needs.
    world.advance(2); // the Dock reader finds the icon
    showSpaceGroups();
    const auto finderItem = std::dynamic_pointer_cast<WFSProcessItem>(item("Finder"));
    ASSERT_TRUE(finderItem && finderItem->dockItemElement());

    // Without the Dock option the application is only activated: no reopen.
    actions().activateItem(finderItem);
    world.runUntilIdle();
    EXPECT_TRUE(desktop().application(finder)->active);
    EXPECT_EQ(desktop().application(finder)->reopens, 0);

    desktop().activate(safari);
    // With the option the activation presses Finder's Dock icon, which the simulated desktop
    // counts as one reopen.
    workspace->setPressDockIconWhenActivatingApplication(true);
    actions().activateItem(finderItem);
    world.runUntilIdle();
    EXPECT_TRUE(desktop().application(finder)->active);
    EXPECT_EQ(desktop().application(finder)->reopens, 1) << "its Dock icon was pressed";
    EXPECT_THAT(posted.lines, ElementsAre("activate", "activate"));
}

TEST_F(OutlineActions, ASearchActivationRemembersTheQueryForTheItem)
{
    auto search = std::make_shared<WFSearch>();
    search->setShortcutMaxLength(2);
    controller->setSearch(search);
    // Search mode for the query "in", set without a reset.
    controller->setMode(WFOutlineModeSearch, "in");
    actions().setSwitchMode(std::string(WFSwitchModeSearch));
    actions().activateItem(item("Inbox"));
    // An activation in search mode with the Search switch mode maps the query to the activated
    // item.
    EXPECT_EQ(search->mappedQueryForItem(item("Inbox")), "in");
    EXPECT_THAT(posted.lines, ElementsAre("activate Search"));

    // Other modes remember nothing.
    showRecentItems();
    actions().activateItem(item("Start"));
    // With the outline in recent-items mode, activating Start maps no query to it.
    EXPECT_EQ(search->mappedQueryForItem(item("Start")), std::nullopt);
}

TEST_F(OutlineActions, AQueuedActivationWaitsForTheOwnerAndRunsOnce)
{
    showRecentItems();
    actions().setQueueActivateActions(true);
    actions().setSwitchMode(std::string(WFSwitchModeNumber));
    // With queueing on, an activation posts a cancel at once and keeps the item rather than
    // activating it.
    actions().activateItem(item("Inbox"));
    world.runUntilIdle();
    EXPECT_THAT(posted.lines, ElementsAre("cancel"));
    EXPECT_FALSE(desktop().application(mail)->active) << "nothing activated yet";
    EXPECT_EQ(actions().queuedItemToActivate(), item("Inbox"));

    actions().performQueuedActivateAction();
    // The second call finds the queue empty, so only one activation is posted.
    actions().performQueuedActivateAction();
    world.runUntilIdle();
    EXPECT_TRUE(desktopWindow(mail, "Inbox")->isFocused);
    EXPECT_THAT(posted.lines, ElementsAre("cancel", "activate Number")) << "once";
    EXPECT_FALSE(actions().queuedItemToActivate());

    // A later activation replaces the queued one.
    actions().activateItem(item("Groceries"));
    // Each activation replaces the queued item, so only News is activated.
    actions().activateItem(item("News"));
    actions().performQueuedActivateAction();
    world.advance(2);
    EXPECT_TRUE(desktop().application(safari)->active);
    EXPECT_TRUE(desktopWindow(safari, "News")->isFocused);
}

TEST_F(OutlineActions, AQueuedItemThatWentAwayIsDroppedSilently)
{
    showRecentItems();
    actions().setQueueActivateActions(true);
    actions().setSelectedItem(item("Groceries"));
    actions().activateSelectedItem();
    ASSERT_TRUE(actions().queuedItemToActivate());

    // The window closes; the model drops its item, the outline and the selection move on.
    desktop().closeWindow(groceries);
    // Lets the model drop the closed window's item, then waits out the regrouping.
    world.runUntilIdle();
    world.advance(1);
    // Rebuilding the outline drops its hold on the old item; since the queue holds it weakly, the
    // queued item is gone.
    showRecentItems();
    EXPECT_FALSE(actions().queuedItemToActivate()) << "the queue holds the item weakly";
    actions().performQueuedActivateAction();
    world.runUntilIdle();
    // Performing an empty queue posts nothing beyond the earlier cancel.
    EXPECT_THAT(posted.lines, ElementsAre("cancel"));
}

// Commands ---------------------------------------------------------------------------------

TEST_F(OutlineActions, CommandsActOnTheSelectedWindowOrItsApplication)
{
    showSpaceGroups();
    struct Case {
        const char* item;
        std::function<void(WFOutlineActions&)> command;
        std::function<bool()> done;
        const char* name;
    } cases[] = {
        {"Start", [](auto& a) { a.minimizeSelectedItem(); },
         [&] { return desktopWindow(safari, "Start")->minimized; }, "minimize"},
        {"Start", [](auto& a) { a.minimizeSelectedItem(); },
         [&] { return !desktopWindow(safari, "Start")->minimized; }, "minimize a minimized window restores it"},
        {"Groceries", [](auto& a) { a.hideApplicationForSelectedItem(); },
         [&] { return desktop().application(notes)->hidden; }, "hide the window's application"},
        {"Groceries", [](auto& a) { a.hideApplicationForSelectedItem(); },
         [&] { return !desktop().application(notes)->hidden; }, "hide again shows it"},
        {"Inbox", [](auto& a) { a.closeSelectedItem(); }, [&] { return !desktopWindow(mail, "Inbox"); }, "close"},
        {"Groceries", [](auto& a) { a.quitApplicationForSelectedItem(); },
         [&] { return desktop().application(notes)->terminated; }, "quit the window's application"},
        {"Finder", [](auto& a) { a.hideApplicationForSelectedItem(); },
         [&] { return desktop().application(finder)->hidden; }, "hide an application item"},
    };
    for (const auto& each : cases) {
        // Looked up again for every case from the shown items.
        const auto target = item(each.item);
        actions().setSelectedItem(target);
        each.command(actions());
        world.runUntilIdle();
        EXPECT_TRUE(each.done()) << each.name;
        EXPECT_EQ(actions().selectedItem(), target) << each.name << ": outside recent items the selection stays";
    }
}

TEST_F(OutlineActions, InRecentItemsACommandFirstMovesTheSelectionOnUnlessItDoesNotApply)
{
    showRecentItems();
    actions().setSelectedItem(item("Inbox"));
    // Walks forward then back to learn which item follows Inbox, leaving Inbox selected.
    const auto after = [&] {
        actions().selectNextItem();
        auto next = selected();
        actions().selectPreviousItem();
        return next;
    }();
    // In recent items the selection moves on before the window closes, so it never rests on a
    // vanished item.
    actions().closeSelectedItem();
    EXPECT_EQ(selected(), after) << "moved on before the window closes";
    world.runUntilIdle();
    EXPECT_FALSE(desktopWindow(mail, "Inbox"));

    // Window commands on an application item, and every command on a placeholder, do nothing.
    actions().setSelectedItem(item("Finder"));
    // Window commands on an application item leave the selection where it is.
    actions().closeSelectedItem();
    actions().minimizeSelectedItem();
    EXPECT_EQ(selected(), "Finder");
    // A placeholder made from reservation info only.
    auto placeholder = WFSPlaceholderItem::itemWithReservationInfo({{"applicationName", "Maps"}});
    actions().setSelectedItem(placeholder);
    for (auto command : {&WFOutlineActions::closeSelectedItem, &WFOutlineActions::minimizeSelectedItem,
                         &WFOutlineActions::hideApplicationForSelectedItem,
                         &WFOutlineActions::quitApplicationForSelectedItem}) {
        (actions().*command)();
        EXPECT_EQ(actions().selectedItem(), placeholder);
    }
    world.runUntilIdle();
    // Finder, Notes, Mail, Safari and the helper: no command reached an application.
    EXPECT_EQ(desktop().applications().size(), 5u) << "nothing quit";
}

TEST_F(OutlineActions, MovesReorderTheGroupsListInTheGroupedModesOnly)
{
    // A second Safari window in Desktop 1: the space groups reorder one application's windows.
    desktop().openWindow(safari, {.title = "Docs", .space = 1});
    world.runUntilIdle();
    world.advance(1);
    // Applies the move, waits for the regrouping, rebuilds the outline and returns Desktop 1's
    // line (index 2, after Apps and Full Screen).
    auto moveSelected = [&](void (WFOutlineActions::*move)()) {
        (actions().*move)();
        world.advance(1); // the space groups regroup
        showSpaceGroups();
        return shown().at(2);
    };
    showSpaceGroups();
    ASSERT_EQ(shown().at(2), "Desktop 1: Groceries, Start, Docs");
    actions().setSelectedItem(item("Docs"));
    // Down on the last item leaves the order as it was.
    EXPECT_EQ(moveSelected(&WFOutlineActions::moveSelectedItemDown), "Desktop 1: Groceries, Start, Docs") << "last";
    actions().setSelectedItem(item("Docs"));
    EXPECT_EQ(moveSelected(&WFOutlineActions::moveSelectedItemUp), "Desktop 1: Groceries, Docs, Start");
    actions().setSelectedItem(item("Docs"));
    EXPECT_EQ(moveSelected(&WFOutlineActions::moveSelectedItemDown), "Desktop 1: Groceries, Start, Docs");

    // Custom groups pick the next slot themselves; the selection stays on the moved item.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    controller->setMode(WFOutlineModeCustomGroups);
    const auto before = shown();
    // The second item of the first group (item index first, then group).
    actions().setSelectedItem(controller->dataSource()->itemAtIndex(1, 0));
    const auto moved = actions().selectedItem();
    actions().moveSelectedItemUp();
    // Moving up puts it at index 0 of the same group, and the selection follows it.
    EXPECT_EQ(controller->dataSource()->itemAtIndex(0, 0), moved);
    EXPECT_EQ(actions().selectedItem(), moved);
    actions().moveSelectedItemDown();
    // Moving back down restores the order seen before.
    EXPECT_EQ(shown(), before);

    // Recent items and searches keep their order.
    const auto list = workspace->customGroupsList();
    for (auto mode : {WFOutlineModeRecentItems, WFOutlineModeSearch}) {
        if (mode == WFOutlineModeRecentItems)
            showRecentItems();
        else
            controller->setMode(WFOutlineModeSearch, "");
        // Its second item, whatever that is in the shown mode.
        actions().setSelectedItem(list->items().at(1));
        actions().moveSelectedItemUp();
        EXPECT_EQ(describeGroups(list->groups()), before) << mode;
    }
}

// Mouse ------------------------------------------------------------------------------------

TEST_F(OutlineActions, MouseMovesSelectOnlyWhenFollowedAndNotRightAfterAScroll)
{
    showSpaceGroups();
    showInWindow();
    controller->setAllowsSelection(true);
    actions().setSelectedItem(item("Start"));
    auto moveTo = [&](const std::string& title) {
        view->mouseMoved(eventAtRow(Event::Type::MouseMoved, rowOf(title)));
    };

    moveTo("News");
    EXPECT_EQ(selected(), "Start") << "the outline does not follow the mouse";
    controller->setUpdatesSelectionOnMouseMove(true);
    controller->setRespondsToMouseEvents(false);
    moveTo("News");
    EXPECT_EQ(selected(), "Start") << "mouse events are off";
    controller->setRespondsToMouseEvents(true);

    const double now = plat::Context::current().clock().absoluteTime();
    // Mouse moves are ignored up to and including this time, as after a scroll-wheel selection.
    controller->setIgnoreMouseMoveEventsTillTime(now + 1); // the scroll wheel just moved the selection
    moveTo("News");
    EXPECT_EQ(selected(), "Start");
    world.advance(1);
    moveTo("News");
    // Exactly at the ignore time, moves are still ignored.
    EXPECT_EQ(selected(), "Start") << "until the ignore time has passed";
    world.advance(0.01);
    moveTo("News");
    EXPECT_EQ(selected(), "News");
    EXPECT_EQ(view->selectedRowIndexes(), std::set<int>{rowOf("News")});

    // A group header, or the empty space below the rows, clears the selection.
    view->mouseMoved(eventAtRow(Event::Type::MouseMoved, rowOf("News") - 1));
    EXPECT_FALSE(actions().selectedItem());
    moveTo("Inbox");
    // Below the rows but inside the 400-point window.
    view->mouseMoved({Event::Type::MouseMoved, view->convertPointToView({10, 390}, nullptr)});
    EXPECT_FALSE(actions().selectedItem());
}

TEST_F(OutlineActions, AClickFlashesTheRowAndActivatesItsItemAsASidebarSwitch)
{
    showSpaceGroups();
    showInWindow();
    actions().setSwitchMode(std::string(WFSwitchModeGesture));
    // The Desktop 2 header row: no activation and no change of switch mode.
    click(rowOf("News") - 1);
    EXPECT_TRUE(posted.lines.empty()) << "a group header does nothing";
    EXPECT_EQ(actions().switchMode(), WFSwitchModeGesture);

    const int row = rowOf("News");
    click(row);
    world.advance(0.08);
    // Eighty milliseconds in, the clicked row's layer shows 0.9 opacity.
    EXPECT_NEAR(view->rowViewAtRow(row)->layer().presentedOpacity(), 0.9, 1e-9) << "the row flashes";
    world.advance(2);
    EXPECT_TRUE(desktopWindow(safari, "News")->isFocused);
    EXPECT_EQ(desktop().activeSpace(), 2u);
    // A click reports itself as a Sidebar switch, whatever switch mode was set.
    EXPECT_THAT(posted.lines, ElementsAre("activate Sidebar"));
}

TEST_F(OutlineActions, AClickInAPanelIsReportedAsASidebarSwitchOnceThePanelsHide)
{
    showRecentItems();
    showInWindow();
    actions().setQueueActivateActions(true);
    actions().setSwitchMode(std::string(WFSwitchModeRecent));
    click(rowOf("Inbox"));
    // With queueing on, the click only posts a cancel.
    EXPECT_THAT(posted.lines, ElementsAre("cancel"));
    actions().performQueuedActivateAction();
    // The queued activation is reported as Sidebar, not as the Recent mode set above.
    EXPECT_THAT(posted.lines, ElementsAre("cancel", "activate Sidebar"));
}

TEST_F(OutlineActions, ARightClickOnAnItemRowOpensItsMenu)
{
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    auto list = workspace->customGroupsList();
    list->setNumberOfGroups(2);
    controller->setMode(WFOutlineModeCustomGroups);
    // Inbox leaves an empty placeholder in front of the slots kept for Start and News.
    list->addReservationAtCurrentIndexPathOfItem(item("Start"));
    list->addReservationAtCurrentIndexPathOfItem(item("News"));
    list->moveItem(item("Inbox"), list->groups().at(1), 0);
    ASSERT_THAT(shown(), ElementsAre("Group 1: Finder, Groceries, , Start, News", "Group 2: Inbox"));
    showInWindow();
    // Read after each click below; it counts every menu opened in this test.
    const auto& menus = desktop().menus()->openedMenus();

    // Row 0 is the Group 1 header; row 3 is the placeholder after Finder and Groceries.
    view->rightMouseDown(eventAtRow(Event::Type::RightMouseDown, 0));
    view->rightMouseDown(eventAtRow(Event::Type::RightMouseDown, 3));
    EXPECT_TRUE(menus.empty()) << "a group header and an empty placeholder have no menu";

    view->rightMouseDown(eventAtRow(Event::Type::RightMouseDown, rowOf("Start")));
    EXPECT_EQ(menus.size(), 1u);
    Event controlClick = eventAtRow(Event::Type::MouseDown, rowOf("Inbox"));
    // A mouse-down with Control held opens the item's menu as a right click does.
    controlClick.modifierFlags = plat::ui::ModifierControl;
    view->mouseDown(controlClick);
    EXPECT_EQ(menus.size(), 2u) << "a Control-click is a right click";
    // Neither menus nor clicks on headers or placeholders posted any notification.
    EXPECT_TRUE(posted.lines.empty()) << "nothing activated";
}

} // namespace
} // namespace wftest

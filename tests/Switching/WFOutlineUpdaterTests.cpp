/*
 * Tests for the updater that keeps an outline in step with the workspace, run on a controller
 * whose outline view sits in a scroll view inside a window on screen. Model changes arrive as
 * workspace notifications or desktop actions, and world.runUntilIdle or world.advance then settles
 * the work they queue before rows, selection, row views and reload counts are checked.
 * CountingOutlineView counts reloads. SetUp leaves recent-items mode loaded and the count at zero,
 * so each test measures only its own reloads.
 */
#include "OutlineWorld.h"

#include "Interface/WFAppearance.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFView.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Switching/WFOutlineUpdater.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wftest {
namespace {

using plat::ui::OutlineItem;
using ::testing::Contains;
using ::testing::Not;

// Counts the view's reloads: each one asks the data source for the root's children once.
class CountingOutlineView : public WFOutlineView {
public:
    using WFOutlineView::numberOfChildrenOfItem;
    // A null item is the root, and a reload asks for the root's children once, so only that case
    // counts; child queries for groups in the same reload leave the count alone.
    int numberOfChildrenOfItem(plat::ui::OutlineView& outline, const OutlineItem& item) override
    {
        if (!item)
            ++reloads;
        return WFOutlineView::numberOfChildrenOfItem(outline, item);
    }
    // Tests reset this to zero just before the step they measure.
    int reloads = 0;
};

// The recent-items outline of the desktop in a scroll view of a window on screen.
class OutlineUpdater : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        // The 300 by 200 frame decides which rows are in sight and so have row views; resize()
        // changes only the height.
        scrollView->setFrame(plat::Rect(0, 0, 300, 200));
        scrollView->setDocumentView(view);
        window->setContentView(scrollView);
        window->orderFront();
        // The view goes to the controller before setMode, so the mode's first load reaches it.
        controller->setOutlineViews({view});
        scrollView->layoutSubtreeIfNeeded();
        controller->setMode(WFOutlineModeRecentItems);
        // Drains the work the setup queued for the next turn, so that reload is counted before the
        // reset below.
        world.runUntilIdle();
        view->reloads = 0;
    }

    std::vector<std::string> titles()
    {
        std::vector<std::string> lines;
        for (int row = 0; row < view->numberOfRows(); ++row) {
            auto item = view->itemAtRow(row);
            // Groups are checked first; every other row is read as an item.
            lines.push_back(item.as<WFSGroup>() ? item.as<WFSGroup>()->title() : item.as<WFSItem>()->title());
        }
        return lines;
    }
    int rowOfTitle(const std::string& title)
    {
        for (int row = 0; row < view->numberOfRows(); ++row) {
            auto item = view->itemAtRow(row).as<WFSItem>();
            if (item && item->title() == title)
                return row;
        }
        // Group rows give null from as<WFSItem>() and are skipped, so a group title is never found
        // and gives -1.
        return -1;
    }
    std::shared_ptr<WFOutlineRowView> rowView(int row)
    {
        // Asked with false, so a row out of sight gives null, as the resize checks rely on; the
        // cast also gives null for a row view of another type.
        return std::dynamic_pointer_cast<WFOutlineRowView>(view->rowViewAtRow(row, false));
    }
    void resize(double height)
    {
        scrollView->setFrame(plat::Rect(0, 0, 300, height));
        view->setNeedsLayout(); // the rows in sight change
        scrollView->layoutSubtreeIfNeeded();
    }
    void postAdd(const WFSItemRef& item)
    {
        // Posts an add notification for an item already shown, which the tests use to queue reload
        // requests.
        workspace->postNotificationName(WFSWorkspaceDidAddItemInGroupsNotification, item);
    }

    // The controller hands out a shared pointer; the last test takes a weak_ptr to it, and this
    // dereference needs the controller to still exist.
    WFOutlineUpdater& updater() { return *controller->updater(); }

    std::shared_ptr<CountingOutlineView> view = plat::ui::View::create<CountingOutlineView>();
    std::shared_ptr<WFScrollView> scrollView = plat::ui::View::create<WFScrollView>();
    std::shared_ptr<plat::ui::Window> window =
        std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 200), plat::ui::WindowStyleBorderless);
};

TEST_F(OutlineUpdater, ABurstOfModelChangesInOneTurnCostsOneReloadOnTheNextTurn)
{
    auto start = view->itemAtRow(rowOfTitle("Start")).as<WFSItem>();
    ASSERT_TRUE(start);
    const auto groupsBefore = controller->dataSource()->groups();
    view->reloads = 0;
    // Scrolls 40 points down so the test can see the reload bring the outline back to the top.
    scrollView->contentView()->scrollToPoint({0, 40});
    // Ten posts in one turn only raise the needsReloadOutline flag; nothing reloads until the loop
    // runs.
    for (int each = 0; each < 10; ++each)
        postAdd(start);
    EXPECT_TRUE(updater().needsReloadOutline());
    EXPECT_EQ(view->reloads, 0) << "nothing before the next turn";

    world.runUntilIdle();
    // The whole burst costs exactly one reload, and that reload clears the flag.
    EXPECT_EQ(view->reloads, 1);
    EXPECT_FALSE(updater().needsReloadOutline());
    EXPECT_NE(controller->dataSource()->groups(), groupsBefore) << "the data source reloaded first";
    EXPECT_EQ(scrollView->contentView()->bounds().minY(), 0) << "back at the top";
    // After the reload every group row is expanded again.
    for (int row = 0; row < view->numberOfRows(); ++row) {
        if (auto group = view->itemAtRow(row).as<WFSGroup>()) {
            EXPECT_TRUE(view->isItemExpanded(group)) << group->title();
        }
    }

    // Windows that really open reach the rows the same way.
    desktop().openWindow(mail, {.title = "Drafts", .space = 1});
    desktop().openWindow(notes, {.title = "Ideas", .space = 1});
    world.runUntilIdle();
    EXPECT_THAT(titles(), Contains("Drafts"));
    EXPECT_THAT(titles(), Contains("Ideas"));
}

TEST_F(OutlineUpdater, AReloadKeepsTheSelectedItemShownSelected)
{
    controller->setAllowsSelection(true);
    auto start = view->itemAtRow(rowOfTitle("Start")).as<WFSItem>();
    ASSERT_TRUE(start);
    // Selection goes through the controller's actions; the view's selected row follows it.
    controller->actions()->setSelectedItem(start);
    ASSERT_EQ(view->selectedRow(), rowOfTitle("Start"));

    // A window opening elsewhere rebuilds every row; the selection stays on Start.
    desktop().openWindow(notes, {.title = "Ideas", .space = 1});
    // The reload rebuilds the rows, and the view's selection must land on whatever row Start has
    // now.
    world.runUntilIdle();
    ASSERT_THAT(titles(), Contains("Ideas"));
    EXPECT_EQ(controller->actions()->selectedItem(), start);
    EXPECT_EQ(view->selectedRow(), rowOfTitle("Start"));
}

TEST_F(OutlineUpdater, ARowViewMadeForTheSelectedItemShowsTheSelection)
{
    // The selection moved while the outline showed none (a sidebar away from the
    // pointer), and the outline shows selections again: no row is marked yet.
    const int row = view->numberOfRows() - 1;
    // The last row is used so that shrinking the scroll view pushes it out of sight.
    auto last = view->itemAtRow(row).as<WFSItem>();
    ASSERT_TRUE(last);
    controller->actions()->setSelectedItem(last);
    // Selection is set before selection is allowed, so the view has no selected row yet:
    // selectedRow() is -1.
    controller->setAllowsSelection(true);
    ASSERT_EQ(view->selectedRow(), -1);

    // Its row leaves the sight and comes back: the new row view shows the selection.
    resize(1);
    ASSERT_FALSE(rowView(row));
    resize(200);
    EXPECT_EQ(view->selectedRow(), row);
    ASSERT_TRUE(rowView(row));
    EXPECT_TRUE(rowView(row)->isSelected());
}

TEST_F(OutlineUpdater, ASelectionOnALeavingItemMovesToTheNextRowBeforeTheReload)
{
    controller->setAllowsSelection(true);
    const std::vector<std::string> before = titles();
    // News must have a row before and after it, so landing on the next row cannot be confused with
    // a fall back to the first row.
    ASSERT_GE(rowOfTitle("News"), 2) << "neither the first item nor the last";
    ASSERT_LT(rowOfTitle("News") + 1, static_cast<int>(before.size()));
    // Title of the row after News, read before the close, which is the expected new selection.
    const std::string next = before[static_cast<std::size_t>(rowOfTitle("News") + 1)];
    controller->actions()->setSelectedItem(view->itemAtRow(rowOfTitle("News")).as<WFSItem>());

    // The window closes: the walk runs over the rows still shown, so it lands on
    // the row after it rather than falling back to the first row after the reload.
    for (const auto& window : desktop().windows(safari))
        if (window.title == "News")
            desktop().closeWindow(window.number);
    world.runUntilIdle();
    ASSERT_THAT(titles(), Not(Contains("News")));
    ASSERT_TRUE(controller->actions()->selectedItem());
    EXPECT_EQ(controller->actions()->selectedItem()->title(), next);

    // A replaced item hands its selection on the same way.
    auto replaced = view->itemAtRow(rowOfTitle(next)).as<WFSItem>();
    // The replaced item needs a row after it too, read before the notification.
    ASSERT_LT(rowOfTitle(next) + 1, static_cast<int>(titles().size()));
    const std::string after = titles()[static_cast<std::size_t>(rowOfTitle(next) + 1)];
    // The notification carries the selected item; the selection moves to the row after it, as on a
    // close.
    workspace->postNotificationName(WFSWorkspaceDidReplaceItemInGroupsNotification, replaced);
    world.runUntilIdle();
    ASSERT_TRUE(controller->actions()->selectedItem());
    EXPECT_EQ(controller->actions()->selectedItem()->title(), after);
}

TEST_F(OutlineUpdater, EveryKindOfModelChangeReloadsAVisibleOutline)
{
    auto start = view->itemAtRow(rowOfTitle("Start")).as<WFSItem>();
    // Each of these twelve notifications must cause exactly one reload of the shown outline.
    const char* reloading[] = {
        WFSWorkspaceDidAddGroupNotification,           WFSWorkspaceDidRemoveGroupNotification,
        WFSWorkspaceDidChangeGroupIndexPathNotification, WFSWorkspaceDidAddItemInGroupsNotification,
        WFSWorkspaceDidRemoveItemInGroupsNotification, WFSWorkspaceDidReplaceItemInGroupsNotification,
        WFSWorkspaceDidChangeItemIndexPathInGroupsNotification, WFSWindowItemDidMinimizeNotification,
        WFSWindowItemDidUnminimizeNotification,        WFSItemDidHideNotification,
        WFSItemDidUnhideNotification,                  WFSWindowItemTabsDidChangeNotification,
    };
    for (const char* name : reloading) {
        // Reset per name so each notification counts alone; a failing one is named in the message.
        view->reloads = 0;
        workspace->postNotificationName(name, start);
        world.runUntilIdle();
        EXPECT_EQ(view->reloads, 1) << name;
    }
    view->reloads = 0;
    // A change of the appearance's content size reloads the outline too.
    WFAppearance::currentAppearence()->setContentSize(2);
    world.runUntilIdle();
    EXPECT_EQ(view->reloads, 1) << "appearance";
    view->reloads = 0;
    workspace->postNotificationName(WFSItemDidOpenNotification, start);
    world.runUntilIdle();
    EXPECT_EQ(view->reloads, 0) << "a notification the outline does not follow";
}

TEST_F(OutlineUpdater, AHiddenOutlineReloadsNothingUntilItsOwnerChangesModeAgain)
{
    // With the window ordered out, the outline is hidden: the adds and the new window raise no
    // flag and cause no reload, and the rows stay stale.
    window->orderOut();
    auto start = view->itemAtRow(rowOfTitle("Start")).as<WFSItem>();
    for (int each = 0; each < 10; ++each)
        postAdd(start);
    desktop().openWindow(mail, {.title = "Drafts", .space = 1});
    world.runUntilIdle();
    EXPECT_EQ(view->reloads, 0);
    EXPECT_FALSE(updater().needsReloadOutline());
    EXPECT_THAT(titles(), Not(Contains("Drafts")));

    // Shown again, the owner's forced mode change brings it up to date.
    window->orderFront();
    // setNeedsReset makes setMode load again even though the mode is unchanged; titles are checked
    // without runUntilIdle, so that load happens at once.
    controller->setNeedsReset(true);
    controller->setMode(WFOutlineModeRecentItems);
    EXPECT_THAT(titles(), Contains("Drafts"));

    // Requests of the controller's own settings are not limited to a shown outline.
    window->orderOut();
    view->reloads = 0;
    // A change of the item row style reloads even while the window is ordered out.
    controller->setItemRowViewStyle(3);
    world.runUntilIdle();
    EXPECT_EQ(view->reloads, 1);
}

TEST_F(OutlineUpdater, ATitleChangeUpdatesItsRowInPlaceExceptInSearchResults)
{
    const int row = rowOfTitle("Groceries");
    ASSERT_GE(row, 0);
    // The row view is kept to prove the title change reaches this same object.
    const auto shownRowView = rowView(row);
    ASSERT_TRUE(shownRowView);
    view->reloads = 0;

    // A title change rewrites the label of the row view in sight with no reload and no new row
    // view.
    desktop().setTitle(groceries, "Shopping");
    world.runUntilIdle();
    EXPECT_EQ(shownRowView->textLabel()->stringValue(), "Shopping");
    EXPECT_EQ(rowView(row), shownRowView) << "the same row view";
    EXPECT_EQ(view->reloads, 0);

    // Search results keep the title they matched. (Switching the mode on the data
    // source alone keeps the rows shown.)
    controller->dataSource()->setMode(WFOutlineModeSearch);
    // In search mode the row keeps the earlier label "Shopping".
    desktop().setTitle(groceries, "Errands");
    world.runUntilIdle();
    EXPECT_EQ(shownRowView->textLabel()->stringValue(), "Shopping");
}

TEST_F(OutlineUpdater, AStatusChangeShowsInPlaceOnlyWhileItemsShowTheirStatus)
{
    const int row = rowOfTitle("Start");
    auto start = view->itemAtRow(row).as<WFSItem>();
    ASSERT_TRUE(start && start->process());
    // The badge is set before the notification, but with status display off the label stays empty.
    start->process()->setBadge("3");

    workspace->postNotificationName(WFSWorkspaceDidChangeItemStatusNotification, start);
    world.runUntilIdle();
    EXPECT_EQ(rowView(row)->statusLabel()->stringValue(), "") << "status not shown";

    controller->setShowWorkspaceItemsStatus(true);
    world.runUntilIdle();
    start->process()->setBadge("4");
    view->reloads = 0;
    workspace->postNotificationName(WFSWorkspaceDidChangeItemStatusNotification, start);
    world.runUntilIdle();
    EXPECT_EQ(rowView(row)->statusLabel()->stringValue(), "4");
    EXPECT_FALSE(rowView(row)->statusLabel()->isHidden());
    EXPECT_EQ(view->reloads, 0);

    // An item no row shows changes nothing.
    auto stranger = std::make_shared<TabbedWindow>("Stranger", 0);
    workspace->postNotificationName(WFSWorkspaceDidChangeItemStatusNotification, WFSItemRef(stranger));
    workspace->postNotificationName(WFSItemTitleDidChangeNotification, WFSItemRef(stranger));
    world.runUntilIdle();
    EXPECT_EQ(view->reloads, 0);
}

TEST_F(OutlineUpdater, RowsComeFromTheProviderAndGoBackToItsPool)
{
    // Row views must carry these styles: group rows 0, item rows 3.
    controller->setGroupRowViewStyle(0);
    controller->setItemRowViewStyle(3);
    world.runUntilIdle();
    ASSERT_GE(view->numberOfRows(), 3);
    auto group = rowView(0);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->style(), 0);
    EXPECT_EQ(group->textLabel()->stringValue(), view->itemAtRow(0).as<WFSGroup>()->title());
    auto item = rowView(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->style(), 3);
    EXPECT_EQ(item->textLabel()->stringValue(), view->itemAtRow(1).as<WFSItem>()->title());
    // No cell view in the column; the row view alone draws the row.
    EXPECT_EQ(view->viewAtColumn(0, 1), nullptr) << "the row views draw everything";

    // A hidden first group header is a spacer row.
    controller->setShowFirstGroupRowView(false);
    // reloadOutline() reloads at once, so row 0 is checked without running the loop; the hidden
    // first group header becomes a style-2 row.
    updater().reloadOutline();
    EXPECT_EQ(rowView(0)->style(), 2);

    // Rows that leave give their views back; the next reload takes them again.
    const auto& pool = controller->rowViewProvider()->reusableRowViews();
    const std::size_t pooledBefore = pool.size();
    const int rowsBefore = view->numberOfRows();
    // At 30 points most rows leave sight and their views go back to the pool; the row count is
    // unchanged because only views are let go.
    resize(30);
    EXPECT_GT(pool.size(), pooledBefore) << "rows out of sight returned";
    EXPECT_EQ(view->numberOfRows(), rowsBefore);
    const auto pooledNow = pool.size();
    resize(200);
    EXPECT_LT(pool.size(), pooledNow) << "rows back in sight reuse them";
}

TEST_F(OutlineUpdater, RowHeightsFollowTheStylesAndTheContentSize)
{
    WFAppearance::currentAppearence()->setContentSize(4);
    controller->setGroupRowViewStyle(0);
    controller->setItemRowViewStyle(3);
    auto filled = controller->dataSource()->groups().front();
    auto item = controller->dataSource()->itemsOfGroup(filled).front();
    auto empty = std::make_shared<WFSGroup>();
    auto& outline = static_cast<plat::ui::OutlineView&>(*view);
    // At content size 4 with these styles: a group with items is 37 points, an item 29, and an
    // item of an unknown type 0.
    EXPECT_EQ(updater().heightOfRowByItem(outline, filled), 37);
    EXPECT_EQ(updater().heightOfRowByItem(outline, empty), 39) << "an empty group's header is 2 points taller";
    EXPECT_EQ(updater().heightOfRowByItem(outline, item), 29);
    EXPECT_EQ(updater().heightOfRowByItem(outline, OutlineItem(std::make_shared<int>(1))), 0);
    controller->setShowFirstGroupRowView(false);
    // filled is the data source's first group, so hiding the first header shrinks its row to 1
    // point; empty is not in the data source and keeps 39.
    EXPECT_EQ(updater().heightOfRowByItem(outline, filled), 1) << "a hidden first group";
    EXPECT_EQ(updater().heightOfRowByItem(outline, empty), 39) << "only the first group hides";
}

TEST_F(OutlineUpdater, RefusesTheViewsOwnSelectionAndCollapsing)
{
    auto group = view->itemAtRow(0);
    ASSERT_TRUE(group.as<WFSGroup>());
    // The collapse is refused: the group stays expanded and the updater reports that it keeps the
    // view expanded.
    view->collapseItem(group);
    EXPECT_TRUE(view->isItemExpanded(group));
    EXPECT_TRUE(updater().keepOutlineViewExpanded());

    // A click in the middle of row 1, in window coordinates, leaves no row selected.
    view->mouseDown(plat::ui::Event::mouseDown(view->convertPointToView({10, view->rectOfRow(1).midY()}, nullptr)));
    EXPECT_TRUE(view->selectedRowIndexes().empty());
}

TEST_F(OutlineUpdater, RowChangesAnnounceTheNewHeightOnceThenRelayoutTheWindowLater)
{
    auto second = plat::ui::View::create<CountingOutlineView>();
    // Two outline views; the announcements must come in the order given here.
    controller->setOutlineViews({view, second});
    std::vector<const void*> announced;
    auto observation = world.context().defaultCenter().addObserver(
        WFViewFrameDidChangeNotification, nullptr,
        [&](const plat::Notification& notification) { announced.push_back(notification.sender); });

    // One turn after a reload, each view posts one frame-change notification with itself as
    // sender, and the height flag is cleared.
    updater().setNeedsReloadOutline(true);
    world.runUntilIdle();
    EXPECT_EQ(announced, (std::vector<const void*>{view.get(), second.get()}));
    EXPECT_FALSE(updater().needsOutlineViewHeightDidChange());

    // Clearing both flags lets the delayed relayout show: it has not come at 0.09 seconds and has
    // by 0.11 seconds.
    scrollView->setNeedsLayout(false);
    view->setNeedsDisplay(false);
    world.advance(0.09);
    EXPECT_FALSE(scrollView->needsLayout());
    world.advance(0.02);
    EXPECT_TRUE(scrollView->needsLayout()) << "the window's content view";
    EXPECT_TRUE(view->needsDisplay());

    // Nothing pending: nothing to announce.
    announced.clear();
    // With no height change pending, calling this posts nothing.
    updater().outlineViewHeightDidChange();
    EXPECT_TRUE(announced.empty());
}

TEST_F(OutlineUpdater, AnUpdaterDroppedWithWorkPendingDoesNothingAfterwards)
{
    auto start = view->itemAtRow(rowOfTitle("Start")).as<WFSItem>();
    postAdd(start);
    // A reload and a height announcement are both pending when the controller goes.
    updater().setNeedsOutlineViewHeightDidChange(true);
    int announced = 0;
    auto observation = world.context().defaultCenter().addObserver(
        WFViewFrameDidChangeNotification, nullptr, [&](const plat::Notification&) { ++announced; });
    std::weak_ptr<WFOutlineUpdater> dropped = controller->updater();
    // Dropping the controller drops the updater's last owner, so the weak pointer expires.
    controller.reset();
    EXPECT_TRUE(dropped.expired()) << "nothing keeps the updater alive";

    view->reloads = 0;
    world.runUntilIdle();
    // Its observations ended with it too.
    postAdd(start);
    desktop().setTitle(groceries, "Shopping");
    WFAppearance::currentAppearence()->setContentSize(1);
    world.runUntilIdle();
    // One more second covers any delayed relayout the updater might have scheduled.
    world.advance(1);
    EXPECT_EQ(view->reloads, 0);
    EXPECT_EQ(announced, 0);
}

} // namespace
} // namespace wftest

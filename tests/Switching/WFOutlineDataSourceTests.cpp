/*
 * Tests the outline data source, which turns the workspace into groups of items for the current
 * mode: space groups, custom groups, recent items, search results, or nothing for an unknown mode.
 * reloadData rebuilds the groups from the source for the mode and its filters, and outline views
 * then ask it for children, expandability and items by (item, group) index. Custom groups are read
 * live from their list, while the other grouped modes keep the items captured at the last reload.
 * Lookups answer nothing for out-of-range indexes, for null, and for groups or items that are not
 * in the current outline.
 */
#include "OutlineWorld.h"

#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::ui::OutlineItem;

// Joins item titles with ", " (giving "" for no items) so that an item list compares as one
// string.
std::string titles(const std::vector<WFSItemRef>& items)
{
    std::string result;
    for (const auto& item : items)
        result += (result.empty() ? "" : ", ") + item->title();
    return result;
}

// Wraps the controller's data source and one unattached view; children and expandable ask the
// source as an outline view would.
class OutlineDataSource : public OutlineTest {
protected:
    WFOutlineDataSource& source() { return *controller->dataSource(); }
    int children(const OutlineItem& item) { return source().numberOfChildrenOfItem(*view, item); }
    bool expandable(const OutlineItem& item) { return source().isItemExpandable(*view, item); }

    std::shared_ptr<WFOutlineView> view = plat::ui::View::create<WFOutlineView>();
};

TEST_F(OutlineDataSource, ANewDataSourceShowsSpaceGroupsOfAllSpacesButNothingUntilItsFirstReload)
{
    // A default-constructed data source rather than the controller's, so its state before any
    // reload can be seen.
    WFOutlineDataSource fresh;
    EXPECT_EQ(fresh.mode(), WFOutlineModeSpaceGroups);
    EXPECT_EQ(fresh.spacesOption(), WFSpacesOptionAll);
    EXPECT_FALSE(fresh.searchQuery());
    EXPECT_FALSE(fresh.showTabItems());
    // The empty item {} is the root; before a reload it has no groups.
    EXPECT_EQ(fresh.numberOfChildrenOfItem(*view, {}), 0);
    EXPECT_TRUE(fresh.allowMove());
    EXPECT_FALSE(fresh.allowReservation());

    fresh.reloadData();
    EXPECT_THAT(describeGroups(fresh.groups()),
                ElementsAre("Full Screen:", "Desktop 1: Groceries, Start", "Desktop 2: News", "Desktop 3: Inbox"))
        << "no windowless display set: no Apps group";
    // After the first reload, tab items are on and the groups list is the workspace's space groups
    // list.
    EXPECT_TRUE(fresh.showTabItems());
    EXPECT_EQ(fresh.groupsList(), workspace->spaceGroupsList());
}

TEST_F(OutlineDataSource, CustomGroupsAreTheListsOwnAndLookupsSeeItsChangesBeforeTheNextReload)
{
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    controller->setMode(WFOutlineModeCustomGroups);
    auto list = workspace->customGroupsList();
    // In custom mode the groups are the list's own, and number hints use the same groups.
    EXPECT_EQ(source().groups(), list->groups());
    EXPECT_EQ(source().groupsForNumbers(), list->groups());
    EXPECT_EQ(source().groupsList(), list);
    EXPECT_TRUE(source().showTabItems());
    EXPECT_TRUE(source().allowMove());
    // Custom groups allow reserving slots; space groups, below, do not.
    EXPECT_TRUE(source().allowReservation());
    EXPECT_THAT(shown(), ElementsAre("Group 1: Finder, Groceries, Inbox, Start, News"));

    auto extra = std::make_shared<TabbedWindow>("Extra", 0);
    // Added after the reload, yet the lookups below see it without another reload.
    list->addItem(extra);
    const auto group = source().groups().front();
    EXPECT_EQ(titles(source().itemsOfGroup(group)), "Finder, Groceries, Inbox, Start, News, Extra");
    EXPECT_EQ(children(group), 6);
    EXPECT_EQ(source().groupForItem(extra), group);
    // itemAtIndex takes the item index, then the group index: item 5 of group 0 is the sixth,
    // Extra.
    EXPECT_EQ(source().itemAtIndex(5, 0), extra);
}

TEST_F(OutlineDataSource, SpaceGroupsFollowTheFiltersWhileNumberHintsComeFromEverySpace)
{
    // Screen 1 with windowless apps hidden shows only that screen's spaces, while groupsForNumbers
    // lists the Apps group and every space regardless.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen(1), std::string(WFItemDisplayHidden));
    EXPECT_THAT(shown(), ElementsAre("Full Screen:", "Desktop 3: Inbox"));
    EXPECT_EQ(source().groupsList(), workspace->spaceGroupsList());
    EXPECT_FALSE(source().allowReservation());
    EXPECT_THAT(describeGroups(source().groupsForNumbers()),
                ElementsAre("Apps: Finder", "Full Screen:", "Desktop 1: Groceries, Start", "Desktop 2: News",
                            "Desktop 3: Inbox"));

    controller->setNeedsReset(true);
    // Visible spaces on screen 0 with windowless apps in their own group: Apps, Full Screen and
    // Desktop 1 only.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionVisibleOnScreen, screen(0),
                        std::string(WFItemDisplayInSeparateGroup));
    EXPECT_THAT(shown(), ElementsAre("Apps: Finder", "Full Screen:", "Desktop 1: Groceries, Start"));

    // Under custom grouping the space groups list has nothing to say; numbers come from the custom groups.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    // Reloaded directly in space-group mode while the workspace groups by custom: the space list
    // yields no groups.
    source().reloadData();
    EXPECT_THAT(source().groups(), IsEmpty());
    EXPECT_EQ(source().groupsForNumbers(), workspace->customGroupsList()->groups());
}

TEST_F(OutlineDataSource, GroupsOtherThanCustomOnesKeepTheirItemsUntilTheNextReload)
{
    // With windowless apps in their own group, Apps comes first among the groups.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayInSeparateGroup));
    const auto apps = source().groups().front();
    ASSERT_EQ(apps, workspace->spaceGroupsList()->processesGroup());

    // Finder opens a window: the list regroups and its Apps group no longer holds Finder.
    desktop().openWindow(finder, {.title = "Downloads", .space = 1});
    // Runs the pending work and moves the clock on so that the regrouping takes effect.
    world.runUntilIdle();
    world.advance(1);
    ASSERT_EQ(titles(apps->items()), "");
    // The data source still answers with the items captured at the reload, so Finder's row stays
    // until the next one.
    EXPECT_EQ(titles(source().itemsOfGroup(apps)), "Finder");
    EXPECT_EQ(children(apps), 1);
    EXPECT_EQ(source().itemAtIndex(0, 0)->title(), "Finder");

    // After the reload the captured Apps group is empty, and Desktop 1, the third group, lists the
    // new window first.
    source().reloadData();
    EXPECT_EQ(titles(source().itemsOfGroup(apps)), "");
    EXPECT_EQ(describeGroups(source().groups())[2], "Desktop 1: Downloads, Groceries, Start");
}

TEST_F(OutlineDataSource, RecentItemsFollowTheSwitchersFilters)
{
    // A minimized window and a change of active app give the filters and the recency order
    // something to act on.
    desktop().setMinimized(groceries, true);
    desktop().activate(mail);
    world.runUntilIdle();
    using Display = std::optional<std::string>;
    // An empty optional for the nonactive filter gives the same rows as normal in the cases below.
    const Display hidden = WFItemDisplayHidden, normal = WFItemDisplayNormal, none;
    struct Case {
        Display nonactive, windowless, hiddenWindows, minimized;
        std::vector<std::string> expected;
    } cases[] = {
        {hidden, normal, normal, normal, {"Visible: Inbox"}},
        {normal, normal, normal, normal, {"Visible: Inbox, Start, Finder, News, Groceries"}},
        {none, normal, normal, normal, {"Visible: Inbox, Start, Finder, News, Groceries"}},
        {none, hidden, normal, normal, {"Visible: Inbox, Start, News, Groceries"}},
        {none, normal, normal, hidden, {"Visible: Inbox, Start, Finder, News"}},
    };
    for (const auto& each : cases) {
        // The mode stays the same and only the filters change, so each case forces a reset to
        // rebuild.
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, each.nonactive, each.windowless,
                            each.hiddenWindows, each.minimized);
        EXPECT_EQ(shown(), each.expected) << each.nonactive.value_or("none") << " " << each.windowless.value_or("")
                                          << " " << each.minimized.value_or("");
        // Recent items form a flat outline: no tabs, no groups list and no moving.
        EXPECT_FALSE(source().showTabItems());
        EXPECT_FALSE(source().groupsList());
        EXPECT_FALSE(source().allowMove());
    }
}

TEST_F(OutlineDataSource, SearchShowsTheEnginesResultGroupsAndNothingWithoutAnEngine)
{
    // With no search engine set, search mode yields no groups.
    controller->setMode(WFOutlineModeSearch, "inbox");
    EXPECT_THAT(source().groups(), IsEmpty()) << "no engine";

    auto search = std::make_shared<WFSearch>();
    controller->setSearch(search);
    EXPECT_EQ(controller->search(), search);
    // The mode and query are unchanged, so the reset is needed to rebuild with the new engine.
    controller->setNeedsReset(true);
    controller->setMode(WFOutlineModeSearch, "inbox");
    // The groups are the engine's own result groups.
    EXPECT_EQ(source().groups(), search->resultGroups());
    ASSERT_FALSE(source().groups().empty());
    EXPECT_EQ(titles(source().itemsOfGroup(source().groups().front())), "Inbox");
    EXPECT_FALSE(source().showTabItems());
    EXPECT_FALSE(source().allowMove());

    // The empty query lists the whole corpus: every recent item of every space.
    controller->setMode(WFOutlineModeSearch, "");
    ASSERT_EQ(source().groups().size(), 1u);
    EXPECT_EQ(source().groups().front()->items().size(), 5u);
}

TEST_F(OutlineDataSource, AnUnknownModeShowsNothing)
{
    // A mode value outside the known ones is stored as given and produces an empty, flat outline.
    controller->setMode(7);
    EXPECT_EQ(controller->mode(), 7);
    EXPECT_THAT(source().groups(), IsEmpty());
    EXPECT_FALSE(source().showTabItems());
    EXPECT_FALSE(source().groupsList());
    EXPECT_FALSE(source().allowMove());
}

TEST_F(OutlineDataSource, LookupsAnswerNothingOutOfRangeOrForGroupsNotShown)
{
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayHidden));
    ASSERT_THAT(shown(), ElementsAre("Full Screen:", "Desktop 1: Groceries, Start", "Desktop 2: News", "Desktop 3: Inbox"));
    const auto groups = source().groups();
    // Item 1 of group 1 is Start in Desktop 1.
    EXPECT_EQ(source().itemAtIndex(1, 1)->title(), "Start");
    EXPECT_FALSE(source().itemAtIndex(2, 1)) << "item index equal to the group's count";
    EXPECT_FALSE(source().itemAtIndex(0, 4)) << "group index equal to the number of groups";
    EXPECT_FALSE(source().itemAtIndex(0, 0)) << "an empty group";

    // A group holding the same items but absent from the outline counts as unknown.
    auto stranger = std::make_shared<WFSGroup>("Stranger", groups[1]->items());
    EXPECT_THAT(source().itemsOfGroup(stranger), IsEmpty());
    EXPECT_EQ(children(stranger), 0);
    EXPECT_FALSE(source().child(*view, 0, stranger));
    // groupForItem finds the shown group that holds the item; an item outside the outline, or
    // null, gives nothing.
    EXPECT_EQ(source().groupForItem(groups[3]->items().front()), groups[3]);
    EXPECT_FALSE(source().groupForItem(std::make_shared<TabbedWindow>("Elsewhere", 0)));
    EXPECT_FALSE(source().groupForItem(nullptr));

    // The root's children are the groups; a group's its items; out of range nothing.
    EXPECT_EQ(children({}), 4);
    EXPECT_EQ(source().child(*view, 3, {}).as<WFSGroup>(), groups[3]);
    EXPECT_FALSE(source().child(*view, 4, {}));
    // Negative indexes are out of range too.
    EXPECT_FALSE(source().child(*view, -1, {}));
    EXPECT_EQ(source().child(*view, 1, groups[1]).as<WFSItem>()->title(), "Start");
    EXPECT_FALSE(source().child(*view, 2, groups[1]));
}

TEST_F(OutlineDataSource, WindowRowsHoldTheirTabsOnlyInTheGroupedModes)
{
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    // Outline items are the model's: plain item pointers.
    auto tabbedWindow = std::make_shared<TabbedWindow>("Tabbed", 2);
    // Two windows, one with two tabs and one with a single tab, appended to the custom list before
    // the mode is set.
    WFSItemRef tabbed = tabbedWindow, single = std::make_shared<TabbedWindow>("Single", 1);
    workspace->customGroupsList()->addItem(tabbed);
    workspace->customGroupsList()->addItem(single);
    controller->setMode(WFOutlineModeCustomGroups);
    // A window with two tabs has them as its children, in tab order.
    EXPECT_EQ(children(tabbed), 2);
    EXPECT_EQ(source().child(*view, 1, tabbed).as<WFSItem>(), tabbedWindow->tabItems()[1]);
    EXPECT_TRUE(expandable(tabbed));
    EXPECT_EQ(children(single), 0) << "one tab is the window itself";
    EXPECT_TRUE(expandable(single)) << "a window row takes drops among its children";
    auto finder = source().itemAtIndex(0, 0);
    ASSERT_EQ(finder->title(), "Finder");
    EXPECT_FALSE(expandable(finder)) << "an application row";
    EXPECT_EQ(children(finder), 0);
    // The root and group rows are expandable as well.
    EXPECT_TRUE(expandable({}));
    EXPECT_TRUE(expandable(source().groups().front()));

    // In search mode windows are leaves, with no tab children and no expansion.
    controller->setMode(WFOutlineModeSearch, "");
    EXPECT_FALSE(expandable(tabbed));
    EXPECT_EQ(children(tabbed), 0);
}

} // namespace
} // namespace wftest

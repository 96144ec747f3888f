/*
 * Tests for the space-groups list, which sorts tracked applications and one-window tab groups into
 * per-desktop groups, a "Full Screen" group and an "Apps" group, over two simulated displays with
 * separate spaces. The fixture builds the display layout and then creates the list with a notifier
 * that records its posts. Its helpers launch tracked applications and hand tracked tab groups to
 * the list. The tests check desktop numbering, spaces options, windowless display modes, how a
 * window takes its application's place in list order and gives it back, reordering, and delayed
 * regrouping. A seeded random run compares the list against a plain vector model.
 */
#include "ItemsWorld.h"
#include "WorkspaceWorld.h"

#include "Platform/Foundation/Text.h"
#include "Platform/UI/Application.h"
#include "Support/GroupDescriptions.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// What the list announces, with the item (nullptr: none).
class ItemNotifier : public WFSWorkspaceNotifier {
public:
    using WFSWorkspaceNotifier::postNotificationName;
    // Each item post is kept in arrival order with its name, so tests can check both order and
    // payload; posts about groups are dropped.
    void postNotificationName(const std::string& name, const WFSItemRef& item) override { posted.emplace_back(name, item); }
    void postNotificationName(const std::string&, const std::shared_ptr<WFSGroup>&) override {}

    // Counts add-in-groups posts that carry no item; the timing test treats each one as a whole
    // regroup, as opposed to a post naming the entry that joined.
    int regroups() const
    {
        int count = 0;
        for (const auto& [name, item] : posted)
            count += name == WFSWorkspaceDidAddItemInGroupsNotification && !item;
        return count;
    }

    std::vector<std::pair<std::string, WFSItemRef>> posted;
};

// Two displays with separate spaces. LEFT lists desktops 1 and 2, the full-screen
// space 9, then desktop 3, and shows 1; RIGHT lists desktops 5 and 4 and shows 5.
class SpaceGroupsListTest : public ItemsTest {
protected:
    using Space = plat::sim::SpaceSpec;

    // Separate spaces per display make desktop numbering run on from LEFT to RIGHT. The list is
    // created last, once the simulated layout is in place.
    void SetUp() override
    {
        desktop().setDisplaysHaveSeparateSpaces(true);
        desktop().setDisplays({
            {.identifier = 1,
             .uuid = "LEFT",
             .frame = {0, 0, 1440, 900},
             .spaces = {Space{1}, Space{2}, Space{9, plat::ws::kRawSpaceTypeFullScreen}, Space{3}}},
            {.identifier = 2, .uuid = "RIGHT", .frame = {1440, 0, 1280, 800}, .spaces = {Space{5}, Space{4}}},
        });
        list = std::make_shared<WFSSpaceGroupsList>(notifier);
    }

    std::shared_ptr<WFSProcessItem> application(const std::string& name)
    {
        auto process = launch(name);
        process->setTracked(true);
        processes.push_back(process); // items link to their application weakly, as the workspace owns it
        return process;
    }

    // A tracked one-window tab group, handed to the list as the state manager does.
    std::shared_ptr<WFSWindowTabGroupItem> window(const std::shared_ptr<WFSProcessItem>& process,
                                                  const std::string& title, plat::sim::SpaceId space,
                                                  std::vector<plat::sim::SpaceId> otherSpaces = {})
    {
        // otherSpaces gives the window more spaces than its first one; a window on several spaces
        // is expected in "Full Screen" rather than on a desktop (see Sticky).
        auto group = openWindowInOwnTabGroup(process, {.title = title, .space = space, .otherSpaces = std::move(otherSpaces)});
        list->trackItem(group);
        return group;
    }

    // Index 0 is LEFT and 1 is RIGHT in the cases below, following the platform's screen list for
    // the two displays set up above.
    plat::ui::ScreenRef screen(std::size_t index) { return plat::ui::Application::shared().screens().at(index); }

    // Finder without windows; Safari on desktops 1, 3 and 2; Mail on RIGHT's shown
    // desktop; Terminal on RIGHT's other desktop; Music full screen on LEFT's space 9,
    // which LEFT does not show; Notes on every desktop of LEFT.
    void populate()
    {
        // Finder is tracked but never gets a window, so it stays the only entry in "Apps".
        list->trackItem(application("Finder"));
        auto safari = application("Safari");
        // Safari is tracked before its windows, so A takes Safari's place in list order and B and
        // C follow at the end.
        list->trackItem(safari);
        a = window(safari, "A", 1);
        b = window(safari, "B", 3);
        c = window(safari, "C", 2);
        window(application("Mail"), "Inbox", 5);
        window(application("Terminal"), "Build", 4);
        concert = window(application("Music"), "Concert", 9);
        window(application("Notes"), "Sticky", 1, {2, 3});
    }

    std::vector<std::shared_ptr<WFSProcessItem>> processes;
    std::shared_ptr<ItemNotifier> notifier = std::make_shared<ItemNotifier>();
    std::shared_ptr<WFSSpaceGroupsList> list;
    std::shared_ptr<WFSWindowTabGroupItem> a, b, c, concert;
};

TEST_F(SpaceGroupsListTest, desktopsAreNumberedAcrossDisplaysAndGroupsSortByApplication)
{
    populate();
    // Full-screen spaces take no number; RIGHT's desktops follow LEFT's, in listing order.
    EXPECT_THAT(wftest::describeGroups(list->spaceGroups()),
                ElementsAre("Desktop 1: A", "Desktop 2: C", "Desktop 3: B", "Desktop 4: Inbox", "Desktop 5: Build"));
    // spaceNumber is the space's own id, not the desktop number. RIGHT lists spaces 5 then 4, so
    // "Desktop 4" carries 5 and "Desktop 5" carries 4.
    std::vector<std::pair<std::int64_t, std::string>> places;
    for (const auto& group : list->spaceGroups())
        places.emplace_back(group->spaceNumber(), group->screenUUID());
    EXPECT_THAT(places, ElementsAre(std::pair<std::int64_t, std::string>{1, "LEFT"}, std::pair<std::int64_t, std::string>{2, "LEFT"},
                                    std::pair<std::int64_t, std::string>{3, "LEFT"}, std::pair<std::int64_t, std::string>{5, "RIGHT"},
                                    std::pair<std::int64_t, std::string>{4, "RIGHT"}));
    // A window on several desktops goes with the full-screen windows.
    EXPECT_THAT(wftest::describeGroups({list->fullScreenWindowsGroup(), list->processesGroup()}),
                ElementsAre("Full Screen: Concert, Sticky", "Apps: Finder"));
    // A desktop window is on the display holding its desktop; a full-screen window on the
    // screen showing its space, and on none while no screen shows it.
    EXPECT_EQ(a->activeWindowItem()->screenUUID(), "LEFT");
    // Space 9 belongs to LEFT, but LEFT shows space 1, so no screen holds Concert yet.
    EXPECT_EQ(concert->activeWindowItem()->screenUUID(), "");
    desktop().switchToSpace(9);
    // Regrouping waits for a delay (see the half-second test), so the clock must move on before
    // the new screen appears.
    list->updateGroups();
    world.advance(1);
    EXPECT_EQ(concert->activeWindowItem()->screenUUID(), "LEFT");
    desktop().switchToSpace(1);
    list->updateGroups();
    world.advance(1);
    EXPECT_EQ(concert->activeWindowItem()->screenUUID(), "");

    // Groups hold several applications in name order.
    auto zed = application("Zed");
    // Group order follows application names, not window titles: Anvil's Early, then Safari's A,
    // then Zed's Z.
    auto early = application("Anvil");
    window(zed, "Z", 1);
    window(early, "Early", 1);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({1})), ElementsAre("Desktop 1: Early, A, Z"));
}

TEST_F(SpaceGroupsListTest, eachSpacesOptionByScreenBySpaceAndInOneGroup)
{
    populate();
    struct Case {
        const char* spaces;
        std::size_t screen;
        Lines bySpace;
        std::string oneGroup;
    };
    // Within one group, entries sort by application name and keep list order within each
    // application: Finder, Mail (Inbox), Music (Concert), Notes (Sticky), Safari (A, B, C),
    // Terminal (Build).
    const Case cases[] = {
        {WFSpacesOptionAll, 0,
         {"Apps: Finder", "Full Screen: Concert, Sticky", "Desktop 1: A", "Desktop 2: C", "Desktop 3: B", "Desktop 4: Inbox",
          "Desktop 5: Build"},
         "Apps & Windows: Finder, Inbox, Concert, Sticky, A, B, C, Build"},
        {WFSpacesOptionVisibleAndFullScreen, 0,
         {"Apps: Finder", "Full Screen: Concert, Sticky", "Desktop 1: A", "Desktop 4: Inbox"},
         "Apps & Windows: Finder, Inbox, Concert, Sticky, A"},
        {WFSpacesOptionVisible, 0,
         {"Apps: Finder", "Full Screen: Sticky", "Desktop 1: A", "Desktop 4: Inbox"},
         "Apps & Windows: Finder, Inbox, Sticky, A"},
        {WFSpacesOptionAllOnScreen, 0,
         {"Apps: Finder", "Full Screen: Sticky", "Desktop 1: A", "Desktop 2: C", "Desktop 3: B"},
         "Apps & Windows: Finder, Sticky, A, B, C"},
        {WFSpacesOptionAllOnScreen, 1,
         {"Apps: Finder", "Full Screen:", "Desktop 4: Inbox", "Desktop 5: Build"},
         "Apps & Windows: Finder, Inbox, Build"},
        {WFSpacesOptionVisibleOnScreen, 0,
         {"Apps: Finder", "Full Screen: Sticky", "Desktop 1: A"},
         "Apps & Windows: Finder, Sticky, A"},
        {WFSpacesOptionVisibleOnScreen, 1,
         {"Apps: Finder", "Full Screen:", "Desktop 4: Inbox"},
         "Apps & Windows: Finder, Inbox"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.spaces) + " on screen " + std::to_string(test.screen));
        // The result can be empty, so it is asserted before being dereferenced.
        auto bySpace = list->itemsForGrouping(WFWorkspaceGroupingBySpace, test.spaces, screen(test.screen),
                                              WFItemDisplayInSeparateGroup);
        ASSERT_TRUE(bySpace);
        EXPECT_EQ(wftest::describeGroups(*bySpace), test.bySpace);
        auto oneGroup = list->itemsForGrouping(WFWorkspaceGroupingOne, test.spaces, screen(test.screen),
                                               WFItemDisplayInSeparateGroup);
        ASSERT_TRUE(oneGroup);
        EXPECT_THAT(wftest::describeGroups(*oneGroup), ElementsAre(test.oneGroup));
    }
}

TEST_F(SpaceGroupsListTest, windowlessDisplayAndGroupingModes)
{
    populate();
    // By space the applications show only in their own group, which comes first.
    for (const char* display : {WFItemDisplayNormal, WFItemDisplayHidden}) {
        // With normal or hidden windowless display, Finder gets no group of its own, and the
        // by-space result leaves "Apps" out.
        auto groups = list->itemsForGroupingBySpace(WFSpacesOptionVisible, nullptr, display);
        EXPECT_THAT(wftest::describeGroups(groups), ElementsAre("Full Screen: Sticky", "Desktop 1: A", "Desktop 4: Inbox")) << display;
    }
    auto withApps = list->itemsForGroupingBySpace(WFSpacesOptionAll, nullptr, WFItemDisplayInSeparateGroup);
    // Identity is compared here, not content, so these are the list's stored group objects.
    EXPECT_EQ(withApps.at(0), list->processesGroup()); // the list's own groups, the same objects every time
    EXPECT_EQ(withApps.at(1), list->fullScreenWindowsGroup());

    // Shown normally, applications without windows share the one group, which is titled "Apps &
    // Windows".
    EXPECT_THAT(wftest::describeGroups(list->itemsForGroupingOne(WFSpacesOptionVisible, nullptr, WFItemDisplayNormal)),
                ElementsAre("Apps & Windows: Finder, Inbox, Sticky, A"));
    // Hidden, Finder drops out and the single group is titled "Windows" instead.
    EXPECT_THAT(wftest::describeGroups(list->itemsForGroupingOne(WFSpacesOptionVisible, nullptr, WFItemDisplayHidden)),
                ElementsAre("Windows: Inbox, Sticky, A"));

    // On-screen options without a screen match nothing.
    EXPECT_THAT(wftest::describeGroups(list->itemsForGroupingBySpace(WFSpacesOptionAllOnScreen, nullptr, WFItemDisplayHidden)),
                ElementsAre("Full Screen:"));

    // Custom and unrecognised groupings give an empty result rather than groups.
    EXPECT_FALSE(list->itemsForGrouping(WFWorkspaceGroupingCustom, WFSpacesOptionAll, nullptr, WFItemDisplayNormal));
    EXPECT_FALSE(list->itemsForGrouping("Unknown", WFSpacesOptionAll, nullptr, WFItemDisplayNormal));
}

TEST_F(SpaceGroupsListTest, anApplicationGivesWayToItsWindowsAndComesBackInTheirPlace)
{
    auto finder = application("Finder");
    auto mail = application("Mail");
    list->trackItem(finder);
    list->trackItem(mail);
    notifier->posted.clear();

    auto downloads = window(finder, "Downloads", 1);
    // Downloads replaces Finder in place, so Mail stays second.
    EXPECT_EQ(list->items(), (std::vector<WFSItemRef>{downloads, mail}));
    ASSERT_EQ(notifier->posted.size(), 2u); // the regroup's, then the entry's
    EXPECT_EQ(notifier->posted[1], std::make_pair(std::string(WFSWorkspaceDidAddItemInGroupsNotification), WFSItemRef(downloads)));
    auto home = window(finder, "Home", 2);
    // Finder's entries come back in list order: Downloads, then Home.
    EXPECT_EQ(list->windowTabGroupItemsForProcess(finder), (std::vector<WFSItemRef>{downloads, home}));
    // Tracking the application again while it has windows in the list changes nothing.
    list->trackItem(finder);
    EXPECT_EQ(list->items(), (std::vector<WFSItemRef>{downloads, mail, home}));

    // Once both windows are gone, Finder takes the place of its last entry. After Downloads goes
    // the list is Mail, Home, and Home then becomes Finder.
    list->untrackItem(downloads);
    list->untrackItem(home);
    EXPECT_EQ(list->items(), (std::vector<WFSItemRef>{mail, finder}));
    EXPECT_EQ(notifier->posted.back(), std::make_pair(std::string(WFSWorkspaceDidRemoveItemInGroupsNotification), WFSItemRef(home)));
    EXPECT_THAT(wftest::describeGroups({list->processesGroup()}), ElementsAre("Apps: Finder, Mail"));

    // An application no longer tracked does not come back; one never tracked never joins.
    auto notes = application("Notes");
    auto sticky = window(notes, "Sticky", 1);
    // Untracked before its only window leaves, Notes does not come back, and tracking it again is
    // refused.
    notes->setTracked(false);
    list->untrackItem(sticky);
    list->trackItem(notes);
    EXPECT_EQ(list->items(), (std::vector<WFSItemRef>{mail, finder}));
    list->untrackItem(mail);
    EXPECT_EQ(list->items(), (std::vector<WFSItemRef>{finder}));
}

TEST_F(SpaceGroupsListTest, windowsWithoutAKnownDesktopSpace)
{
    auto safari = application("Safari");
    auto nowhere = window(safari, "Nowhere", 1);
    auto gone = window(safari, "Gone", 3);
    // With an empty space set the window has no known desktop, and it is expected in "Full
    // Screen".
    desktop().setWindowSpaces(nowhere->activeWindowItem()->windowId(), {});
    // Space 3 leaves the display list; its window waits for the space to come back.
    auto displays = desktop().displays();
    // Removes Space{3}, which is last on LEFT. LEFT's desktops are now 1 and 2, and RIGHT's spaces
    // 5 and 4 become Desktops 3 and 4. Gone's space is no longer numbered, so no group holds it.
    displays[0].spaces.pop_back();
    desktop().setDisplays(displays);
    list->updateGroups();
    world.advance(1);
    EXPECT_THAT(wftest::describeGroups(list->spaceGroups()), ElementsAre("Desktop 1:", "Desktop 2:", "Desktop 3:", "Desktop 4:"));
    EXPECT_THAT(wftest::describeGroups({list->fullScreenWindowsGroup()}), ElementsAre("Full Screen: Nowhere"));
    EXPECT_EQ(nowhere->activeWindowItem()->screenUUID(), "");

    // Space 3 comes back, and Gone appears again in its group once the regroup has run.
    desktop().addSpace(1, {3});
    list->updateGroups();
    world.advance(1);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({3})), ElementsAre("Desktop 3: Gone"));
}

TEST_F(SpaceGroupsListTest, aChangePlacesItsItemByNameThenListOrderUntilTheDisplaysChange)
{
    populate();
    ASSERT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({1})), ElementsAre("Desktop 1: A"));
    // E (Safari) joins desktop 1 after A; Agenda (Calendar) sorts before both by application name.
    auto e = window(a->process(), "E", 1);
    window(application("Calendar"), "Agenda", 1);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({1})), ElementsAre("Desktop 1: Agenda, A, E"));
    // Tracked again, A comes last in the list and so after E among Safari's entries.
    list->untrackItem(a);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({1})), ElementsAre("Desktop 1: Agenda, E"));
    list->trackItem(a);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({1})), ElementsAre("Desktop 1: Agenda, E, A"));
    // The application gives way to its window in "Apps" and comes back when it closes.
    auto finder = processes.front();
    // Finder's first window replaces it in "Apps", which is left empty.
    auto downloads = window(finder, "Downloads", 2);
    EXPECT_THAT(wftest::describeGroups({list->processesGroup()}), ElementsAre("Apps:"));
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({2})), ElementsAre("Desktop 2: Downloads, C"));
    list->untrackItem(downloads);
    EXPECT_THAT(wftest::describeGroups({list->processesGroup()}), ElementsAre("Apps: Finder"));

    // A change after the displays gained a desktop makes every group anew, the new one included.
    auto before = list->spaceGroups();
    desktop().addSpace(2, {6});
    window(application("Maps"), "Route", 6);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({6})), ElementsAre("Desktop 6: Route"));
    EXPECT_NE(list->spaceGroups().front(), before.front());
    EXPECT_THAT(wftest::describeGroups({list->spaceGroups().front()}), ElementsAre("Desktop 1: Agenda, E, A"));
}

// Many random changes, read back after a few at a time: the list's entries are
// those of a plain vector kept by the rules, and every group holds what sorting the
// entries of its space by application name would give.
TEST_F(SpaceGroupsListTest, randomChangesPlaceEachItemAsAFullSortWould)
{
    // A fixed seed makes every run take the same steps, so a failing step number can be replayed.
    std::mt19937 random(24);
    // Draws from 0 to count - 1; each caller makes sure count is nonzero.
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    // "notes" and "Notes" differ only in case, so their sort keys are expected to tie, and stable
    // list order decides between them.
    const std::vector<std::string> names = {"Safari", "Mail", "notes", "Notes", "Maps"};
    // {1, 2} makes a window on two spaces and {9} one on the full-screen space; both belong in
    // "Full Screen".
    const std::vector<std::vector<plat::sim::SpaceId>> spaces = {{1}, {2}, {3}, {4}, {5}, {9}, {1, 2}};
    std::vector<std::shared_ptr<WFSProcessItem>> applications;
    std::map<std::string, std::string> sortKeys;
    for (const auto& name : names) {
        applications.push_back(application(name));
        sortKeys[name] = plat::text::localizedCaseInsensitiveSortKey(name);
    }
    std::vector<std::shared_ptr<WFSWindowTabGroupItem>> tracked, untracked;
    std::vector<WFSItemRef> flat;
    auto at = [&](const WFSItemRef& item) { return std::find(flat.begin(), flat.end(), item); };
    // A window takes its application's place, or comes last.
    auto windowJoins = [&](const WFSItemRef& item) {
        if (auto process = at(item->process()); process != flat.end())
            *process = item;
        else
            flat.push_back(item);
    };

    // Model of one group: filter the list's entries by where they belong, then stable-sort by the
    // application's sort key.
    auto expected = [&](const WFSGroupRef& group) {
        std::vector<WFSItemRef> items;
        for (const auto& item : list->items()) {
            auto tabGroup = std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item);
            if (!tabGroup) {
                if (group == list->processesGroup())
                    items.push_back(item);
                continue;
            }
            const auto windowSpaces = tabGroup->activeWindowItem()->allSpaces();
            // A window counts as on one desktop only with exactly one space, and that space is not
            // the full-screen space 9.
            const bool onOneDesktop = windowSpaces.size() == 1 && windowSpaces.front() != 9;
            if (group == list->fullScreenWindowsGroup() ? !onOneDesktop
                                                        : onOneDesktop && std::int64_t(windowSpaces.front()) == group->spaceNumber())
                items.push_back(item);
        }
        std::stable_sort(items.begin(), items.end(), [&](const WFSItemRef& a, const WFSItemRef& b) {
            return sortKeys.at(a->applicationName()) < sortKeys.at(b->applicationName());
        });
        return items;
    };

    for (int step = 0; step < 400; ++step) {
        // Every other hundred steps many windows close, so the list thins out.
        const bool closing = step / 100 % 2 == 1 && !tracked.empty() && pick(3) != 0;
        // Actions 0-3 open a window (40%), 4 closes one, 5 reopens one, 6 tracks and 7 untracks an
        // application, and 8-9 move a window. With nothing tracked, only opening is possible.
        const std::size_t action = tracked.empty() ? 0 : closing ? 4 : pick(10);
        if (action < 4) {
            const auto& where = spaces[pick(spaces.size())];
            tracked.push_back(window(applications[pick(applications.size())], "W" + std::to_string(step), where.front(),
                                     {where.begin() + 1, where.end()}));
            windowJoins(tracked.back());
        } else if (action == 4 || (action == 5 && untracked.empty())) {
            auto item = tracked[pick(tracked.size())];
            std::erase(tracked, item);
            list->untrackItem(item);
            untracked.push_back(item);
            // The application comes back in the place of its last entry.
            auto place = at(item);
            const bool last = std::none_of(flat.begin(), flat.end(), [&](const WFSItemRef& other) {
                return other != item && other->process() == item->process();
            });
            // An application comes back only when the closing window was its last listed entry;
            // otherwise the entry simply goes.
            if (last)
                *place = item->process();
            else
                flat.erase(place);
        } else if (action == 5) {
            auto item = untracked[pick(untracked.size())];
            std::erase(untracked, item);
            list->trackItem(item);
            tracked.push_back(item);
            windowJoins(item);
        } else if (action == 6) {
            auto process = applications[pick(applications.size())];
            list->trackItem(process);
            // A tracked application is appended only while none of its windows is listed.
            // Otherwise, as in the test above, nothing changes.
            if (std::none_of(flat.begin(), flat.end(), [&](const WFSItemRef& item) { return item->process() == process; }))
                flat.push_back(process);
        } else if (action == 7) {
            auto process = applications[pick(applications.size())];
            list->untrackItem(process);
            // Untracking an application removes only its own entry; its windows stay listed.
            std::erase(flat, process);
        } else {
            auto item = tracked[pick(tracked.size())];
            auto other = tracked[pick(tracked.size())];
            if (action == 8)
                list->moveItemAbove(item, other);
            else
                list->moveItemBelow(item, other);
            // Moves count only between two different windows of the same application; the list is
            // expected to ignore the rest.
            if (item != other && item->process() == other->process()) {
                flat.erase(at(item));
                // Erasing first means at(other) is looked up in the shortened vector. Moving above
                // inserts at other's index; moving below inserts just after it.
                flat.insert(at(other) + (action == 8 ? 0 : 1), item);
            }
        }
        ASSERT_EQ(list->items(), flat) << "step " << step;
        // Groups are checked on about one step in three, so several changes pile up between reads.
        if (pick(3) != 0)
            continue; // a few changes are placed together
        std::vector<WFSGroupRef> groups = list->spaceGroups();
        groups.push_back(list->fullScreenWindowsGroup());
        groups.push_back(list->processesGroup());
        for (const auto& group : groups)
            ASSERT_EQ(group->items(), expected(group)) << "step " << step << ", " << group->title();
    }
}

TEST_F(SpaceGroupsListTest, regroupingWaitsHalfASecondAfterTheLastRequest)
{
    populate();
    // Lets the regroups queued by populate finish first, so the count starts from a settled value.
    world.runUntilIdle();
    const int before = notifier->regroups();
    desktop().addSpace(2, {6});
    // Each request is 0.3 s after the previous one, less than the wait, so the regroup keeps
    // getting put off. After the last one, 0.3 + 0.19 = 0.49 s is still short of half a second,
    // and another 0.02 s passes it.
    for (int request = 0; request < 4; ++request) {
        list->updateGroups();
        world.advance(0.3);
    }
    EXPECT_EQ(notifier->regroups(), before);
    EXPECT_TRUE(list->groupsForSpaceNumbers({6}).empty());
    world.advance(0.19);
    EXPECT_EQ(notifier->regroups(), before);
    world.advance(0.02);
    EXPECT_EQ(notifier->regroups(), before + 1);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({6})), ElementsAre("Desktop 6:"));
    // "Full Screen" and "Apps" keep their identity; the desktop groups are new.
    auto apps = list->processesGroup();
    // Kept to check below that the desktop groups are made anew while "Apps" keeps its identity.
    auto first = list->spaceGroups().front();
    list->updateGroups();
    world.advance(1);
    EXPECT_EQ(list->processesGroup(), apps);
    EXPECT_NE(list->spaceGroups().front(), first);
}

TEST_F(SpaceGroupsListTest, windowsMoveOnlyAmongTheirApplicationsEntries)
{
    populate();
    // Inbox is Mail's only window, on space 5 (Desktop 4); it is used below for a move across
    // applications.
    auto inbox = list->groupsForSpaceNumbers({5}).front()->items().front();
    auto one = [&] { return wftest::describeGroups(list->itemsForGroupingOne(WFSpacesOptionAll, nullptr, WFItemDisplayHidden)); };
    ASSERT_THAT(one(), ElementsAre("Windows: Inbox, Concert, Sticky, A, B, C, Build"));

    list->moveItemAbove(c, a);
    EXPECT_THAT(one(), ElementsAre("Windows: Inbox, Concert, Sticky, C, A, B, Build"));
    list->moveItemBelow(c, b);
    EXPECT_THAT(one(), ElementsAre("Windows: Inbox, Concert, Sticky, A, B, C, Build"));
    // Moving a window below itself, and moving it next to another application's window, are both
    // expected to leave the order as it was.
    list->moveItemBelow(a, a);
    list->moveItemAbove(c, inbox); // another application
    EXPECT_THAT(one(), ElementsAre("Windows: Inbox, Concert, Sticky, A, B, C, Build"));
    // The new order shows within a desktop group as well.
    auto d = window(c->process(), "D", 2);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({2})), ElementsAre("Desktop 2: C, D"));
    list->moveItemAbove(d, c);
    EXPECT_THAT(wftest::describeGroups(list->groupsForSpaceNumbers({2})), ElementsAre("Desktop 2: D, C"));
    // The reorder capability is found the way the outline looks for it.
    WFSGroupsList* groupsList = list.get();
    // The outline finds reordering support by a dynamic cast from the base list type, so the list
    // must derive from WFSGroupsListReorder.
    EXPECT_TRUE(dynamic_cast<WFSGroupsListReorder*>(groupsList));
}

using SpaceGroupsInWorkspace = WorkspaceTest;

TEST_F(SpaceGroupsInWorkspace, theModelsWindowsLandOnTheirDesktopsAndFollowSpaceChanges)
{
    using Space = plat::sim::SpaceSpec;
    desktop().setDisplaysHaveSeparateSpaces(true);
    desktop().setDisplays({
        {.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900}, .spaces = {Space{1}, Space{2}}},
        {.identifier = 2, .uuid = "RIGHT", .frame = {1440, 0, 1280, 800}, .spaces = {Space{3}}},
    });
    auto safari = launch("Safari");
    const auto startPage = desktop().openWindow(safari, {.title = "Start", .space = 1});
    desktop().openWindow(safari, {.title = "Notes", .space = 3});
    launch("Finder");
    // The workspace starts after its windows already exist, and the long advance lets it pick them
    // up and group them.
    auto workspace = start();
    world.advance(10);
    auto list = workspace->spaceGroupsList();
    auto groups = [&] {
        return wftest::describeGroups(*list->itemsForGrouping(WFWorkspaceGroupingBySpace, WFSpacesOptionAll, nullptr,
                                                WFItemDisplayInSeparateGroup));
    };
    EXPECT_THAT(groups(), ElementsAre("Apps: Finder", "Full Screen:", "Desktop 1: Start", "Desktop 2:", "Desktop 3: Notes"));

    // A new desktop on the left display shifts the right display's numbers once the space change is seen.
    desktop().addSpace(1, {4});
    // Switching to the new space is the space change the workspace sees; only then is RIGHT's
    // desktop renumbered from 3 to 4.
    desktop().switchToSpace(4);
    world.advance(1);
    EXPECT_THAT(groups(), ElementsAre("Apps: Finder", "Full Screen:", "Desktop 1: Start", "Desktop 2:", "Desktop 3:",
                                      "Desktop 4: Notes"));

    // Moved onto the right display, a window is listed on the desktop shown there.
    desktop().moveWindow(startPage, {1600, 100});
    world.advance(1);
    EXPECT_THAT(groups(), ElementsAre("Apps: Finder", "Full Screen:", "Desktop 1:", "Desktop 2:", "Desktop 3:",
                                      "Desktop 4: Notes, Start"));
}

} // namespace
} // namespace wftest

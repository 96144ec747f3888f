/*
 * Tests the item classes the workspace lists: processes, other applications' windows, tab groups,
 * tabs and placeholder slots. Titles are converted to decomposed form when stored, and each kind
 * has its own fallback when its title is empty. Badges and the active state are not stored on
 * windows or tabs; they are read from the owning process, tab group or tab bar. Those upward links
 * are weak, so a window outlives its application and then gives reduced answers. A last test reads
 * window spaces from the simulated window server.
 */
#include "ItemsWorld.h"

#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSPlaceholderItem.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gtest/gtest.h>

namespace wftest {
namespace {

using ItemTitles = ItemsTest;

TEST_F(ItemTitles, TitlesAreStoredDecomposed)
{
    auto process = launch("Mail");
    // A precomposed é goes in; it comes back as e followed by a combining acute accent.
    auto window = openWindow(process, {.title = "Caf\u00e9"});
    EXPECT_EQ(window->title(), "Cafe\u0301");
    // setTitle applies the same conversion: é and Å each become a base letter plus a combining
    // mark.
    window->setTitle("R\u00e9sum\u00e9 \u00c5");
    EXPECT_EQ(window->title(), "Re\u0301sume\u0301 A\u030a");
}

TEST_F(ItemTitles, EachKindFallsBackItsOwnWay)
{
    auto process = launch("Notes");
    EXPECT_EQ(process->title(), "Notes");
    EXPECT_EQ(process->applicationName(), "Notes");
    // A process item counts as its own process.
    EXPECT_EQ(process->process(), process);
    EXPECT_EQ(process->bundleIdentifier(), "com.example.Notes");

    // A window without a title shows its application's name.
    auto window = openWindow(process, {.title = ""});
    // titleIsEmpty reports the window's own empty title, even though title() falls back.
    EXPECT_TRUE(window->titleIsEmpty());
    EXPECT_EQ(window->title(), "Notes");
    EXPECT_EQ(window->bundleIdentifier(), "com.example.Notes");

    // A tab group without an active window shows nothing and has the zero frame.
    auto group = WFSWindowTabGroupItem::create(process);
    EXPECT_EQ(group->title(), "");
    EXPECT_EQ(group->frame(), plat::Rect());
    EXPECT_FALSE(group->isMinimized());
    EXPECT_FALSE(group->isActive());
    // Once it has an active window, the group shows that window's title, which itself falls back
    // to "Notes".
    group->setWindowItems({window});
    group->setActiveWindowItem(window);
    EXPECT_EQ(group->title(), "Notes");

    // A tab with an empty title shows the empty string, not the application's name.
    auto bar = WFSTabBar::create(group, nullptr);
    auto tab = WFSTabItem::create(bar, nullptr);
    EXPECT_EQ(tab->title(), "");
    // A tab still reaches its process through its bar and group.
    EXPECT_EQ(tab->process(), process);
    EXPECT_EQ(tab->applicationName(), "Notes");
}

// Whoever reads titles without copying them (the search) reads what title()
// answers, for every kind of item; only custom-group slots say they are placeholders.
TEST_F(ItemTitles, TitlesReadInPlaceAreTheTitlesShown)
{
    auto process = launch("Notes");
    auto titled = openWindow(process, {.title = "Caf\u00e9"});
    auto untitled = openWindow(process, {.title = ""});
    auto lonelyGroup = WFSWindowTabGroupItem::create(process);
    auto group = WFSWindowTabGroupItem::create(process);
    group->setWindowItems({titled});
    group->setActiveWindowItem(titled);
    auto tab = WFSTabItem::create(WFSTabBar::create(group, nullptr), nullptr);
    auto reserved = WFSPlaceholderItem::itemWithReservationInfo({{"applicationName", "Safari"}});
    // The lonely group and the tab show "", and the reserved slot shows its reserved application
    // name.
    const std::vector<std::pair<WFSItemRef, std::string>> items{
        {process, "Notes"}, {titled, "Cafe\u0301"}, {untitled, "Notes"},     {lonelyGroup, ""},
        {group, "Cafe\u0301"}, {tab, ""},          {reserved, "Safari"}, {WFSPlaceholderItem::item(), ""},
    };
    for (const auto& [item, title] : items) {
        std::vector<std::string> read;
        // readTitle passes the text to the callback; exactly one call is expected, with the same
        // text as title().
        item->readTitle([&](std::string_view text) { read.emplace_back(text); });
        EXPECT_EQ(read, std::vector<std::string>{item->title()}) << title;
        EXPECT_EQ(item->title(), title);
        // isPlaceholder must be true exactly for WFSPlaceholderItem instances.
        EXPECT_EQ(item->isPlaceholder(), std::dynamic_pointer_cast<WFSPlaceholderItem>(item) != nullptr) << title;
    }
}

TEST_F(ItemTitles, BadgesAndActiveStateComeFromTheirOwners)
{
    auto process = launch("Mail");
    auto first = openWindow(process, {.title = "Inbox"});
    auto second = openWindow(process, {.title = "Drafts"});
    auto group = WFSWindowTabGroupItem::create(process);
    group->setWindowItems({first, second});
    group->setActiveWindowItem(second);

    // The badge is set only on the process, and the window and group both report it.
    process->setBadge("3");
    EXPECT_EQ(first->badge(), "3");
    EXPECT_EQ(group->badge(), "3");

    // The process's active window decides: only second is active, and the group is active because
    // second is its active window.
    process->setActiveWindowItem(second);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    EXPECT_TRUE(group->isActive());

    auto bar = WFSTabBar::create(group, nullptr);
    auto tabA = WFSTabItem::create(bar, nullptr);
    auto tabB = WFSTabItem::create(bar, nullptr);
    bar->setTabItems({tabA, tabB});
    // A tab's active state comes from its bar's active tab item.
    bar->setActiveTabItem(tabB);
    process->setBadge("4");
    // Tabs report no badge even when their process has one.
    EXPECT_EQ(tabA->badge(), std::nullopt);
    EXPECT_FALSE(tabA->isActive());
    EXPECT_TRUE(tabB->isActive());

    // Activating a tab leaves it for the activation operation to press.
    group->setTabBar(bar);
    // activate on a tab only records it as the group's tabItemToMakeActive.
    tabA->activate();
    EXPECT_EQ(group->tabItemToMakeActive(), tabA);
}

TEST_F(ItemTitles, LinksUpwardAreWeak)
{
    std::weak_ptr<WFSProcessItem> weakProcess;
    std::shared_ptr<WFSOtherProcessWindowItem> window;
    {
        auto process = launch("Mail");
        weakProcess = process;
        window = openWindow(process, {.title = "Inbox"});
    }
    EXPECT_TRUE(weakProcess.expired()); // a window does not keep its application alive
    EXPECT_EQ(window->process(), nullptr);
    EXPECT_EQ(window->title(), "Inbox");
    // With the process gone, the badge is nullopt while the window keeps its own title.
    EXPECT_EQ(window->badge(), std::nullopt);
    window->close(); // no application, no queue: nothing happens
}

TEST(WFSPlaceholderItem, ReservedAndEmptySlots)
{
    auto empty = WFSPlaceholderItem::item();
    // An empty slot answers empty or absent values for every property and belongs to no process.
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->title(), "");
    EXPECT_EQ(empty->bundleIdentifier(), std::nullopt);
    EXPECT_EQ(empty->icon(), "");
    EXPECT_EQ(empty->badge(), std::nullopt);
    EXPECT_FALSE(empty->isActive());
    EXPECT_EQ(empty->process(), nullptr);
    empty->activate(); // does nothing

    // Reservation info supplies the slot's application name, used as its title, and its bundle
    // identifier.
    auto reserved = WFSPlaceholderItem::itemWithReservationInfo(
        {{"applicationName", "Safari"}, {"bundleIdentifier", "com.apple.Safari"}});
    EXPECT_FALSE(reserved->isEmpty());
    EXPECT_EQ(reserved->title(), "Safari");
    EXPECT_EQ(reserved->applicationName(), "Safari");
    EXPECT_EQ(reserved->bundleIdentifier(), "com.apple.Safari");

    // A reservation with an empty name counts as a slot with neither title nor bundle identifier.
    auto unnamed = WFSPlaceholderItem::itemWithReservationInfo({{"applicationName", ""}});
    EXPECT_EQ(unnamed->title(), "");
    EXPECT_EQ(unnamed->bundleIdentifier(), std::nullopt);
}

TEST_F(ItemTitles, WindowInterfaceIsFoundByTestNotByClass)
{
    auto process = launch("Mail");
    auto window = openWindow(process, {.title = "Inbox"});
    auto group = WFSWindowTabGroupItem::create(process);
    std::vector<WFSItemRef> items{process, window, group, WFSPlaceholderItem::item()};
    std::vector<bool> hasWindowVerbs;
    for (const auto& item : items)
        hasWindowVerbs.push_back(dynamic_cast<WFSWindowItemInterface*>(item.get()) != nullptr);
    EXPECT_EQ(hasWindowVerbs, (std::vector<bool>{false, true, true, false}));
    // Having the window verbs does not make the tab group a WFSWindowItem.
    EXPECT_EQ(std::dynamic_pointer_cast<WFSWindowItem>(WFSItemRef(group)), nullptr);
}

} // namespace
} // namespace wftest

namespace wftest {
namespace {

TEST_F(ItemTitles, WindowSpacesComeFromTheWindowServer)
{
    namespace ws = plat::ws;
    // One display with three spaces, where space 3 is full screen and space 1 is current.
    desktop().setDisplays({{.identifier = 1,
                            .uuid = "11111111-1111-1111-1111-111111111111",
                            .frame = plat::Rect(0, 0, 1440, 900),
                            .spaces = {{1, ws::kRawSpaceTypeDesktop},
                                       {2, ws::kRawSpaceTypeDesktop},
                                       {3, ws::kRawSpaceTypeFullScreen}},
                            .currentSpace = 1}});
    auto process = launch("Player");
    auto onTwo = openWindow(process, {.title = "Library", .space = 2});
    auto movie = openWindow(process, {.title = "Movie", .space = 3});
    // otherSpaces adds space 2 to the window's own space 1.
    auto everywhere = openWindow(process, {.title = "Mini", .space = 1, .otherSpaces = {2}});

    EXPECT_EQ(onTwo->allSpaces(), (std::vector<WFCoreGraphics::SpaceId>{2}));
    // visibleSpaces keeps only the display's current space, so a window on space 2 alone has none.
    EXPECT_TRUE(onTwo->visibleSpaces().empty());
    EXPECT_EQ(onTwo->fullscreenSpace(), std::nullopt);
    // fullscreenSpace is the window's space of full-screen type, if any.
    EXPECT_EQ(movie->fullscreenSpace(), 3u);
    EXPECT_EQ(everywhere->allSpaces(), (std::vector<WFCoreGraphics::SpaceId>{1, 2}));
    EXPECT_EQ(everywhere->visibleSpaces(), (std::vector<WFCoreGraphics::SpaceId>{1}));

    // An item has no window info until one is set.
    EXPECT_EQ(onTwo->info(), nullptr);
    onTwo->setInfo(WFSWindowInfo::infoForWindowID(onTwo->windowId()));
    ASSERT_NE(onTwo->info(), nullptr);
    // The window is on space 2, not the current space, so it reports not onscreen.
    EXPECT_FALSE(onTwo->info()->isOnscreen());
}

} // namespace
} // namespace wftest

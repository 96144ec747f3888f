#include "WorkspaceWorld.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace wftest {
namespace {

namespace ax = plat::ax;
namespace sim = plat::sim;
using ::testing::ElementsAre;
using Names = std::vector<std::string>;

// An application followed by the workspace whose windows the user turns into
// native tabs on the desktop.
class NativeTabs : public WorkspaceTest {
protected:
    void SetUp() override
    {
        pid = launch("Editor");
        start();
        desktop().activate(pid);
        world.runUntilIdle();
    }

    WFSProcessItemRef process() { return item(pid); }
    std::shared_ptr<WFSProcessStateManager> manager() { return process()->stateManager(); }

    // The model's window groups: "[One Two]" per group, the group's windows in order;
    // a group with a tab bar adds its tabs, the selected one starred: "[One Two | One Two*]".
    std::string groups()
    {
        std::string text;
        for (const auto& group : process()->windowTabGroupItems()) {
            text += text.empty() ? "[" : " [";
            std::string windows;
            for (const auto& window : group->windowItems())
                windows += (windows.empty() ? "" : " ") + window->title();
            text += windows;
            if (auto bar = group->tabBar()) {
                text += " |";
                for (const auto& tab : bar->tabItems())
                    text += " " + tab->title() + (tab == bar->activeTabItem() ? "*" : "");
            }
            text += "]";
        }
        return text;
    }

    std::shared_ptr<WFSWindowTabGroupItem> groupOf(sim::WindowNumber number)
    {
        for (const auto& window : process()->windows()) {
            if (window->windowId() == number)
                return window->tabGroupItem();
        }
        return nullptr;
    }

    std::shared_ptr<WFSTabItem> tab(const std::string& title)
    {
        for (const auto& group : process()->windowTabGroupItems()) {
            for (const auto& candidate : group->tabBar() ? group->tabBar()->tabItems() : std::vector<WFSTabItemRef>{}) {
                if (candidate->title() == title)
                    return candidate;
            }
        }
        return nullptr;
    }

    // The model notifications posted for tab items and groups, as "Name:Title".
    Names tabNotes(const NotificationRecorder& recorder)
    {
        Names names;
        for (const auto& note : recorder.posted) {
            if (note.name == WFSItemTitleDidChangeNotification && std::dynamic_pointer_cast<WFSTabItem>(note.item))
                names.push_back("title:" + note.item->title());
            if (note.name == WFSWindowItemTabsDidChangeNotification)
                names.push_back("tabs:" + note.item->title());
        }
        return names;
    }

    // One window and then two more tabs, each added the way the user does it.
    std::vector<sim::WindowNumber> openThreeTabs()
    {
        auto one = desktop().openWindow(pid, {.title = "One", .frame = {40, 60, 900, 700}});
        world.advance(2);
        auto two = desktop().addTab(one, "Two");
        world.advance(2);
        auto three = desktop().addTab(one, "Three");
        world.advance(2);
        return {one, two, three};
    }

    ax::Pid pid = 0;
};

TEST_F(NativeTabs, AWindowWithThreeTabsBecomesOneTabGroupWithItsTabBar)
{
    auto tabs = openThreeTabs();
    EXPECT_EQ(groups(), "[One Two Three | One Two Three*]");
    auto group = groupOf(tabs[0]);
    ASSERT_TRUE(group && group->tabBar());
    EXPECT_EQ(group->title(), "Three");
    EXPECT_EQ(group->tabBar()->windowTabGroupItem(), group);
    EXPECT_EQ(sim::Desktop::elementId(group->tabBar()->tabGroupElement()->elementRef()),
              desktop().tabGroupElement(tabs[0]));
    for (const auto& tab : group->tabBar()->tabItems()) {
        EXPECT_EQ(tab->tabBar(), group->tabBar());
        EXPECT_EQ(tab->process(), process());
    }
    // One row for the three tabs.
    auto items = WFSWorkspace::sharedWorkspace()->customGroupsList()->items();
    EXPECT_EQ(std::count(items.begin(), items.end(), group), 1);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [&](const auto& row) { return row->process() == process(); }),
              1) << "the tab group is the application's only row";
    EXPECT_EQ(manager()->beforeUpdatingTabsWaitTillTime(), 0);
}

TEST_F(NativeTabs, DesktopTabChangesReachTheModelAfterTheCoalescingDelay)
{
    auto tabs = openThreeTabs();
    NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
    auto two = tab("Two");
    auto three = tab("Three");

    // Selecting: the update comes 0.5 s after the request the new main window makes.
    desktop().selectTab(tabs[0]);
    world.advance(0.4);
    EXPECT_EQ(groups(), "[One Two Three | One Two Three*]");
    world.advance(0.2);
    EXPECT_EQ(groups(), "[One Two Three | One* Two Three]");
    EXPECT_EQ(groupOf(tabs[0])->title(), "One");
    EXPECT_THAT(tabNotes(recorder), ElementsAre("title:One", "title:Two", "title:Three", "title:Three", "title:One"));

    // Adding a tab: the new window joins the group, the bar grows.
    recorder.clear();
    auto four = desktop().addTab(tabs[0], "Four");
    world.advance(1);
    EXPECT_EQ(groups(), "[One Two Three Four | One Two Three Four*]");
    EXPECT_THAT(tabNotes(recorder), ::testing::Contains("tabs:Four"));

    // Moving a tab keeps the tab items and announces the new order once.
    recorder.clear();
    desktop().moveTab(tabs[1], 0);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Two Three Four | Two* One Three Four]");
    EXPECT_EQ(tab("Two"), two);
    EXPECT_EQ(tab("Three"), three);
    Names notes = tabNotes(recorder);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "tabs:Two"), 1);

    // Closing a tab removes it.
    recorder.clear();
    desktop().closeWindow(tabs[2]);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Two Four | Two* One Four]");
    EXPECT_THAT(tabNotes(recorder), ::testing::Contains("tabs:Two"));

    // Closing the selected tab selects its neighbour.
    desktop().closeWindow(tabs[1]);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Four | One* Four]");

    // Down to one window the tab group goes: the bar is read empty and stays so
    // while no new tab group is found.
    recorder.clear();
    desktop().closeWindow(four);
    world.advance(1);
    EXPECT_EQ(groups(), "[One |]");
    EXPECT_THAT(tabNotes(recorder), ::testing::Contains("tabs:One"));
    EXPECT_FALSE(groupOf(tabs[0])->tabBar()->tabGroupElement()->isValid());
    desktop().activate(pid);
    world.advance(1);
    EXPECT_EQ(groups(), "[One |]");
}

// Closing the selected tab leaves the rest of the tab group in the lists, under
// the tab the desktop selects next, whether or not its window is the focused one;
// whether the model saw the tabs made one by one, or found them all there at once
// (as at a start) and never saw "Pictures" and "Music Files" on screen.
TEST_F(NativeTabs, ClosingTheSelectedTabKeepsTheGroupUnderItsNextTab)
{
    struct Case {
        bool tabsFocused;
        bool tabsSeen;
    };
    int run = 0;
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.tabsFocused ? "the tabbed window" : "another window") + " focused, tabs " +
                     (c.tabsSeen ? "seen" : "never seen"));
        ax::Pid finder = launch("Finder " + std::to_string(++run));
        auto settle = [&](bool always) {
            if (always || c.tabsSeen)
                world.advance(2);
        };
        auto downloads = desktop().openWindow(finder, {.title = "Downloads", .frame = {300, 200, 700, 500}});
        auto documents = desktop().openWindow(finder, {.title = "Documents", .frame = {40, 60, 900, 700}});
        settle(false);
        auto pictures = desktop().addTab(documents, "Pictures");
        settle(false);
        desktop().addTab(documents, "Music Files");
        settle(false);
        desktop().selectTab(documents);
        desktop().focusWindow(c.tabsFocused ? documents : downloads);
        settle(true);
        auto space = WFSWorkspace::sharedWorkspace();
        auto rows = [&](const WFSItemRef& group) {
            std::vector<int> counts;
            for (const auto& items : {space->customGroupsList()->items(), space->spaceGroupsList()->items()})
                counts.push_back(static_cast<int>(std::count(items.begin(), items.end(), group)));
            return counts;
        };
        auto groupOfWindow = [&](sim::WindowNumber number) -> WFSWindowTabGroupItemRef {
            for (const auto& window : item(finder)->windows()) {
                if (window->windowId() == number)
                    return window->tabGroupItem();
            }
            return nullptr;
        };
        ASSERT_TRUE(groupOfWindow(documents) && groupOfWindow(documents)->tabBar());
        ASSERT_EQ(groupOfWindow(documents)->tabBar()->tabItems().size(), 3u);
        ASSERT_THAT(rows(groupOfWindow(documents)), ElementsAre(1, 1));

        desktop().closeWindow(documents);
        if (c.tabsSeen) {
            // The group holds the tab now shown: it takes its place at once.
            world.advance(0.1);
            EXPECT_EQ(groupOfWindow(pictures)->title(), "Pictures");
            EXPECT_THAT(rows(groupOfWindow(pictures)), ElementsAre(1, 1));
        }
        world.advance(2);
        auto group = groupOfWindow(pictures);
        ASSERT_TRUE(group && group->tabBar());
        EXPECT_EQ(group->title(), "Pictures");
        EXPECT_TRUE(group->isTracked());
        EXPECT_THAT(rows(group), ElementsAre(1, 1));
        std::string tabs;
        for (const auto& tab : group->tabBar()->tabItems())
            tabs += (tabs.empty() ? "" : " ") + tab->title() + (tab == group->tabBar()->activeTabItem() ? "*" : "");
        EXPECT_EQ(tabs, "Pictures* Music Files");
    }
}

// A window found with two hidden tabs behind it (as at a start) takes both into
// its group at once; so when the front tab closes, the tab the desktop shows next
// is listed at once, in the group, wherever it stood in the bar.
TEST_F(NativeTabs, EveryHiddenTabJoinsSoTheNextTabIsListedAtOnceWhenTheFrontOneCloses)
{
    struct Case {
        Names tabs;
        std::size_t selected;
        std::string next; // the tab the desktop selects when the selected one closes
        std::string tabsAfter;
    };
    const Case cases[] = {
        {{"Documents", "Pictures", "Music Files"}, 0, "Pictures", "Pictures* Music Files"},
        {{"Music Files", "Pictures", "Documents"}, 2, "Pictures", "Music Files Pictures*"},
        {{"Pictures", "Documents", "Music Files"}, 1, "Music Files", "Pictures Music Files*"},
    };
    int run = 0;
    for (const Case& c : cases) {
        for (bool tabsFocused : {false, true}) {
            SCOPED_TRACE(c.tabs[c.selected] + " of " + std::to_string(c.tabs.size()) + " selected, " +
                         (tabsFocused ? "the tabbed window" : "another window") + " focused");
            ax::Pid finder = launch("Finder " + std::to_string(++run));
            auto downloads = desktop().openWindow(finder, {.title = "Downloads", .frame = {300, 200, 700, 500}});
            auto tabs = desktop().openTabbedWindow(finder, {.frame = {40, 60, 900, 700}}, c.tabs, c.selected);
            desktop().focusWindow(tabsFocused ? tabs[c.selected] : downloads);
            world.advance(2);
            auto finderGroups = [&] { return item(finder)->windowTabGroupItems().size(); };
            auto groupOfNext = [&]() -> WFSWindowTabGroupItemRef {
                auto shown = tabs[std::find(c.tabs.begin(), c.tabs.end(), c.next) - c.tabs.begin()];
                for (const auto& window : item(finder)->windows()) {
                    if (window->windowId() == shown)
                        return window->tabGroupItem();
                }
                return nullptr;
            };
            EXPECT_EQ(finderGroups(), 2u) << "Downloads and one group of three tabs";

            desktop().closeWindow(tabs[c.selected]);
            auto space = WFSWorkspace::sharedWorkspace();
            for (double wait : {0.1, 2.0}) {
                SCOPED_TRACE(wait);
                world.advance(wait);
                EXPECT_EQ(finderGroups(), 2u);
                auto group = groupOfNext();
                ASSERT_TRUE(group);
                EXPECT_EQ(group->title(), c.next);
                EXPECT_TRUE(group->isTracked());
                for (const auto& items : {space->customGroupsList()->items(), space->spaceGroupsList()->items()})
                    EXPECT_EQ(std::count(items.begin(), items.end(), group), 1);
            }
            std::string tabsAfter;
            auto bar = groupOfNext()->tabBar();
            for (const auto& tab : bar ? bar->tabItems() : std::vector<WFSTabItemRef>{})
                tabsAfter += (tabsAfter.empty() ? "" : " ") + tab->title() + (tab == bar->activeTabItem() ? "*" : "");
            EXPECT_EQ(tabsAfter, c.tabsAfter);
        }
    }
}

// The application switches the shown tab of a window that is not its active one:
// no active window change tells of it, and the tabs update puts the group under
// the tab now shown, listed under its title, even when that tab was never seen
// on screen before (tabs found all at once, as at a start).
TEST_F(NativeTabs, ABackgroundTabGroupFollowsTheTabItsApplicationSwitchedTo)
{
    for (bool tabsSeen : {true, false}) {
        SCOPED_TRACE(tabsSeen ? "tabs seen one by one" : "tabs found at once");
        ax::Pid finder = launch(tabsSeen ? "Finder" : "Finder at start");
        desktop().activate(finder);
        std::vector<sim::WindowNumber> tabs;
        if (tabsSeen) {
            tabs.push_back(desktop().openWindow(finder, {.title = "One", .frame = {40, 60, 900, 700}}));
            world.advance(2);
            for (const char* title : {"Two", "Three"}) {
                tabs.push_back(desktop().addTab(tabs[0], title));
                world.advance(2);
            }
        } else {
            tabs = desktop().openTabbedWindow(finder, {.frame = {40, 60, 900, 700}}, {"One", "Two", "Three"}, 2);
        }
        auto notes = desktop().openWindow(finder, {.title = "Notes", .frame = {300, 200, 700, 500}});
        world.advance(2);
        auto groupOfTab = [&](sim::WindowNumber number) -> WFSWindowTabGroupItemRef {
            for (const auto& window : item(finder)->windows()) {
                if (window->windowId() == number)
                    return window->tabGroupItem();
            }
            return nullptr;
        };
        ASSERT_EQ(item(finder)->activeWindowItem()->windowId(), notes);
        ASSERT_EQ(groupOfTab(tabs[0])->title(), "Three");

        desktop().selectTabInBackground(tabs[1]);
        EXPECT_TRUE(desktop().window(notes)->isMain) << "the application's main window stays";
        item(finder)->stateManager()->setNeedsUpdateTabs(true); // as the next activation or title change asks
        world.advance(1);
        EXPECT_EQ(item(finder)->activeWindowItem()->windowId(), notes);
        auto group = groupOfTab(tabs[1]);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->windowItems().size(), 3u);
        EXPECT_EQ(group->activeWindowItem()->windowId(), tabs[1]);
        EXPECT_EQ(group->title(), "Two");
        EXPECT_TRUE(group->isTracked());
        auto space = WFSWorkspace::sharedWorkspace();
        for (const auto& items : {space->customGroupsList()->items(), space->spaceGroupsList()->items()})
            EXPECT_EQ(std::count(items.begin(), items.end(), group), 1);
    }
}

TEST_F(NativeTabs, ATabMovedToAWindowOfItsOwnLeavesTheTabGroup)
{
    auto tabs = openThreeTabs();
    desktop().moveTabToNewWindow(tabs[1]);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Three | One Three*] [Two]");
    EXPECT_FALSE(groupOf(tabs[1])->tabBar());
    EXPECT_TRUE(groupOf(tabs[1])->isTracked());
}

// The application replaces its tab bar with a new element: the visible tab finds
// it, and the hidden tabs of its group follow it there instead of being left behind.
TEST_F(NativeTabs, TheWholeTabGroupFollowsItsVisibleTabToANewTabBarElement)
{
    auto tabs = openThreeTabs();
    const sim::WindowNumber shown = tabs[2];
    ASSERT_EQ(groups(), "[One Two Three | One Two Three*]");
    desktop().removeElement(desktop().tabGroupElement(shown));
    auto rebuilt = desktop().addElement(desktop().windowElement(shown), {.role = ax::NSAccessibilityTabGroupRole});
    ax::Value::Array buttons;
    for (const auto& [title, selected] : {std::pair{"One", 0}, {"Two", 0}, {"Three", 1}}) {
        auto button = desktop().addElement(rebuilt, {.role = ax::NSAccessibilityRadioButtonRole,
                                                     .subrole = ax::NSAccessibilityTabButtonSubrole,
                                                     .attributes = {{ax::NSAccessibilityDescriptionAttribute, title},
                                                                    {ax::NSAccessibilityValueAttribute, selected}}});
        buttons.emplace_back(desktop().elementRef(button));
    }
    desktop().setElementAttribute(rebuilt, ax::NSAccessibilityTabsAttribute, buttons);
    desktop().setElementAttribute(rebuilt, ax::NSAccessibilityChildrenInNavigationOrderAttribute, buttons);

    manager()->setNeedsUpdateTabs(true);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Two Three | One Two Three*]");
    WAXElement newElement(desktop().elementRef(rebuilt));
    for (const auto& window : process()->windows()) {
        ASSERT_TRUE(window->tabGroupElement()) << window->title();
        EXPECT_TRUE(newElement.isEqual(*window->tabGroupElement())) << window->title();
    }
}

// Only a window hidden at the same frame on the same space is taken for a hidden
// tab: a window on another space with an equal frame is not.
TEST_F(NativeTabs, AHiddenTabJoinsItsVisibleTabButAWindowOnAnotherSpaceDoesNot)
{
    auto display = desktop().displays().front().identifier;
    desktop().addSpace(display, {2});
    const plat::Rect frame{40, 60, 900, 700};
    auto elsewhere = desktop().openWindow(pid, {.title = "Elsewhere", .frame = frame, .space = 2});
    auto tabs = desktop().openTabbedWindow(pid, {.frame = frame, .space = 1}, {"One", "Two"}, 0);
    world.advance(2);
    ASSERT_EQ(process()->windowTabGroupItems().front(), groupOf(elsewhere)) << "looked at first";
    EXPECT_EQ(groupOf(tabs[1]), groupOf(tabs[0]));
    EXPECT_NE(groupOf(elsewhere), groupOf(tabs[0]));
    EXPECT_FALSE(groupOf(elsewhere)->tabBar());
    EXPECT_EQ(groupOf(tabs[0])->tabBar()->tabItems().size(), 2u);
}

TEST_F(NativeTabs, BurstsOfRequestsMakeOneUpdate)
{
    auto tabs = openThreeTabs();
    NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
    for (int i = 0; i < 5; ++i) {
        manager()->setNeedsUpdateTabs(true);
        world.advance(0.3);
    }
    EXPECT_TRUE(tabNotes(recorder).empty()) << "each request put the update off";
    world.advance(0.5);
    // Re-reading an unchanged bar announces each tab's title, nothing more.
    EXPECT_THAT(tabNotes(recorder), ElementsAre("title:One", "title:Two", "title:Three"));
}

TEST_F(NativeTabs, RequestsForBrowsersNeverStartAnUpdate)
{
    for (const char* bundle : {"com.google.Chrome", "org.chromium.Chromium", "com.apple.Safari",
                               "com.apple.SafariTechnologyPreview"}) {
        ax::Pid browser = launch(bundle, {.bundleIdentifier = bundle});
        world.runUntilIdle();
        auto browserManager = item(browser)->stateManager();
        browserManager->setNeedsUpdateTabs(true);
        EXPECT_FALSE(browserManager->needsUpdateTabs()) << bundle;
    }
    world.advance(1);
    manager()->setNeedsUpdateTabs(false);
    EXPECT_FALSE(manager()->needsUpdateTabs()) << "only YES asks";
    manager()->setNeedsUpdateTabs(true);
    EXPECT_TRUE(manager()->needsUpdateTabs());
}

// In full screen the tab bar hangs above the window in the toolbar, reached
// through the full-screen button; on a desktop space the same tree has no tab bar.
TEST_F(NativeTabs, AFullScreenTabbedWindowFindsItsTabBarInTheToolbar)
{
    struct Case {
        int spaceType;
        std::string expected;
    };
    for (const Case& c : {Case{plat::ws::kRawSpaceTypeFullScreen, "[One Two | One Two*]"},
                          Case{plat::ws::kRawSpaceTypeDesktop, "[One] [Two]"}}) {
        SCOPED_TRACE(c.spaceType);
        auto display = desktop().displays().front().identifier;
        sim::SpaceId space = desktop().addSpace(display, {0, c.spaceType});
        desktop().switchToSpace(space);
        auto tabs = desktop().openTabbedWindow(pid, {.frame = {0, 0, 1440, 900}, .space = space}, {"One", "Two"}, 1);
        desktop().setTabBarInFullScreenToolbar(tabs[0], true);
        world.advance(2);
        EXPECT_EQ(groups(), c.expected);
        desktop().closeWindow(tabs[0]);
        desktop().closeWindow(tabs[1]);
        world.advance(1);
    }
}

// A hung application: its queue does not answer while a run waits on it. Later
// requests must not start a second run beside it; one follows when it is done.
TEST_F(NativeTabs, AHungApplicationDuringARunDoesNotLetTwoRunsOverlap)
{
    auto tabs = openThreeTabs();
    auto lane = process()->operationQueue()->lane();
    desktop().setHung(pid, true);
    world.executor().hold(lane);

    desktop().selectTab(tabs[0]);
    world.advance(0.6); // the run starts and waits on the queue
    ASSERT_TRUE(manager()->isUpdatingTabs());
    const double waitTill = manager()->beforeUpdatingTabsWaitTillTime();
    EXPECT_GT(waitTill, 0);
    for (int i = 0; i < 4; ++i) {
        manager()->setNeedsUpdateTabs(true);
        world.advance(1);
    }
    EXPECT_EQ(manager()->beforeUpdatingTabsWaitTillTime(), waitTill) << "no second run started";
    EXPECT_EQ(groups(), "[One Two Three | One Two Three*]");

    // The application answers again: the waiting run reads the tab bar, then the
    // deferred one follows it.
    desktop().setHung(pid, false);
    world.executor().release(lane);
    world.advance(0.1);
    EXPECT_FALSE(manager()->isUpdatingTabs());
    EXPECT_EQ(groups(), "[One Two Three | One* Two Three]");
    EXPECT_TRUE(manager()->needsUpdateTabs());
    world.advance(1);
    EXPECT_FALSE(manager()->needsUpdateTabs());
    EXPECT_EQ(manager()->beforeUpdatingTabsWaitTillTime(), 0);
}

// While it stays hung its reads fail: the tab bar is emptied but its element kept,
// and the bar fills again once the application answers.
TEST_F(NativeTabs, AHungApplicationEmptiesItsTabBarUntilItAnswersAgain)
{
    auto tabs = openThreeTabs();
    desktop().setHung(pid, true);
    manager()->setNeedsUpdateTabs(true);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Two Three |]");
    EXPECT_TRUE(groupOf(tabs[0])->tabBar()->tabGroupElement()->isValid());

    desktop().setHung(pid, false);
    manager()->setNeedsUpdateTabs(true);
    world.advance(1);
    EXPECT_EQ(groups(), "[One Two Three | One Two Three*]");
}

} // namespace
} // namespace wftest

#include "ItemsWorld.h"

#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace wftest;

// Records what the list posts, as "name title" lines ("-" for no item).
class RecordingNotifier : public WFSWorkspaceNotifier {
public:
    std::vector<std::string> posts;

    void postNotificationName(const std::string& name, const WFSItemRef& item) override
    {
        posts.push_back(name + " " + (item ? item->title() : "-"));
    }
    void postNotificationName(const std::string&, const std::shared_ptr<WFSGroup>&) override {}
};

std::string titles(const std::vector<WFSItemRef>& items)
{
    std::string result;
    for (const auto& item : items)
        result += (result.empty() ? "" : ", ") + item->title();
    return result;
}

std::string describe(const std::vector<std::shared_ptr<WFSGroup>>& groups)
{
    std::string result;
    for (const auto& group : groups)
        result += (result.empty() ? "" : " | ") + group->title() + ": " + titles(group->items());
    return result;
}

class RecentItemsListTest : public ItemsTest {
protected:
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    WFSRecentItemsList list{notifier};

    // A followed application, reported to the list as launched.
    std::shared_ptr<WFSProcessItem> launchTracked(const std::string& name)
    {
        auto process = launch(name);
        process->setTracked(true);
        list.processDidLaunch(process);
        return process;
    }

    // A window in a tab group of its own, reported to the list as opened.
    std::shared_ptr<WFSWindowItem> open(const std::shared_ptr<WFSProcessItem>& process, plat::sim::WindowSpec spec,
                                        bool tracked = true)
    {
        auto group = openWindowInOwnTabGroup(process, spec, tracked);
        auto window = group->activeWindowItem();
        window->setMinimized(spec.minimized);
        groups_.push_back(group);
        list.processWindowDidOpen(process, window);
        return window;
    }

    // The application's main and focused window, then the system's activation report.
    void activate(const std::shared_ptr<WFSProcessItem>& process, const std::shared_ptr<WFSWindowItem>& window)
    {
        desktop().activate(process->processIdentifier());
        process->setActiveWindowItem(window);
        process->setFocusedWindowItem(window);
        list.processDidActivate(process);
    }

    std::string order() const { return titles(list.items()); }

private:
    std::vector<std::shared_ptr<WFSWindowTabGroupItem>> groups_; // the applications' tab groups
};

TEST_F(RecentItemsListTest, ActivationsOpeningsAndClosingsKeepTheMostRecentFirst)
{
    auto mail = launchTracked("Mail");
    auto notes = launchTracked("Notes");
    auto inbox = open(mail, {.title = "Inbox"});
    auto draft = open(mail, {.title = "Draft"});
    auto shopping = open(notes, {.title = "Shopping"});
    EXPECT_EQ(order(), "Mail, Notes, Inbox, Draft, Shopping");

    activate(notes, shopping);
    EXPECT_EQ(order(), "Shopping, Notes, Mail, Inbox, Draft");
    activate(mail, draft);
    EXPECT_EQ(order(), "Draft, Mail, Shopping, Notes, Inbox");
    EXPECT_EQ(list.activeProcess(), mail);

    // Within the active application the main window follows the user.
    mail->setActiveWindowItem(inbox);
    list.processActiveWindowDidChange(mail, inbox);
    EXPECT_EQ(order(), "Inbox, Draft, Mail, Shopping, Notes");
    // An inactive application's main-window change reorders nothing.
    list.processActiveWindowDidChange(notes, shopping);
    EXPECT_EQ(order(), "Inbox, Draft, Mail, Shopping, Notes");

    // A window that closed is gone for good, even when a late report names it.
    list.processWindowDidClose(mail, inbox);
    list.processActiveWindowDidChange(mail, inbox);
    list.processFocusedWindowDidChange(mail, inbox);
    list.moveItemToStart(inbox);
    EXPECT_EQ(order(), "Draft, Mail, Shopping, Notes");

    // Terminating removes the application and all of its windows at once.
    list.processDidTerminate(mail);
    EXPECT_EQ(order(), "Shopping, Notes");
    list.processDidLaunch(notes);
    EXPECT_EQ(order(), "Shopping, Notes");
    list.processDidTerminate(notes);
    list.processDidTerminate(notes);
    list.processDidTerminate(nullptr);
    EXPECT_EQ(order(), "");
}

TEST_F(RecentItemsListTest, ActivationPostsTheMainThenTheFocusedWindow)
{
    auto mail = launchTracked("Mail");
    auto notes = launchTracked("Notes");
    auto inbox = open(mail, {.title = "Inbox"});
    activate(mail, inbox);
    EXPECT_EQ(notifier->posts, (std::vector<std::string>{"WFSWorkspaceDidChangeMainWindowNotification Inbox",
                                                          "WFSWorkspaceDidChangeFocusedWindowNotification Inbox"}));

    // Without windows the application moves to the front and both notifications carry nothing.
    notifier->posts.clear();
    activate(notes, nullptr);
    EXPECT_EQ(order(), "Notes, Inbox, Mail");
    EXPECT_EQ(notifier->posts, (std::vector<std::string>{"WFSWorkspaceDidChangeMainWindowNotification -",
                                                          "WFSWorkspaceDidChangeFocusedWindowNotification -"}));
}

TEST_F(RecentItemsListTest, FocusedWindowChangesMoveOnlyWithoutAMainWindow)
{
    auto mail = launchTracked("Mail");
    auto notes = launchTracked("Notes");
    auto inbox = open(mail, {.title = "Inbox"});
    auto search = open(mail, {.title = "Search", .subrole = "AXSystemDialog"});
    auto shopping = open(notes, {.title = "Shopping"});
    activate(mail, inbox);
    notifier->posts.clear();

    // With a main window a focused panel is announced but not ranked.
    list.processFocusedWindowDidChange(mail, search);
    EXPECT_EQ(order(), "Inbox, Mail, Notes, Search, Shopping");
    // An inactive application's focus change posts nothing.
    list.processFocusedWindowDidChange(notes, shopping);
    EXPECT_EQ(notifier->posts, std::vector<std::string>{"WFSWorkspaceDidChangeFocusedWindowNotification Search"});

    // Without a main window the focused window goes to the front.
    mail->setActiveWindowItem(nullptr);
    list.processFocusedWindowDidChange(mail, search);
    EXPECT_EQ(order(), "Search, Inbox, Mail, Notes, Shopping");
}

TEST_F(RecentItemsListTest, AWindowComingOnScreenIsRankedBeforeTheNearestKnownWindowBelowIt)
{
    auto notes = launchTracked("Notes");
    auto other = launch("Other"); // its windows have no items
    auto first = open(notes, {.title = "First"});
    list.processWindowHasBeenOnScreen(notes, first);
    EXPECT_EQ(order(), "Notes, First");

    // Opened in front of First, with a window no item carries in between.
    auto second = open(notes, {.title = "Second"});
    auto stranger = desktop().openWindow(other->processIdentifier(), {.title = "Stranger"});
    desktop().orderFront({second->windowId(), stranger, first->windowId()});
    list.processWindowHasBeenOnScreen(notes, second);
    EXPECT_EQ(order(), "Notes, Second, First");

    // Opened behind every known window: it keeps its place at the end.
    auto third = open(notes, {.title = "Third"});
    desktop().orderFront({second->windowId(), first->windowId()});
    list.processWindowHasBeenOnScreen(notes, third);
    EXPECT_EQ(order(), "Notes, Second, First, Third");

    // Far more unknown windows in between than the first look takes in, and then
    // as many behind every known window.
    std::vector<std::uint32_t> strangers;
    for (int count = 0; count < 100; ++count)
        strangers.push_back(desktop().openWindow(other->processIdentifier(), {.title = "Stranger"}));
    auto fourth = open(notes, {.title = "Fourth"});
    std::vector<std::uint32_t> stack = {fourth->windowId()};
    stack.insert(stack.end(), strangers.begin(), strangers.end());
    stack.push_back(first->windowId());
    desktop().orderFront(stack);
    list.processWindowHasBeenOnScreen(notes, fourth);
    EXPECT_EQ(order(), "Notes, Second, Fourth, First, Third");
    auto fifth = open(notes, {.title = "Fifth"});
    desktop().orderFront({second->windowId(), first->windowId(), fourth->windowId(), third->windowId()});
    list.processWindowHasBeenOnScreen(notes, fifth);
    EXPECT_EQ(order(), "Notes, Second, Fourth, First, Third, Fifth");

    // A window the list does not hold is ignored.
    list.processWindowDidClose(notes, third);
    list.processWindowHasBeenOnScreen(notes, third);
    EXPECT_EQ(order(), "Notes, Second, Fourth, First, Fifth");
}

TEST_F(RecentItemsListTest, WindowItemsSharingANumberStandForItByTheMostRecentOfThem)
{
    auto notes = launchTracked("Notes");
    auto below = open(notes, {.title = "Below"});
    auto twin = open(notes, {.title = "Twin"});
    auto other = open(notes, {.title = "Other"});
    auto top = open(notes, {.title = "Top"});
    // Twin and Other come to carry Below's number; Other is the most recent of the three.
    const std::uint32_t twinNumber = twin->windowId();
    twin->setWindowId(below->windowId());
    list.windowIdDidChange(twin, twinNumber);
    const std::uint32_t otherNumber = other->windowId();
    other->setWindowId(below->windowId());
    list.windowIdDidChange(other, otherNumber);
    list.moveItemToStart(other);
    list.moveItemToStart(top);
    EXPECT_EQ(order(), "Top, Other, Notes, Below, Twin");

    auto late = open(notes, {.title = "Late"});
    desktop().orderFront({late->windowId(), below->windowId()});
    list.processWindowHasBeenOnScreen(notes, late);
    EXPECT_EQ(order(), "Top, Late, Other, Notes, Below, Twin");

    // Without Other the number stands for the nearer of the two left, Below.
    list.processWindowDidClose(notes, other);
    auto later = open(notes, {.title = "Later"});
    desktop().orderFront({later->windowId(), below->windowId()});
    list.processWindowHasBeenOnScreen(notes, later);
    EXPECT_EQ(order(), "Top, Late, Notes, Later, Below, Twin");
    // Twin goes back to its own number: Below alone carries it.
    twin->setWindowId(twinNumber);
    list.windowIdDidChange(twin, below->windowId());
    list.processWindowDidClose(notes, below);
    auto last = open(notes, {.title = "Last"});
    desktop().orderFront({last->windowId(), twinNumber});
    list.processWindowHasBeenOnScreen(notes, last);
    EXPECT_EQ(order(), "Top, Late, Notes, Later, Last, Twin");
}

TEST_F(RecentItemsListTest, ManyWindowsComingUpInFrontOfTheLastOneKeepTheirOrder)
{
    // Each new window lands between the application and the window before it, far
    // more often than the room between two places allows without dealing the places
    // out again; activations then move entries to the front past all of them.
    auto notes = launchTracked("Notes");
    std::vector<std::shared_ptr<WFSWindowItem>> windows;
    std::string expected;
    for (int number = 1; number <= 80; ++number) {
        auto window = open(notes, {.title = std::to_string(number)});
        list.processWindowHasBeenOnScreen(notes, window);
        windows.push_back(window);
        expected = std::to_string(number) + (expected.empty() ? "" : ", ") + expected;
    }
    EXPECT_EQ(order(), "Notes, " + expected);

    activate(notes, windows.at(39));
    const auto items = list.items();
    EXPECT_EQ(titles({items.begin(), items.begin() + 3}), "40, Notes, 80");
    // Placing by stacking order still compares places after the renumbering.
    auto late = open(notes, {.title = "Late"});
    desktop().orderFront({windows.at(10)->windowId(), late->windowId(), windows.at(9)->windowId()});
    list.processWindowHasBeenOnScreen(notes, late);
    const std::string now = order();
    EXPECT_NE(now.find("11, Late, 10"), std::string::npos) << now;
}

// The query over: A active (a1 on the shown space, a2 minimized), B hidden (b1, b2
// minimized), C without windows, D (d1 on another desktop, d2 full screen), E whose
// only window is not tracked. Recent order: a1 A d1 D B C E a2 b1 b2 d2 e1.
class RecentItemsQueryTest : public RecentItemsListTest {
protected:
    void SetUp() override
    {
        desktop().addSpace(1, {2, plat::ws::kRawSpaceTypeDesktop});
        desktop().addSpace(1, {3, plat::ws::kRawSpaceTypeFullScreen});
        auto a = launchTracked("A");
        auto b = launchTracked("B");
        launchTracked("C");
        auto d = launchTracked("D");
        auto e = launchTracked("E");
        auto a1 = open(a, {.title = "a1", .space = 1});
        open(a, {.title = "a2", .minimized = true, .space = 1});
        open(b, {.title = "b1", .space = 1});
        open(b, {.title = "b2", .minimized = true, .space = 1});
        auto d1 = open(d, {.title = "d1", .space = 2});
        open(d, {.title = "d2", .space = 3});
        open(e, {.title = "e1", .space = 1}, false);
        activate(d, d1);
        activate(a, a1);
        desktop().hide(b->processIdentifier());
    }
};

TEST_F(RecentItemsQueryTest, FiltersAndGroupsFollowTheSwitcherSettings)
{
    const std::string normal = WFItemDisplayNormal, separate = WFItemDisplayInSeparateGroup, hidden = WFItemDisplayHidden;
    struct Case {
        std::string spaces;
        bool activeOnly;
        std::string windowless, hiddenWindows, minimized;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {WFSpacesOptionAll, false, normal, normal, normal, "Visible: a1, d1, C, E, a2, b1, b2, d2"},
        {WFSpacesOptionAll, false, separate, separate, separate,
         "Visible: a1, d1, d2 | Minimized: a2 | Hidden: b1, b2 | Apps: C, E"},
        {WFSpacesOptionAll, false, hidden, hidden, hidden, "Visible: a1, d1, d2"},
        {WFSpacesOptionVisible, false, normal, normal, normal, "Visible: a1, C, E, a2, b1, b2"},
        {WFSpacesOptionVisibleAndFullScreen, false, normal, normal, normal, "Visible: a1, C, E, a2, b1, b2, d2"},
        // The on-screen options keep every space.
        {WFSpacesOptionAllOnScreen, false, normal, normal, normal, "Visible: a1, d1, C, E, a2, b1, b2, d2"},
        {WFSpacesOptionVisibleOnScreen, false, normal, normal, normal, "Visible: a1, d1, C, E, a2, b1, b2, d2"},
        {WFSpacesOptionAll, true, separate, separate, separate, "Visible: a1 | Minimized: a2"},
        // Hidden windows shown normally are judged as minimized or not.
        {WFSpacesOptionAll, false, normal, normal, separate, "Visible: a1, d1, C, E, b1, d2 | Minimized: a2, b2"},
        // The hidden test comes first: a minimized window of a hidden application is hidden.
        {WFSpacesOptionAll, false, normal, separate, hidden, "Visible: a1, d1, C, E, d2 | Hidden: b1, b2"},
        // Unknown display values act as normal.
        {WFSpacesOptionAll, false, "other", "other", "other", "Visible: a1, d1, C, E, a2, b1, b2, d2"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.spaces + (each.activeOnly ? " active only " : " ") + each.windowless + " " +
                     each.hiddenWindows + " " + each.minimized);
        EXPECT_EQ(describe(list.itemsOnSpaces(each.spaces, each.activeOnly, each.windowless, each.hiddenWindows,
                                              each.minimized)),
                  each.expected);
    }
}

TEST_F(RecentItemsQueryTest, ATabGroupStandsWhereItsMostRecentWindowStands)
{
    auto a = list.activeProcess();
    auto tab = open(a, {.title = "a1 tab", .space = 1});
    auto group = list.items().front();
    auto a1Group = std::dynamic_pointer_cast<WFSWindowItem>(group)->tabGroupItem();
    tab->setTabGroupItem(a1Group);
    a1Group->setWindowItems({std::dynamic_pointer_cast<WFSWindowItem>(group), tab});
    // The tab (last in the list) adds no second entry, and the groups are new on every call.
    auto first = list.itemsOnSpaces(WFSpacesOptionAll, true, WFItemDisplayNormal, WFItemDisplayNormal,
                                    WFItemDisplayNormal);
    auto second = list.itemsOnSpaces(WFSpacesOptionAll, true, WFItemDisplayNormal, WFItemDisplayNormal,
                                     WFItemDisplayNormal);
    EXPECT_EQ(describe(first), "Visible: a1, a2");
    EXPECT_NE(first.front(), second.front());
}

TEST_F(RecentItemsListTest, WithoutAnActiveApplicationTheActiveOnlyQueryIsOneEmptyGroup)
{
    auto mail = launchTracked("Mail");
    open(mail, {.title = "Inbox"});
    EXPECT_EQ(describe(list.itemsOnSpaces(WFSpacesOptionAll, true, WFItemDisplayInSeparateGroup,
                                          WFItemDisplayInSeparateGroup, WFItemDisplayInSeparateGroup)),
              "Visible: ");
}

} // namespace

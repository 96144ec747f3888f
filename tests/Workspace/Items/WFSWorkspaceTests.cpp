/*
 * Exercises the shared workspace against a simulated desktop: which running applications it
 * follows and in what order, how hiding, activation, termination, activation-policy and rule
 * changes start or end tracking, how its settings reach the groups lists and the frame
 * constrainer, how display and space changes are picked up after delays, and how item
 * notifications are delivered. Each test prepares the desktop first, then calls start() or
 * sharedWorkspace() and drives the simulated clock with runUntilIdle() and advance(), because the
 * workspace acts on later main-queue turns. The CurrentProcess fixture covers the program's own
 * platform windows.
 */
#include "WorkspaceWorld.h"

#include "Platform/Foundation/SerialQueue.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/Window.h"
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspaceObserver.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wftest {
namespace {

using Workspace = WorkspaceTest;
using Names = std::vector<std::string>;
using plat::sim::ActivationPolicy;

// Compares by the shared pointer itself, so it tells whether this exact item object is listed, not
// an equal-looking one.
bool contains(const std::vector<WFSItemRef>& items, const WFSItemRef& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Five applications are running before the workspace exists; the expected list keeps only Mail
// (100), Agent (200) and Notes (300), sorted by launch date, while Helper and Dreamweaver, with
// their bundle identifiers, are not followed at all.
TEST_F(Workspace, FollowsRunningApplicationsByLaunchDateThenInArrivalOrder)
{
    launch("Notes", {.launchDate = 300});
    launch("Mail", {.launchDate = 100});
    launch("Helper", {.bundleIdentifier = "com.google.Chrome.helper", .launchDate = 50});
    launch("Dreamweaver", {.bundleIdentifier = "com.adobe.dreamweaver-11.0", .launchDate = 60});
    launch("Agent", {.activationPolicy = ActivationPolicy::Prohibited, .launchDate = 200});

    auto workspace = WFSWorkspace::sharedWorkspace();
    EXPECT_TRUE(workspace->processes().empty()); // the scan waits one main-queue turn
    world.runUntilIdle();
    // The launch dates 300, 100 and 200 are reordered, so the first scan sorts rather than keeping
    // launch order.
    EXPECT_EQ(followedNames(), (Names{"Mail", "Agent", "Notes"}));

    // A background-only application is followed but not shown.
    auto agent = workspace->processes()[1];
    // Agent has the Prohibited activation policy, and index 1 is Agent because of the launch-date
    // order checked above.
    EXPECT_FALSE(agent->isTracked());
    EXPECT_TRUE(workspace->processes()[0]->isTracked());
    EXPECT_FALSE(contains(workspace->customGroupsList()->items(), agent));
    EXPECT_TRUE(contains(workspace->spaceGroupsList()->items(), workspace->processes()[0]));

    // Later launches are appended, whatever their launch date.
    launch("Early", {.launchDate = 10});
    world.runUntilIdle();
    // Early's launch date of 10 would sort it first, yet it comes last, so only the initial scan
    // sorts.
    EXPECT_EQ(followedNames(), (Names{"Mail", "Agent", "Notes", "Early"}));
    // Every followed application has its manager, observer and queue.
    for (const auto& process : workspace->processes()) {
        EXPECT_TRUE(process->stateManager());
        EXPECT_TRUE(process->observer());
        EXPECT_TRUE(process->operationQueue());
    }
}

// Drops Mail's item by hand, then checks that each desktop change brings it back as a new, tracked
// item.
TEST_F(Workspace, HideUnhideAndActivateFollowAnApplicationThatHasNoItemYet)
{
    auto mail = launch("Mail");
    auto workspace = start();
    auto observer = workspace->observer();

    struct Case {
        const char* what;
        void (plat::sim::Desktop::*change)(plat::ax::Pid);
    };
    // Member-function pointers let one loop body run the same check for hide, unhide and activate.
    for (Case c : {Case{"hide", &plat::sim::Desktop::hide}, Case{"unhide", &plat::sim::Desktop::unhide},
                   Case{"activate", &plat::sim::Desktop::activate}}) {
        SCOPED_TRACE(c.what);
        // Unhide only counts as a change when Mail is hidden, so it is hidden and the loop run
        // before the item is dropped.
        if (c.change == &plat::sim::Desktop::unhide)
            desktop().hide(mail), world.runUntilIdle();
        observer->stopTrackingProcessItem(item(mail));
        ASSERT_FALSE(item(mail));
        (desktop().*c.change)(mail);
        world.runUntilIdle();
        ASSERT_TRUE(item(mail));
        EXPECT_TRUE(item(mail)->isTracked());
    }
    // Activate is the last case, so Mail should now be the active process of the recent items
    // list.
    EXPECT_EQ(workspace->recentItemsList()->activeProcess(), item(mail));
}

TEST_F(Workspace, TerminationIsNoticedTwiceAndEndsTheTrackingOnce)
{
    auto mail = launch("Mail");
    auto notes = launch("Notes");
    auto workspace = start();
    auto mailItem = item(mail);
    desktop().activate(mail);
    world.runUntilIdle();
    // Activating Mail first puts its item in the recent items list, so the termination below must
    // also remove it from there.
    ASSERT_TRUE(contains(workspace->recentItemsList()->items(), mailItem));

    desktop().terminate(mail);
    world.runUntilIdle(); // the "isTerminated" change, then the workspace's notification
    EXPECT_EQ(followedNames(), (Names{"Notes"}));
    // The item object kept from before is checked, because item(mail) would simply return nullptr
    // once Mail is no longer followed.
    EXPECT_FALSE(mailItem->isTracked());
    EXPECT_FALSE(contains(workspace->customGroupsList()->items(), mailItem));
    EXPECT_FALSE(contains(workspace->spaceGroupsList()->items(), mailItem));
    EXPECT_FALSE(contains(workspace->recentItemsList()->items(), mailItem));
    EXPECT_TRUE(item(notes));

    // A late notification of the terminated application starts nothing.
    plat::Context::current().workspaceCenter().post(plat::ui::WorkspaceDidActivateApplicationNotification, nullptr,
                                                    {{plat::ui::WorkspaceApplicationKey, running(mail)}});
    // Even an activation notification carrying Mail's running application must not make a
    // terminated application followed again.
    EXPECT_EQ(followedNames(), (Names{"Notes"}));
}

// Tracking is switched off and on while the same item object stays in place; only isTracked and
// list membership change.
TEST_F(Workspace, ActivationPolicyChangesAndRulesChangesRetrackTheApplication)
{
    auto mail = launch("Mail");
    auto workspace = start();
    auto mailItem = item(mail);
    ASSERT_TRUE(mailItem->isTracked());

    desktop().setActivationPolicy(mail, ActivationPolicy::Accessory);
    world.runUntilIdle();
    // Accessory policy untracks Mail and drops it from the custom groups list, as a
    // background-only application is.
    EXPECT_FALSE(mailItem->isTracked());
    EXPECT_FALSE(contains(workspace->customGroupsList()->items(), mailItem));
    desktop().setActivationPolicy(mail, ActivationPolicy::Regular);
    world.runUntilIdle();
    EXPECT_TRUE(mailItem->isTracked());

    // No runUntilIdle follows, so the exclude rule has to untrack the item and update the space
    // groups list before the call returns.
    workspace->rulesManager()->addExcludeRuleForApplicationOfProcess(*mailItem);
    EXPECT_FALSE(mailItem->isTracked());
    EXPECT_FALSE(contains(workspace->spaceGroupsList()->items(), mailItem));
}

TEST_F(Workspace, ActiveProcessIsBeingTrackedUnlessTheRulesExcludeIt)
{
    auto mail = launch("Mail");
    auto workspace = start();
    workspace->rulesManager()->addExcludeRuleForApplicationOfProcess(*item(mail));
    // The exclude rule is already in place, yet with no active application known the answer is
    // true.
    EXPECT_TRUE(workspace->activeProcessIsBeingTracked()); // no active application known yet
    desktop().activate(mail);
    world.runUntilIdle();
    EXPECT_FALSE(workspace->activeProcessIsBeingTracked());
}

TEST_F(Workspace, SettingsAndTheirSideEffects)
{
    auto mail = launch("Mail");
    auto workspace = start();
    EXPECT_TRUE(workspace->showApplicationsWithNoWindows());
    EXPECT_FALSE(workspace->enableAlternativeSwitchingMethod());
    EXPECT_FALSE(workspace->grouping());
    // Windowless processes are shown in a separate group by default, following the
    // showApplicationsWithNoWindows default of true.
    EXPECT_EQ(workspace->groupsWindowlessProcessesDisplay(), WFItemDisplayInSeparateGroup);

    workspace->setShowApplicationsWithNoWindows(false);
    // Turning the setting off changes the windowless display mode to hidden and removes the
    // windowless Mail item from the custom groups list at once; turning it back on restores it.
    EXPECT_EQ(workspace->groupsWindowlessProcessesDisplay(), WFItemDisplayHidden);
    EXPECT_FALSE(contains(workspace->customGroupsList()->items(), item(mail)));
    workspace->setShowApplicationsWithNoWindows(true);
    EXPECT_TRUE(contains(workspace->customGroupsList()->items(), item(mail)));

    // Frame constraining lives in the frame constrainer: one copy of the setting.
    workspace->setEnableConstrainWindowFrames(true);
    EXPECT_TRUE(WFSFrameConstrainer::shared()->isEnabled());
    workspace->setEnableConstrainWindowFrames(false);
    // Read back through the workspace after switching off, which only agrees if both sides see the
    // one copy of the setting.
    EXPECT_FALSE(workspace->enableConstrainWindowFrames());
}

TEST_F(Workspace, SwitchingFrameConstrainingOnAsksEveryTrackedWindowAndNoOther)
{
    auto mail = launch("Mail");
    auto notes = launch("Notes");
    auto later = desktop().addSpace(1, {});
    const plat::Rect underTheSidebar{50, 100, 850, 500};
    auto inbox = desktop().openWindow(mail, {.title = "Inbox", .frame = underTheSidebar});
    auto todo = desktop().openWindow(notes, {.title = "Todo", .frame = underTheSidebar});
    auto unseen = desktop().openWindow(mail, {.title = "Unseen", .frame = underTheSidebar, .space = later});
    auto workspace = start();
    world.advance(2);
    ASSERT_EQ(item(mail)->windows().size(), 2u);
    // Mail has two window items but tracks only Inbox, which is what decides which windows the
    // constrainer touches.
    ASSERT_EQ(item(mail)->trackedWindows().size(), 1u); // the window of the unvisited space is not tracked yet
    // The free area now starts at x 300, so any window left of it is out of bounds; nothing moves
    // until constraining is switched on.
    workspace->setAvailableRectForScreen([](const plat::ui::ScreenRef&) { return plat::Rect(300, 0, 1140, 900); });

    workspace->setEnableConstrainWindowFrames(true);
    world.advance(5);
    EXPECT_EQ(desktop().window(inbox)->frame.minX(), 300);
    EXPECT_EQ(desktop().window(todo)->frame.minX(), 300);
    EXPECT_EQ(desktop().window(unseen)->frame.minX(), 50);
}

// A second display with its own space is added, then a new space on the first display; each should
// add one space group.
TEST_F(Workspace, DisplayAndSpaceChangesReachTheWorkspace)
{
    launch("Mail");
    auto workspace = start();
    world.advance(10);
    auto displays = desktop().displays();
    displays.push_back({.identifier = 2, .uuid = "SECOND", .frame = {1440, 0, 1280, 800}, .spaces = {{2}}});
    desktop().setDisplays(displays);
    world.runUntilIdle();
    // The update time is stamped when the screen-parameters change is handled, so it equals the
    // simulated clock right after runUntilIdle.
    EXPECT_DOUBLE_EQ(workspace->lastScreenParametersUpdateTime(), plat::Context::current().clock().absoluteTime());
    auto desktops = [&] { return workspace->spaceGroupsList()->spaceGroups().size(); };
    world.advance(0.4);
    // 0.4 s after the change the grouping still shows one space; at 0.6 s it shows two.
    EXPECT_EQ(desktops(), 1u);
    world.advance(0.2);
    EXPECT_EQ(desktops(), 2u); // regrouped 0.5 s after the request

    // Adds space 5 on display 1 and shows it, giving three spaces across the two displays once a
    // second has passed.
    desktop().addSpace(1, {5});
    desktop().switchToSpace(5);
    world.runUntilIdle();
    world.advance(1);
    EXPECT_EQ(desktops(), 3u);
}

// Checks that a display change makes the workspace constrain windows again only once the displays
// have settled.
TEST_F(Workspace, ADisplayChangeLooksAtTheWindowsAgainOnceTheDisplaysSettle)
{
    auto mail = launch("Mail");
    auto inbox = desktop().openWindow(mail, {.title = "Inbox", .frame = {50, 100, 850, 500}});
    auto workspace = start();
    workspace->setEnableConstrainWindowFrames(true);
    world.advance(10);
    // The free area shrinks without telling anyone: nothing looks at the window.
    workspace->setAvailableRectForScreen([](const plat::ui::ScreenRef&) { return plat::Rect(300, 0, 1140, 900); });
    world.advance(10);
    // Inbox stays at x 50 even though constraining is on and the free area starts at 300, since
    // nothing prompted a new look.
    ASSERT_EQ(desktop().window(inbox)->frame.minX(), 50);

    auto displays = desktop().displays();
    displays.push_back({.identifier = 2, .uuid = "SECOND", .frame = {1440, 0, 1280, 800}, .spaces = {{2}}});
    desktop().setDisplays(displays);
    // At 4.9 s after the display change the window is untouched; by 5.1 s it has been moved to x
    // 300, so the new look comes between the two.
    world.advance(4.9);
    EXPECT_EQ(desktop().window(inbox)->frame.minX(), 50) << "the displays are still settling";
    world.advance(0.2);
    EXPECT_EQ(desktop().window(inbox)->frame.minX(), 300);
}

TEST_F(Workspace, ItemNotificationsArriveOnTheMainQueueWithTheWorkspaceAsObject)
{
    auto workspace = start();
    NotificationRecorder recorder;
    // A tab group item with a null argument is enough here, as only its identity is compared in
    // the recorded notifications.
    auto item = WFSWindowTabGroupItem::create(nullptr);

    // From the main queue: before the call returns.
    workspace->postNotificationName(WFSItemTitleDidChangeNotification, item);
    // Posting from the main queue delivers at once, with the workspace as sender and the item in
    // the user info.
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].object, workspace.get());
    EXPECT_EQ(recorder.posted[0].item, item);
    workspace->postNotificationName(WFSWorkspaceDidAddItemInGroupsNotification, nullptr);
    ASSERT_EQ(recorder.posted.size(), 2u);
    // A nullptr item produces a notification with no user info at all, not one with an empty item
    // entry.
    EXPECT_FALSE(recorder.posted[1].hasUserInfo);

    // From a worker queue: on the main queue, after the work already queued there.
    recorder.clear();
    // Records the order in which the worker block, a block it queues on the main run loop, and the
    // notification's observer run.
    std::vector<std::string> order;
    auto queue = plat::SerialQueue::create("worker");
    queue->add([&] {
        // Queued on the main run loop before the notification is posted, so it shows whether the
        // post waits behind earlier main-queue work.
        plat::RunLoop::main().post([&] { order.push_back("queued first"); });
        workspace->postNotificationName(WFSItemDidOpenNotification, item);
        order.push_back(recorder.posted.empty() ? "not yet posted" : "posted on the worker");
    });
    auto token = WFSWorkspace::notificationCenter().addObserver(WFSItemDidOpenNotification, nullptr,
                                                                [&](const plat::Notification&) { order.push_back("posted"); });
    world.runUntilIdle();
    // The worker sees no recording straight after posting, and the notification reaches observers
    // only after the earlier main-queue block ran.
    EXPECT_EQ(order, (Names{"not yet posted", "queued first", "posted"}));
    ASSERT_EQ(recorder.posted.size(), 1u);
    // Recorded on the main queue even though the post came from the worker.
    EXPECT_TRUE(recorder.posted[0].onMainQueue);
    EXPECT_EQ(recorder.posted[0].item, item);

    // A group is posted as the item to check that the notification carries it under the group key
    // as a group pointer.
    auto group = std::make_shared<WFSGroup>("Group 1", std::vector<WFSItemRef>{});
    const plat::Notification* seen = nullptr;
    plat::Notification copy;
    auto groupToken = WFSWorkspace::notificationCenter().addObserver(
        WFSWorkspaceDidAddGroupNotification, nullptr, [&](const plat::Notification& note) { copy = note, seen = &copy; });
    workspace->postNotificationName(WFSWorkspaceDidAddGroupNotification, group);
    ASSERT_TRUE(seen);
    auto* posted = seen->info<std::shared_ptr<WFSGroup>>(WFSGroupKey);
    ASSERT_TRUE(posted);
    EXPECT_EQ(*posted, group);
}

// The program's own windows: an application item for the program, window items
// for its platform windows.
class CurrentProcess : public WorkspaceTest {
protected:
    void SetUp() override
    {
        // Launches the program itself on the desktop and marks it as the current process, so its
        // own platform windows belong to its item.
        self = launch("Wayfold", {.bundleIdentifier = "com.example.wayfold"});
        desktop().setCurrentProcess(self);
    }

    // Builds a 400 by 300 titled, closable and miniaturizable window at (100, 100) that is not
    // shown yet.
    std::shared_ptr<plat::ui::Window> makeWindow(const std::string& title)
    {
        auto window = std::make_shared<plat::ui::Window>(
            plat::Rect(100, 100, 400, 300),
            plat::ui::WindowStyleTitled | plat::ui::WindowStyleClosable | plat::ui::WindowStyleMiniaturizable);
        window->setTitle(title);
        return window;
    }

    // Finds the current-process window item wrapping the given platform window by searching the
    // program item's windows; returns nullptr when the window has no item.
    std::shared_ptr<WFSCurrentProcessWindowItem> windowItem(const std::shared_ptr<plat::ui::Window>& window)
    {
        for (const auto& candidate : item(self)->windows()) {
            // Other window items of the program are skipped by the cast, as only current-process
            // window items wrap a platform window.
            auto own = std::dynamic_pointer_cast<WFSCurrentProcessWindowItem>(candidate);
            if (own && own->nsWindow() == window)
                return own;
        }
        return nullptr;
    }

    plat::ax::Pid self = 0;
};

// A window that exists before start gets an item right away; one made later gets an item only when
// it first becomes key.
TEST_F(CurrentProcess, WindowsGetItemsAtStartAndWhenTheyFirstBecomeMain)
{
    auto early = makeWindow("Preferences");
    auto workspace = start();
    ASSERT_TRUE(item(self)->isCurrentProcess());
    auto earlyItem = windowItem(early);
    ASSERT_TRUE(earlyItem);
    // The item's window id comes from the platform window number, narrowed to 32 bits.
    EXPECT_EQ(earlyItem->windowId(), static_cast<std::uint32_t>(early->windowNumber()));
    EXPECT_EQ(earlyItem->title(), "Preferences");
    EXPECT_TRUE(earlyItem->isStandardWindow());
    EXPECT_TRUE(earlyItem->isOpen());

    NotificationRecorder recorder;
    auto late = makeWindow("Panel");
    late->orderFront();
    // Ordering the window in front alone does not create its item.
    EXPECT_FALSE(windowItem(late)); // never main yet: no item
    late->makeKeyWindow();
    auto lateItem = windowItem(late);
    ASSERT_TRUE(lateItem);
    EXPECT_EQ(item(self)->activeWindowItem(), lateItem);
    // Becoming key both opens the item and makes it the active one, in that order.
    EXPECT_EQ(recorder.names(), (Names{WFSItemDidOpenNotification, WFSItemDidBecomeActiveNotification}));

    recorder.clear();
    // The frame moves from x 100 to 120 at the same size; the expected list below holds both a
    // move and a resize notification for it.
    late->setFrame(plat::Rect(120, 100, 400, 300));
    late->performMiniaturize();
    late->deminiaturize();
    late->performClose();
    EXPECT_EQ(recorder.names(), (Names{WFSWindowItemDidMoveNotification, WFSWindowItemDidResizeNotification,
                                       WFSWindowItemDidMinimizeNotification, WFSWindowItemDidUnminimizeNotification,
                                       WFSItemDidCloseNotification}));
    // Every one of the five notifications names the late window's item, comes from the workspace
    // and arrives on the main queue.
    for (const auto& note : recorder.posted) {
        EXPECT_EQ(note.item, lateItem) << note.name;
        EXPECT_EQ(note.object, workspace.get());
        EXPECT_TRUE(note.onMainQueue);
    }
    EXPECT_FALSE(lateItem->isOpen());
    // After closing, the item reports closed and the program item no longer lists a window item
    // for this window.
    EXPECT_FALSE(windowItem(late));
}

// Two windows give two tab groups; hiding and unhiding the program should post once per tab group,
// in the order windowTabGroupItems returns them.
TEST_F(CurrentProcess, HideAndUnhidePostOncePerTabGroup)
{
    auto first = makeWindow("One");
    auto second = makeWindow("Two");
    auto workspace = start();
    auto groups = item(self)->windowTabGroupItems();
    ASSERT_EQ(groups.size(), 2u);

    NotificationRecorder recorder;
    desktop().hide(self);
    desktop().unhide(self);
    world.runUntilIdle();
    // Two hides and two unhides, one per tab group.
    ASSERT_EQ(recorder.posted.size(), 4u);
    EXPECT_EQ(recorder.names(), (Names{WFSItemDidHideNotification, WFSItemDidHideNotification,
                                       WFSItemDidUnhideNotification, WFSItemDidUnhideNotification}));
    EXPECT_EQ(recorder.posted[0].item, groups[0]);
    EXPECT_EQ(recorder.posted[1].item, groups[1]);

    // Termination removes every window first.
    desktop().terminate(self);
    world.runUntilIdle();
    // After termination the workspace follows nothing, as the program was its only application.
    EXPECT_TRUE(workspace->processes().empty());
    EXPECT_FALSE(groups[0]->isOpen());
}

// The program's windows on the desktop: listed under the desktop space they are
// on, also while ordered out (the preferences window hides when the program is
// no longer in front), and under the space they show on when ordered in again.
TEST_F(Workspace, TheProgramsWindowsAreListedUnderTheirDesktop)
{
    // Runs the program as an application on the desktop and returns its pid; a second space, 2, is
    // added to the first display.
    const plat::ax::Pid self = world.runProgramOnDesktop();
    desktop().addSpace(desktop().displays().front().identifier, {2});
    auto workspace = start();
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(100, 100, 400, 300),
                                                     plat::ui::WindowStyleTitled | plat::ui::WindowStyleClosable);
    window->setTitle("Preferences");
    window->makeKeyAndOrderFront();
    world.advance(1);
    ASSERT_EQ(item(self)->windowTabGroupItems().size(), 1u);
    auto group = item(self)->windowTabGroupItems().front();
    auto list = workspace->spaceGroupsList();
    // Asks the space groups list to regroup, waits a second, then joins the titles of every listed
    // group holding the tab group with ", ", so a single title means it is listed exactly once.
    auto listedUnder = [&] {
        list->updateGroups(); // as a space change does
        world.advance(1);
        std::string where;
        for (const auto& listed : list->itemsForGroupingBySpace(WFSpacesOptionAll, nullptr, WFItemDisplayNormal)) {
            if (contains(listed->items(), group))
                where += (where.empty() ? "" : ", ") + listed->title();
        }
        return where;
    };
    EXPECT_EQ(listedUnder(), "Desktop 1");

    window->orderOut();
    // Ordering out keeps the listing under Desktop 1 and leaves the window in the window server,
    // just off screen.
    EXPECT_EQ(listedUnder(), "Desktop 1");
    const auto number = static_cast<plat::sim::WindowNumber>(window->windowNumber());
    ASSERT_TRUE(desktop().window(number)) << "kept by the window server, off screen";
    EXPECT_FALSE(desktop().window(number)->onScreen);

    desktop().switchToSpace(2);
    window->orderFront();
    // Ordered in again on space 2, the window is now listed under Desktop 2 only.
    EXPECT_EQ(listedUnder(), "Desktop 2");

    window->close();
    world.advance(1);
    EXPECT_FALSE(group->isOpen());
    // Closing both closes the tab group and removes the window from the window server.
    EXPECT_FALSE(desktop().window(number));
}

// The program's rows show its icon, as other applications' rows show theirs.
TEST_F(Workspace, TheProgramHasItsIcon)
{
    const plat::ax::Pid self = world.runProgramOnDesktop();
    start();
    ASSERT_TRUE(item(self));
    EXPECT_FALSE(item(self)->icon().empty());
    EXPECT_TRUE(plat::ui::NamedImages::imageNamed(item(self)->icon()));
}

} // namespace
} // namespace wftest

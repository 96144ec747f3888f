/*
 * Exercises the per-application workspace state manager against a simulated desktop. Each test
 * launches an application, opens windows on the desktop, and feeds the manager the reports the
 * application's observer would send. It then checks which notifications were posted and what
 * tracked state results. The StateManager fixture builds window items with known attributes and
 * remembers the window numbers they were opened with. Its expectInvariants helper re-derives, from
 * the rules manager, what every window, tab group and the application should be, and compares that
 * with the items and both group lists. CountingWindowServer wraps the world's window server so a
 * test can count window-description queries.
 */
#include "WorkspaceWorld.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessObserver.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace wftest {
namespace {

using Names = std::vector<std::string>;
using WindowRef = std::shared_ptr<WFSWindowItem>;

// Compares shared_ptr values, so it tests whether this very item is present, not whether an item
// with equal contents is.
template <class List, class T> bool has(const List& list, const std::shared_ptr<T>& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The window server of the world, counting the descriptions it is asked for.
class CountingWindowServer final : public plat::ws::Interface {
public:
    // Every override forwards to the wrapped server unchanged. Only descriptionsForWindows also
    // counts.
    explicit CountingWindowServer(std::shared_ptr<plat::ws::Interface> server) : server_(std::move(server)) {}
    // Counts calls, not windows: one call asking about several window numbers adds one.
    int descriptions = 0;

    std::vector<plat::ws::Display> displays() override { return server_->displays(); }
    bool displaysHaveSeparateSpaces() override { return server_->displaysHaveSeparateSpaces(); }
    std::optional<std::string> displayUuid(plat::ws::DisplayId display) override { return server_->displayUuid(display); }
    plat::Value::Array windowList(unsigned options, plat::ws::WindowNumber relativeToWindow) override
    {
        return server_->windowList(options, relativeToWindow);
    }
    using plat::ws::Interface::windowNumbers;
    // The using declaration above keeps the base class's other windowNumbers overloads visible;
    // without it this override would hide them.
    void windowNumbers(unsigned options, plat::ws::WindowNumber relativeToWindow,
                       std::vector<plat::ws::WindowNumber>& into, std::size_t limit) override
    {
        server_->windowNumbers(options, relativeToWindow, into, limit);
    }
    plat::Value::Array descriptionsForWindows(const std::vector<plat::ws::WindowNumber>& windows) override
    {
        // Counted before forwarding, so a call counts whatever the wrapped server returns.
        ++descriptions;
        return server_->descriptionsForWindows(windows);
    }
    void warpCursor(plat::Point topLeft) override { server_->warpCursor(topLeft); }
    std::optional<std::string> bundlePathForIdentifier(const std::string& identifier) override
    {
        return server_->bundlePathForIdentifier(identifier);
    }
    std::shared_ptr<plat::ws::SymbolLibrary> openLibrary(const std::string& path) override
    {
        return server_->openLibrary(path);
    }

private:
    std::shared_ptr<plat::ws::Interface> server_;
};

// One application followed by the workspace; its windows are opened on the
// desktop and reported to the state manager the way the application's observer does.
class StateManager : public WorkspaceTest {
protected:
    // Launching before start() lets item(pid) return the process item right away. runUntilIdle
    // lets the activation settle before any test body runs.
    void SetUp() override
    {
        pid = launch("Mail", {.bundleIdentifier = "com.example.Mail"});
        workspace = start();
        process = item(pid);
        manager = process->stateManager();
        desktop().activate(pid);
        world.runUntilIdle();
    }

    // A window item with its identifier and attributes known, added to the application.
    WindowRef open(plat::sim::WindowSpec spec, bool withWindowId = true)
    {
        auto number = desktop().openWindow(pid, spec);
        // Wraps the simulated window's accessibility element, which is what the observer would
        // hand the manager.
        auto element = std::make_shared<WAXWindowElement>(desktop().elementRef(desktop().windowElement(number)));
        WindowRef window = WFSOtherProcessWindowItem::create(process, element);
        // Without an identifier the window stays at windowId 0, which by the rule in
        // expectInvariants keeps it untracked until setWindowItemWindowId is called.
        if (withWindowId)
            window->setWindowId(number);
        // These attributes are set on the item itself, not through the manager, so only
        // addWindowItem is reported. The first test sees just the open notification.
        window->setTitle(spec.title);
        window->setSubrole(spec.subrole);
        window->setFrame(spec.frame);
        manager->addWindowItem(window);
        // Keyed by raw pointer. The returned shared_ptr keeps the item alive, so the key cannot be
        // reused during a test.
        numbers[window.get()] = number;
        return window;
    }
    // operator[] inserts and returns 0 for a window not opened through open().
    plat::sim::WindowNumber number(const WindowRef& window) { return numbers[window.get()]; }

    // Every invariant the manager keeps, checked against the rules and both lists.
    void expectInvariants()
    {
        auto rules = workspace->rulesManager();
        auto windows = process->windows();
        auto groups = process->windowTabGroupItems();
        auto custom = workspace->customGroupsList()->items();
        auto spaces = workspace->spaceGroupsList()->items();
        std::vector<WindowRef> tracked;
        for (const auto& window : windows) {
            EXPECT_TRUE(window->isOpen());
            auto group = window->tabGroupItem();
            // An ASSERT in a void helper returns from expectInvariants only, skipping its
            // remaining checks but not the rest of the test.
            ASSERT_TRUE(group);
            EXPECT_TRUE(has(groups, group));
            EXPECT_TRUE(has(group->windowItems(), window));
            // Each window belongs to exactly one group: present in its own group's list and absent
            // from every other.
            for (const auto& other : groups)
                EXPECT_EQ(has(other->windowItems(), window), other == group);
            // The tracking rule: an identifier is known, the window has been on screen at least
            // once, and the rules allow it.
            bool shouldTrack = window->windowId() != 0 && window->hasBeenOnscreen() && rules->shouldTrackWindow(*window);
            EXPECT_EQ(window->isTracked(), shouldTrack) << window->title();
            if (window->isTracked())
                tracked.push_back(window);
        }
        // Compares vectors, so trackedWindows must also keep the order of windows().
        EXPECT_EQ(process->trackedWindows(), tracked);
        for (const auto& group : groups) {
            EXPECT_FALSE(group->windowItems().empty());
            auto active = group->activeWindowItem();
            EXPECT_TRUE(active && has(group->windowItems(), active));
            // A group's tracking follows only its active window; an untracked inactive tab does
            // not change it.
            EXPECT_EQ(group->isTracked(), active && active->isTracked());
            // Both group lists hold exactly the tracked groups of this application.
            EXPECT_EQ(has(custom, group), group->isTracked());
            EXPECT_EQ(has(spaces, group), group->isTracked());
        }
        EXPECT_EQ(process->isTracked(), rules->shouldTrackProcess(*process));
        // Both lists show an application's tab groups in place of the application
        // once it has tracked windows.
        bool showsWindows = false;
        // Because list membership equals tracking, this is true when any group is tracked.
        for (const auto& group : groups)
            showsWindows = showsWindows || has(custom, group);
        // The application itself is listed only while tracked with no tracked group, for example
        // when the rules exclude every window by title.
        EXPECT_EQ(has(custom, process), process->isTracked() && !showsWindows);
        EXPECT_EQ(has(spaces, process), process->isTracked() && !showsWindows);
    }

    // Closed means not open, not tracked, detached from any group and gone from the application's
    // windows.
    void expectClosed(const WindowRef& window)
    {
        EXPECT_FALSE(window->isOpen());
        EXPECT_FALSE(window->isTracked());
        EXPECT_FALSE(window->tabGroupItem());
        EXPECT_FALSE(has(process->windows(), window));
    }

    plat::ax::Pid pid = 0;
    std::shared_ptr<WFSWorkspace> workspace;
    WFSProcessItemRef process;
    std::shared_ptr<WFSProcessStateManager> manager;
    // Window numbers by item, filled by open() for number().
    std::map<const WFSWindowItem*, plat::sim::WindowNumber> numbers;
};

TEST_F(StateManager, OpenRetitleMinimizeFocusAndCloseAWindow)
{
    // Made before open so the open notification is recorded too.
    NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
    auto window = open({.title = "Inbox", .frame = {100, 100, 800, 600}});
    auto group = window->tabGroupItem();
    // Only the open notification is posted, although the window and its group also become tracked.
    EXPECT_EQ(recorder.names(), (Names{WFSItemDidOpenNotification}));
    EXPECT_TRUE(window->isTracked()); // identifier known and seen on screen
    EXPECT_TRUE(group->isTracked());
    expectInvariants();

    // Each step's report, the names it must post, and the one item every posted notification must
    // name. The retitle names the group, not the window.
    struct Step {
        const char* what;
        std::function<void()> report;
        Names posted;
        const WFSItem* subject;
    };
    std::vector<Step> steps = {
        {"retitle", [&] { manager->setWindowItemTitle(window, "Drafts"); }, {WFSItemTitleDidChangeNotification},
         group.get()},
        {"minimize", [&] { manager->setWindowItemMinimized(window, true); }, {WFSWindowItemDidMinimizeNotification},
         window.get()},
        {"unminimize", [&] { manager->setWindowItemMinimized(window, false); }, {WFSWindowItemDidUnminimizeNotification},
         window.get()},
        // The recent items list announces the active application's new main and focused window first.
        {"activate", [&] { manager->setWindowItemActive(window, true); },
         {WFSWorkspaceDidChangeMainWindowNotification, WFSItemDidBecomeActiveNotification}, window.get()},
        {"focus", [&] { manager->setWindowItemFocused(window, true); },
         {WFSWorkspaceDidChangeFocusedWindowNotification, WFSWindowItemDidBecomeFocusedNotification}, window.get()},
        {"resize only", [&] { manager->setWindowItemFrame(window, {100, 100, 900, 600}); },
         {WFSWindowItemDidMoveNotification, WFSWindowItemDidResizeNotification}, window.get()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        recorder.clear();
        step.report();
        // The expected list holds one post per change, so the second identical report must post
        // nothing.
        step.report(); // the same report again changes nothing
        EXPECT_EQ(recorder.names(), step.posted);
        for (const auto& note : recorder.posted)
            EXPECT_EQ(note.item.get(), step.subject);
        expectInvariants();
    }
    // The group took the title of its only window.
    EXPECT_EQ(group->title(), "Drafts");
    EXPECT_EQ(process->activeWindowItem(), window);
    EXPECT_EQ(process->focusedWindowItem(), window);

    // A NO never clears the active or focused window.
    recorder.clear();
    manager->setWindowItemActive(window, false);
    manager->setWindowItemFocused(window, false);
    EXPECT_TRUE(recorder.posted.empty());
    EXPECT_EQ(process->activeWindowItem(), window);

    recorder.clear();
    // The window goes from the desktop first, then the manager hears of it, as the observer would
    // report it.
    desktop().closeWindow(number(window));
    manager->removeWindowItem(window);
    EXPECT_EQ(recorder.names(), (Names{WFSItemDidCloseNotification}));
    expectClosed(window);
    EXPECT_FALSE(group->isOpen());
    EXPECT_FALSE(group->isTracked());
    // The last window's closing dissolved its group, leaving the application with none.
    EXPECT_TRUE(process->windowTabGroupItems().empty());
    expectInvariants();
}

TEST_F(StateManager, ASecondRemovalOfTheSameWindowDoesNothing)
{
    auto first = open({.title = "One"});
    auto second = open({.title = "Two"});
    auto third = open({.title = "Three"});
    // Moves the third window into the second's group, so the first sits alone in its group while
    // the other two share one.
    manager->removeWindowTabGroupItemOfWindowItem(third);
    manager->addWindowItemToWindowTabGroupItem(third, second->tabGroupItem());
    NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
    // Two removals of one window, standing for two reports of the same closure. Only the first
    // posts and changes state.
    manager->removeWindowItem(first); // the raise answered -25202
    manager->removeWindowItem(first); // then the destroyed notification
    EXPECT_EQ(recorder.names(), (Names{WFSItemDidCloseNotification}));
    expectClosed(first);
    expectInvariants();
    // The other two windows and their shared group are untouched.
    EXPECT_EQ(process->windows().size(), 2u);
}

TEST_F(StateManager, ResultsArrivingAfterAWindowClosedDoNotBringItBack)
{
    auto window = open({.title = "Inbox"});
    auto other = open({.title = "Outbox"});
    manager->setWindowItemActive(window, true);
    manager->setWindowItemFocused(window, true);
    // Set so the test can check that removing the window also clears this pending target.
    process->setWindowItemToMakeActiveWhenProcessBecomesActive(window);
    manager->removeWindowItem(window);
    EXPECT_FALSE(process->activeWindowItem());
    EXPECT_FALSE(process->focusedWindowItem());
    EXPECT_FALSE(process->windowItemToMakeActiveWhenProcessBecomesActive());

    NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
    // Every setter below targets a removed window. None may post, change the stored title, revive
    // tracking or make it active or focused.
    manager->setWindowItemTitle(window, "Inbox (1)");
    manager->setWindowItemFrame(window, {10, 10, 300, 300});
    manager->setWindowItemMinimized(window, true);
    manager->setWindowItemSubrole(window, plat::ax::NSAccessibilityDialogSubrole);
    manager->setWindowItemWindowId(window, 4242);
    manager->setWindowItemActive(window, true);
    manager->setWindowItemFocused(window, true);
    manager->setWindowItemTracked(window, true);
    manager->trackOrUntrackWindowItemsIfNeeded();
    EXPECT_TRUE(recorder.posted.empty());
    expectClosed(window);
    EXPECT_EQ(window->title(), "Inbox");
    EXPECT_FALSE(process->activeWindowItem());
    EXPECT_FALSE(process->focusedWindowItem());
    // The re-derivation pass left the remaining window tracked.
    EXPECT_TRUE(other->isTracked());
    expectInvariants();
}

TEST_F(StateManager, TitlesAreComparedWithTheStoredDecomposedTitle)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string reported;
        bool changes;
    };
    // Precomposed e-acute. The decomposed case below spells the same text as e plus a combining
    // acute accent.
    const std::string composed = "Caf\u00e9";
    for (const Case& c : {Case{"titled like its application", "", "Mail", true},
                          Case{"empty reported again", "", "", false},
                          Case{"composed title reported again", composed, composed, false},
                          Case{"decomposed form of the stored title", composed, "Cafe\u0301", false},
                          Case{"another title", composed, "Tea", true}}) {
        SCOPED_TRACE(c.what);
        // A fresh window per case, so each starts with its stored title.
        auto window = open({.title = c.stored});
        NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
        manager->setWindowItemTitle(window, c.reported);
        EXPECT_EQ(recorder.posted.size(), c.changes ? 1u : 0u);
        // The empty flag follows whichever title ends up stored: the reported one on a change, the
        // stored one otherwise.
        EXPECT_EQ(window->titleIsEmpty(), (c.changes ? c.reported : c.stored).empty());
        // Storing the expected title again is no change: it is the stored one.
        EXPECT_FALSE(window->setTitleIfChanged(c.changes ? c.reported : c.stored));
    }
    expectInvariants();
}

TEST_F(StateManager, WindowsJoinTheListsOnceTheirIdentifierIsKnownAndTheyWereSeenOnScreen)
{
    // A second space, where windows can be opened off screen.
    auto later = desktop().addSpace(1, {});
    // Seen on screen but without an identifier, so it is untracked.
    auto early = open({.title = "No number yet"}, /*withWindowId=*/false);
    // Has an identifier but is on a hidden space, so it has never been on screen.
    auto elsewhere = open({.title = "On another space", .space = later});
    EXPECT_FALSE(early->isTracked());
    EXPECT_FALSE(elsewhere->isTracked());
    EXPECT_FALSE(elsewhere->hasBeenOnscreen());
    expectInvariants();

    // Supplying the identifier is enough; the window joins the lists at once.
    manager->setWindowItemWindowId(early, number(early));
    EXPECT_TRUE(early->isTracked());
    EXPECT_TRUE(has(workspace->spaceGroupsList()->items(), early->tabGroupItem()));

    desktop().switchToSpace(later);
    // The space is now shown, but tracking starts only when some report for the window makes the
    // manager look again.
    manager->setWindowItemFrame(elsewhere, {50, 50, 640, 480}); // any report looks again
    EXPECT_TRUE(elsewhere->isTracked());
    desktop().switchToSpace(1);
    // Minimizing takes the window off screen. hasBeenOnscreen stays set, so it keeps its tracking.
    desktop().setMinimized(number(elsewhere), true);
    manager->setWindowItemMinimized(elsewhere, true);
    EXPECT_TRUE(elsewhere->isTracked()); // seen once is enough
    expectInvariants();
}

TEST_F(StateManager, AnAttributeUpdateAsksOnceWhetherItsWindowIsOnScreen)
{
    auto later = desktop().addSpace(1, {});
    auto elsewhere = open({.title = "On another space", .space = later}, /*withWindowId=*/false);
    auto other = open({.title = "Also elsewhere", .space = later});
    // Installed after the windows opened, so only the queries below are counted.
    auto server = std::make_shared<CountingWindowServer>(world.context().service<plat::ws::Interface>());
    world.context().setService<plat::ws::Interface>(server);

    // Off screen: every attribute would look again, the update looks once.
    {
        // While this object lives, reports about this window share a single on-screen query
        // instead of one per attribute.
        WFSProcessStateManager::AttributeUpdate update(*manager, elsewhere);
        manager->setWindowItemWindowId(elsewhere, number(elsewhere));
        manager->setWindowItemSubrole(elsewhere, plat::ax::NSAccessibilityDialogSubrole);
        manager->setWindowItemFrame(elsewhere, {50, 50, 640, 480});
        manager->setWindowItemMinimized(elsewhere, true);
        // This other window is outside the update and makes its own query.
        manager->setWindowItemFrame(other, {60, 60, 640, 480}); // another window looks for itself
    }
    // Two: one for the update's window and one for the other window's frame report.
    EXPECT_EQ(server->descriptions, 2);
    EXPECT_FALSE(elsewhere->hasBeenOnscreen());
    // Outside an update each report queries again, bringing the count to three.
    manager->setWindowItemMinimized(elsewhere, false); // after the update, each change looks again
    EXPECT_EQ(server->descriptions, 3);

    // Once on screen the window is seen, and the update asks no more.
    desktop().switchToSpace(later);
    {
        WFSProcessStateManager::AttributeUpdate update(*manager, elsewhere);
        manager->setWindowItemFrame(elsewhere, {70, 70, 640, 480});
        manager->setWindowItemMinimized(elsewhere, true);
    }
    // One more query for the whole update, which now finds the window on screen.
    EXPECT_EQ(server->descriptions, 4);
    EXPECT_TRUE(elsewhere->hasBeenOnscreen());
    // Its identifier was set earlier, so with the window seen, only the rules decide its tracking.
    EXPECT_TRUE(elsewhere->isTracked() == workspace->rulesManager()->shouldTrackWindow(*elsewhere));
    expectInvariants();
}

TEST_F(StateManager, TabGroupsKeepAnActiveWindowAndDissolveWithTheirLastOne)
{
    auto first = open({.title = "First"});
    auto group = first->tabGroupItem();
    auto second = open({.title = "Second"});
    auto third = open({.title = "Third"});
    auto fourth = open({.title = "Fourth"});
    // Each tab leaves the group it opened with before joining the first window's group, giving one
    // group of four windows in opening order.
    for (const auto& tab : {second, third, fourth}) {
        manager->removeWindowTabGroupItemOfWindowItem(tab);
        manager->addWindowItemToWindowTabGroupItem(tab, group);
    }
    // The second window becomes both the application's and the group's active window.
    manager->setWindowItemActive(second, true);
    EXPECT_EQ(group->activeWindowItem(), second);
    expectInvariants();

    // The application's active window is in the group: it stays the group's.
    manager->removeWindowItem(first);
    EXPECT_EQ(group->activeWindowItem(), second);
    // The group's active window goes: the group's last window takes over, not its first.
    manager->removeWindowItem(second);
    // Of the remaining third and fourth windows, the later one, fourth, becomes active.
    EXPECT_EQ(group->activeWindowItem(), fourth);
    EXPECT_TRUE(group->isTracked());
    expectInvariants();
    manager->removeWindowItem(fourth);
    // Third is now the group's only window.
    EXPECT_EQ(group->activeWindowItem(), third);
    manager->removeWindowItem(third);
    // Removing the last window closes the group and takes it out of the lists.
    EXPECT_FALSE(group->isOpen());
    EXPECT_FALSE(has(workspace->customGroupsList()->items(), group));
    expectInvariants();
}

TEST_F(StateManager, RulesAndExcludedTitlesUntrackTheWindowAndItsGroup)
{
    auto window = open({.title = "Top Secret Plans"});
    auto group = window->tabGroupItem();
    auto rules = workspace->rulesManager();

    // A rules change re-derives the application and every window.
    rules->addExcludeRuleForApplicationOfProcess(*process);
    // An exclude rule for the application untracks the application and its window.
    EXPECT_FALSE(process->isTracked());
    EXPECT_FALSE(window->isTracked());
    expectInvariants();
    // Giving the rule a title pattern narrows it to matching windows. The application is tracked
    // again, but "Top Secret Plans" still matches, although its case differs from the pattern.
    rules->setTitlePattern("secret", rules->rules().front());
    EXPECT_TRUE(process->isTracked());
    EXPECT_FALSE(window->isTracked());
    // The group leaves both lists. By the invariants, the application, tracked with no tracked
    // group, now shows in their place.
    EXPECT_FALSE(has(workspace->customGroupsList()->items(), group));
    EXPECT_FALSE(has(workspace->spaceGroupsList()->items(), group));
    expectInvariants();

    // A title change re-derives the window.
    manager->setWindowItemTitle(window, "Plans");
    EXPECT_TRUE(window->isTracked());
    EXPECT_TRUE(has(workspace->spaceGroupsList()->items(), group));
    // Matches the pattern again, so the window and its group drop out once more.
    manager->setWindowItemTitle(window, "Secret Plans");
    EXPECT_FALSE(window->isTracked());
    EXPECT_FALSE(has(workspace->customGroupsList()->items(), group));
    expectInvariants();
}

TEST_F(StateManager, BadgeChangesAreAnnouncedOncePerTrackedWindow)
{
    NotificationRecorder recorder(NotificationRecorder::Filter::WithoutGroupLists);
    // The same badge twice posts once; the repeat is no change.
    manager->setProcessItemBadge("3");
    manager->setProcessItemBadge("3");
    // With no tracked windows, only the application is announced.
    ASSERT_EQ(recorder.posted.size(), 1u); // no tracked windows: the application only
    EXPECT_EQ(recorder.posted[0].item, process);
    EXPECT_EQ(process->badge(), "3");

    auto first = open({.title = "One"});
    auto second = open({.title = "Two"});
    recorder.clear();
    manager->setProcessItemBadge("4");
    // Three status notifications. The first is not checked here; the next two name the two groups
    // in opening order.
    EXPECT_EQ(recorder.names(), (Names(3, WFSWorkspaceDidChangeItemStatusNotification)));
    EXPECT_EQ(recorder.posted[1].item, first->tabGroupItem());
    EXPECT_EQ(recorder.posted[2].item, second->tabGroupItem());
}

TEST_F(StateManager, SubroleFlagsAreNeverCleared)
{
    // An unknown subrole, so the window is not yet standard.
    auto window = open({.title = "Sheet", .subrole = "AXUnknown"});
    EXPECT_FALSE(window->isStandardWindow());
    // Becoming a standard window marks the tabs as needing an update.
    manager->setWindowItemSubrole(window, plat::ax::NSAccessibilityStandardWindowSubrole);
    EXPECT_TRUE(manager->needsUpdateTabs());
    // Later subroles add flags; none clears the standard flag set before.
    manager->setWindowItemSubrole(window, plat::ax::NSAccessibilityDialogSubrole);
    manager->setWindowItemSubrole(window, "AXFloatingWindow");
    EXPECT_TRUE(window->isStandardWindow());
    EXPECT_TRUE(window->isDialogWindow());
    expectInvariants();
}

TEST_F(StateManager, CreationMakesTheQueueTheObserverAndTheBrowserFlags)
{
    struct Case {
        std::string bundleIdentifier;
        bool chrome;
        bool safari;
    };
    // Bundle identifiers paired with the browser flags each should yield.
    for (const Case& c : {Case{"com.google.Chrome", true, false}, Case{"org.chromium.Chromium", true, false},
                          Case{"com.apple.Safari", false, true}, Case{"com.apple.SafariTechnologyPreview", false, true},
                          Case{"com.example.Other", false, false}}) {
        SCOPED_TRACE(c.bundleIdentifier);
        // Launched after the workspace started; runUntilIdle lets the launch be processed before
        // item() looks it up.
        auto launched = launch(c.bundleIdentifier, {.bundleIdentifier = c.bundleIdentifier});
        world.runUntilIdle();
        auto browser = item(launched);
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->isChromeProcess(), c.chrome);
        EXPECT_EQ(browser->isSafariProcess(), c.safari);
        // The created observer points back at its process and shares the process's state manager;
        // a queue exists and no windows are known yet.
        ASSERT_TRUE(browser->observer());
        EXPECT_EQ(browser->observer()->process(), browser);
        EXPECT_EQ(browser->observer()->stateManager(), browser->stateManager());
        EXPECT_TRUE(browser->operationQueue());
        EXPECT_TRUE(browser->windows().empty());
    }
}

} // namespace
} // namespace wftest

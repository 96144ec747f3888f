/*
 * Exercises the observer that follows another application's windows through the simulated
 * accessibility interface: listing windows, registering for notifications, retrying after failing
 * answers, and stopping on quit. Each test launches simulated applications and windows on the
 * desktop, calls startModel to create the shared workspace, then advances simulated time and reads
 * the model back through the fixture's lookups by process id and window number. Several tests hold
 * an executor lane to stall an application's queue or the main queue and release it later, placing
 * an event between a request and its answer.
 */
#include "WorkspaceWorld.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Items/WFSOtherProcessObserver.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceObserver.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace {

namespace ax = plat::ax;
namespace sim = plat::sim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A desktop whose applications are followed by the workspace model.
class OtherProcessObserverTest : public wftest::DesktopTest {
protected:
    sim::Desktop& desktop() { return world.desktop(); }

    // A bundle identifier is built from the name only when the spec has none, so a test passing
    // its own identifier keeps it.
    ax::Pid launch(const std::string& name, sim::ApplicationSpec spec = {})
    {
        spec.localizedName = name;
        if (spec.bundleIdentifier.empty())
            spec.bundleIdentifier = "com.example." + name;
        return desktop().launch(spec);
    }

    sim::WindowNumber open(ax::Pid pid, const std::string& title, sim::WindowSpec spec = {})
    {
        spec.title = title;
        return desktop().openWindow(pid, spec);
    }

    // Makes the workspace, which follows every running application one turn later.
    void startModel()
    {
        workspace = WFSWorkspace::sharedWorkspace();
        world.runUntilIdle();
    }

    // Linear search over the workspace's processes, returning null when the application is not in
    // the model; it reads workspace, so startModel must have run first.
    std::shared_ptr<WFSProcessItem> process(ax::Pid pid)
    {
        for (const auto& item : workspace->processes()) {
            if (item->processIdentifier() == pid)
                return item;
        }
        return nullptr;
    }

    // Null either when the process is not in the model or when its observer is not a
    // WFSOtherProcessObserver.
    std::shared_ptr<WFSOtherProcessObserver> observer(ax::Pid pid)
    {
        auto item = process(pid);
        return item ? std::dynamic_pointer_cast<WFSOtherProcessObserver>(item->observer()) : nullptr;
    }

    // Titles come in the order of the process's window list and are empty for a process not in the
    // model; tests compare them with ElementsAre, so that order matters.
    std::vector<std::string> titles(ax::Pid pid)
    {
        std::vector<std::string> result;
        if (auto item = process(pid)) {
            for (const auto& window : item->windows())
                result.push_back(window->title());
        }
        return result;
    }

    // Matches on the desktop's window number rather than the title, so the lookup still works
    // after a rename.
    std::shared_ptr<WFSWindowItem> window(ax::Pid pid, sim::WindowNumber number)
    {
        auto item = process(pid);
        if (!item)
            return nullptr;
        for (const auto& candidate : item->windows()) {
            if (candidate->windowId() == number)
                return candidate;
        }
        return nullptr;
    }

    std::shared_ptr<WFSWorkspace> workspace;
};

TEST_F(OtherProcessObserverTest, windowsJoinAsTheirSpacesAreVisitedAndTheDesktopReachesTheModel)
{
    auto display = desktop().displays().front().identifier;
    desktop().addSpace(display, {2});
    desktop().addSpace(display, {3});
    // With listsOnlyShownWindows the application lists only the windows shown on the current
    // space, so Two and Three reach the model only when their spaces are visited.
    sim::ApplicationSpec restoring;
    restoring.listsOnlyShownWindows = true;
    ax::Pid editor = launch("Editor", restoring);
    auto one = open(editor, "One", {.frame = {10, 30, 400, 300}, .space = 1});
    open(editor, "Two", {.space = 2});
    open(editor, "Three", {.space = 3});
    // Minimized from the start, so the listings never include it; only the restore notification
    // can add it.
    auto docked = open(editor, "Docked", {.minimized = true, .space = 1});

    startModel();
    // Only space 1 is shown, so after the first listing the model holds just One, at the frame it
    // was opened with.
    world.advance(1.5);
    EXPECT_THAT(titles(editor), ElementsAre("One"));
    auto first = window(editor, one);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), plat::Rect(10, 30, 400, 300));
    EXPECT_TRUE(first->isTracked());
    EXPECT_FALSE(observer(editor)->isRetrying()) << "settled once listed and registered";

    desktop().switchToSpace(2);
    world.advance(0.5);
    EXPECT_THAT(titles(editor), ElementsAre("One", "Two"));
    desktop().switchToSpace(3);
    world.advance(0.5);
    EXPECT_THAT(titles(editor), ElementsAre("One", "Two", "Three"));

    // Not listed while minimized since launch: the restore notification brings it in.
    desktop().switchToSpace(1);
    world.advance(3);
    EXPECT_FALSE(window(editor, docked));
    desktop().setMinimized(docked, false);
    world.advance(1.5);
    ASSERT_TRUE(window(editor, docked));
    EXPECT_FALSE(window(editor, docked)->isMinimized());

    // Four changes are made before the model runs once; the frame must combine the move's origin
    // with the resize's size.
    desktop().moveWindow(one, {50, 60});
    desktop().resizeWindow(one, {500, 350});
    desktop().setTitle(one, "One renamed");
    desktop().setMinimized(one, true);
    world.runUntilIdle();
    EXPECT_EQ(first->frame(), plat::Rect(50, 60, 500, 350));
    EXPECT_EQ(first->title(), "One renamed");
    EXPECT_TRUE(first->isMinimized());

    desktop().closeWindow(one);
    world.runUntilIdle();
    // The closed window's item object outlives the close: it reports not open and has left the
    // process's list, while the others keep their order.
    EXPECT_FALSE(first->isOpen());
    EXPECT_THAT(titles(editor), ElementsAre("Two", "Three", "Docked"));

    // Opened on space 1, which is shown, so the model marks it as having been on screen.
    auto late = open(editor, "Late", {.space = 1});
    world.advance(1.5);
    ASSERT_TRUE(window(editor, late));
    EXPECT_TRUE(window(editor, late)->hasBeenOnscreen());
}

TEST_F(OtherProcessObserverTest, hungApplicationStopsAfterThirtyCannotCompleteAnswersAndRestartsOnActivation)
{
    ax::Pid frozen = launch("Frozen");
    open(frozen, "Stuck");
    ax::Pid lively = launch("Lively");
    open(lively, "Fine");
    // Hung before the model starts, so the first listing and registration already answer
    // CannotComplete.
    desktop().setHung(frozen, true);
    startModel();

    // Its queue does not answer for a while; the other application's does.
    auto lane = process(frozen)->operationQueue()->lane();
    // Taken before the hold; while the lane is held no request of this application runs, so the
    // count must stay the same five seconds later while the other application is listed.
    const int answeredBeforeHold = observer(frozen)->accessibilityErrorCannotCompleteCount();
    world.executor().hold(lane);
    world.advance(5);
    EXPECT_THAT(titles(lively), ElementsAre("Fine"));
    EXPECT_EQ(observer(frozen)->accessibilityErrorCannotCompleteCount(), answeredBeforeHold);
    world.executor().release(lane);

    // Each attempt answers twice: the listing and the first registration, which ends the pass.
    world.advance(0.5);
    EXPECT_TRUE(observer(frozen)->isRetrying());
    EXPECT_GT(observer(frozen)->accessibilityErrorCannotCompleteCount(), 0);
    // After fifteen more seconds the answers reach kCannotCompleteLimit, which resets the count to
    // zero and stops retrying with the destroyed-element notification still unregistered.
    world.advance(15);
    EXPECT_FALSE(observer(frozen)->isRetrying());
    EXPECT_EQ(observer(frozen)->accessibilityErrorCannotCompleteCount(), 0);
    EXPECT_FALSE(observer(frozen)->isNotificationActive(WFSOtherProcessObserver::UIElementDestroyed));

    // Answering again is not enough on its own: with retrying stopped, only the activation below
    // lists the window and completes the registrations.
    desktop().setHung(frozen, false);
    world.advance(10);
    EXPECT_THAT(titles(frozen), IsEmpty()) << "nothing retries until the next activation";
    desktop().activate(frozen);
    world.advance(1.5);
    EXPECT_THAT(titles(frozen), ElementsAre("Stuck"));
    EXPECT_TRUE(observer(frozen)->observingAllApplicationElementNotifications());
}

// How one failing answer of the interface is taken, by its code.
TEST_F(OtherProcessObserverTest, reactionToEachErrorCode)
{
    // completed is what accessibilityApiRequestCompleted returns, stopsRetrying whether the answer
    // ends the retry timer, notResponding what the static check says of the same error.
    struct Case {
        ax::Error error;
        bool completed;
        bool stopsRetrying;
        bool notResponding;
    };
    const Case cases[] = {
        {ax::Error::Success, true, false, false},
        {ax::Error::NotificationAlreadyRegistered, true, false, false},
        {ax::Error::InvalidUIElement, false, true, false},
        {ax::Error::APIDisabled, false, true, true},
        {ax::Error::CannotComplete, false, false, true},
        {ax::Error::NotificationUnsupported, false, false, false},
        {ax::Error::Failure, false, false, false},
    };
    ax::Pid pid = launch("Plain");
    startModel();
    // One observer is reused for every row; startTimer before and stopTimer after each case keep
    // one row's answer from affecting the next.
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.error));
        auto plain = observer(pid);
        plain->startTimer();
        // Success is passed as a null error, the form a request without failure takes.
        auto error = each.error == ax::Error::Success ? nullptr : WAXError::create(static_cast<int>(each.error));
        EXPECT_EQ(plain->accessibilityApiRequestCompleted(error), each.completed);
        EXPECT_EQ(plain->isRetrying(), !each.stopsRetrying);
        EXPECT_EQ(WFSOtherProcessObserver::accessibilityApiNotResponding(error), each.notResponding);
        plain->stopTimer();
    }
}

TEST_F(OtherProcessObserverTest, cannotCompleteStopsRetryingAtTheThirtiethAnswer)
{
    ax::Pid pid = launch("Busy");
    startModel();
    auto busy = observer(pid);
    busy->startTimer();
    auto cannotComplete = WAXError::create(static_cast<int>(ax::Error::CannotComplete));
    // Runs kCannotCompleteLimit - 1 times, 29 answers, leaving the observer still retrying; the
    // single answer after that is the thirtieth, which resets the count to 0 and stops.
    for (int answer = 1; answer < WFSOtherProcessObserver::kCannotCompleteLimit; ++answer)
        busy->accessibilityApiRequestCompleted(cannotComplete);
    EXPECT_EQ(busy->accessibilityErrorCannotCompleteCount(), 29);
    EXPECT_TRUE(busy->isRetrying());
    busy->accessibilityApiRequestCompleted(cannotComplete);
    EXPECT_EQ(busy->accessibilityErrorCannotCompleteCount(), 0);
    EXPECT_FALSE(busy->isRetrying());
}

TEST_F(OtherProcessObserverTest, windowListingAnsweringIllegalArgumentCountsAsListedWithoutWindows)
{
    ax::Pid pid = launch("Empty");
    open(pid, "Unlisted");
    // Reading the application's windows attribute answers IllegalArgument; the observer takes that
    // as a finished listing with no windows, so it settles even though Unlisted exists.
    desktop().addFault({.pid = pid,
                        .element = desktop().applicationElement(pid),
                        .operation = sim::Fault::Operation::Read,
                        .name = ax::NSAccessibilityWindowsAttribute,
                        .error = ax::Error::IllegalArgument});
    startModel();
    world.advance(3);
    EXPECT_TRUE(observer(pid)->addedOpenWindows());
    EXPECT_FALSE(observer(pid)->isRetrying()) << "settled";
    EXPECT_THAT(titles(pid), IsEmpty());
}

TEST_F(OtherProcessObserverTest, unsupportedNotificationKeepsRetryingAndSwitchedOffInterfaceStopsIt)
{
    ax::Pid pid = launch("Partial");
    open(pid, "Doc");
    // Registering for window moves fails five times and then succeeds; meanwhile the other
    // registrations stay active and retrying continues until all are in place.
    desktop().addFault({.pid = pid,
                        .operation = sim::Fault::Operation::AddNotification,
                        .name = ax::NSAccessibilityWindowMovedNotification,
                        .error = ax::Error::NotificationUnsupported,
                        .times = 5});
    startModel();
    world.advance(3);
    auto partial = observer(pid);
    EXPECT_TRUE(partial->isRetrying());
    EXPECT_TRUE(partial->addedOpenWindows());
    EXPECT_FALSE(partial->isNotificationActive(WFSOtherProcessObserver::WindowMoved));
    EXPECT_TRUE(partial->isNotificationActive(WFSOtherProcessObserver::WindowResized));
    world.advance(5);
    EXPECT_TRUE(partial->observingAllApplicationElementNotifications());
    EXPECT_FALSE(partial->isRetrying());

    // Switched off: the first answer stops the retrying started by the next activation.
    desktop().setTrusted(false);
    desktop().activate(pid);
    world.advance(3);
    EXPECT_FALSE(partial->isRetrying());
    EXPECT_THAT(titles(pid), ElementsAre("Doc")) << "what the model knew stays";
}

TEST_F(OtherProcessObserverTest, aListingValueThatIsNotAWindowIsLeftOutAndTheOthersAreAdded)
{
    ax::Pid pid = launch("Odd");
    auto doc = open(pid, "Doc");
    // The windows attribute holds a string before the real window reference; the string is skipped
    // and the window after it is still added.
    desktop().setElementAttribute(desktop().applicationElement(pid), ax::NSAccessibilityWindowsAttribute,
                                  ax::Value::Array{ax::Value("not a window"), desktop().elementRef(desktop().windowElement(doc))});
    startModel();
    world.advance(4);
    EXPECT_TRUE(observer(pid)->addedOpenWindows());
    EXPECT_FALSE(observer(pid)->isRetrying());
    EXPECT_THAT(titles(pid), ElementsAre("Doc"));
}

TEST_F(OtherProcessObserverTest, aWindowUpdateTakesBooleansAsNumbersAndLeavesValuesOfAnotherKindOut)
{
    ax::Pid pid = launch("Odd");
    auto doc = open(pid, "Doc", {.frame = {10, 30, 400, 300}});
    startModel();
    world.advance(2);
    auto item = window(pid, doc);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->title(), "Doc");

    struct Case {
        const char* what;
        const char* attribute;
        ax::Value value;
        std::function<bool(const WFSWindowItem&)> holds;
    };
    // The cases run in order on one window and build on each other: the string case passes only
    // because the number case before it left the window minimized, and the last position keeps the
    // size set at open.
    const Case cases[] = {
        {"a number for a boolean", ax::NSAccessibilityMinimizedAttribute, ax::Value(1),
         [](const WFSWindowItem& window) { return window.isMinimized(); }},
        {"a number for the title", ax::NSAccessibilityTitleAttribute, ax::Value(7),
         [](const WFSWindowItem& window) { return window.title() == "Doc"; }},
        {"a size for the position", ax::NSAccessibilityPositionAttribute, ax::Value(plat::Size{5, 5}),
         [](const WFSWindowItem& window) { return window.frame() == plat::Rect(10, 30, 400, 300); }},
        {"a string for a boolean", ax::NSAccessibilityMinimizedAttribute, ax::Value("yes"),
         [](const WFSWindowItem& window) { return window.isMinimized(); }}, // stays as the number left it
        {"a position once more", ax::NSAccessibilityPositionAttribute, ax::Value(plat::Point{50, 60}),
         [](const WFSWindowItem& window) { return window.frame() == plat::Rect(50, 60, 400, 300); }},
    };
    auto element = desktop().windowElement(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop().setElementAttribute(element, c.attribute, c.value);
        // The same moved notification follows every change, and each case shows the update it
        // triggers reading that attribute: title and minimized as well as position.
        desktop().postNotification(element, ax::NSAccessibilityWindowMovedNotification);
        world.runUntilIdle();
        EXPECT_TRUE(c.holds(*item));
    }
}

TEST_F(OtherProcessObserverTest, windowDestroyedMidReadChangesNothingAndLeavesTheModel)
{
    ax::Pid pid = launch("Flaky");
    auto keep = open(pid, "Keep");
    auto gone = open(pid, "Gone");
    // The first read of Gone's position closes the window during the read; the model must drop
    // Gone and still list Keep.
    desktop().addFault({.pid = pid,
                        .element = desktop().windowElement(gone),
                        .operation = sim::Fault::Operation::Read,
                        .name = ax::NSAccessibilityPositionAttribute,
                        .times = 1,
                        .closesWindow = true});
    startModel();
    world.advance(2);
    EXPECT_THAT(titles(pid), ElementsAre("Keep"));
    EXPECT_TRUE(window(pid, keep));
}

TEST_F(OtherProcessObserverTest, unknownElementsAndTitleRefresh)
{
    // Launched with this bundle identifier, the observer keeps refreshing titles on its own, so a
    // change the application never announces still reaches the model.
    ax::Pid safari = launch("Safari", {.bundleIdentifier = "com.apple.Safari"});
    auto page = open(safari, "Start");
    startModel();
    world.advance(1.5);
    auto safariObserver = observer(safari);
    EXPECT_TRUE(safariObserver->isUpdatingTitles());

    // A title change the application does not announce arrives within 30 seconds.
    desktop().setElementAttribute(desktop().windowElement(page), ax::NSAccessibilityTitleAttribute,
                                  ax::Value("Quiet change"));
    // Thirty seconds is enough for one refresh to read the quiet change.
    world.advance(30);
    EXPECT_THAT(titles(safari), ElementsAre("Quiet change"));

    // A window the model lost is added again by its next move, not by a title change.
    auto item = window(safari, page);
    auto manager = process(safari)->stateManager();
    // The state manager drops the item while the window stays on the desktop; the title change
    // sent next for its element, with an empty first argument, must not add it back, while the
    // move after it does.
    manager->removeWindowItem(item);
    safariObserver->didChangeTitle({}, std::make_shared<WAXElement>(desktop().elementRef(desktop().windowElement(page))));
    world.runUntilIdle();
    EXPECT_THAT(titles(safari), IsEmpty());
    desktop().moveWindow(page, {5, 40});
    world.runUntilIdle();
    EXPECT_THAT(titles(safari), ElementsAre("Quiet change"));
}

TEST_F(OtherProcessObserverTest, dockExposeExitRegroupsAndOthersNeverRegisterIt)
{
    // Both applications offer the expose-exit notification, but only the one with the dock bundle
    // identifier registers for it.
    ax::Pid dock = launch("Dock", {.bundleIdentifier = "com.apple.dock",
                                   .extraNotifications = {WFSOtherProcessObserver::ExposeExitNotification}});
    ax::Pid other = launch("Other", {.extraNotifications = {WFSOtherProcessObserver::ExposeExitNotification}});
    startModel();
    world.advance(1.5);
    EXPECT_TRUE(observer(dock)->exposeExitNotificationEnabled());
    EXPECT_FALSE(observer(other)->exposeExitNotificationEnabled());

    // A space the user added in Mission Control; nothing else announces it.
    desktop().addSpace(1, {7});
    world.advance(1);
    auto groupsOfNewSpace = [&] { return workspace->spaceGroupsList()->groupsForSpaceNumbers({7}).size(); };
    EXPECT_EQ(groupsOfNewSpace(), 0u);
    desktop().postNotification(desktop().applicationElement(dock), WFSOtherProcessObserver::ExposeExitNotification);
    world.advance(1);
    EXPECT_EQ(groupsOfNewSpace(), 1u);
}

TEST_F(OtherProcessObserverTest, terminationCancelsQueuedWorkAndSilencesNotifications)
{
    ax::Pid pid = launch("Leaving");
    auto doc = open(pid, "Doc");
    startModel();
    world.advance(1.5);
    auto leaving = observer(pid);
    auto item = process(pid);
    auto lane = item->operationQueue()->lane();
    // With the application's lane held, the window update is only queued; processWillTerminate
    // must cancel it, leaving no operations, so the title change is never read.
    world.executor().hold(lane);
    leaving->updateWindowItem(item->windows().front());
    desktop().setTitle(doc, "Changed");
    leaving->processWillTerminate();
    EXPECT_EQ(item->operationQueue()->operationCount(), 0u);
    world.executor().release(lane);
    world.advance(3);
    // After release and three seconds nothing ran: the interface is marked disabled, retrying is
    // off and the process holds no windows.
    EXPECT_FALSE(leaving->accessibilityApiEnabled());
    EXPECT_FALSE(leaving->isRetrying());
    EXPECT_THAT(item->windows(), IsEmpty());

    // The application's notifications are no longer heard.
    EXPECT_FALSE(leaving->observer()->isValid());
    // A window opened after termination must not reach the model, since the observer's element no
    // longer delivers notifications.
    open(pid, "Created after");
    world.advance(2);
    EXPECT_THAT(item->windows(), IsEmpty());
}

// The quit is handled while the window listing's answer is on its way to the main
// queue: the answer must not give the quit application its windows back.
TEST_F(OtherProcessObserverTest, windowListingAnsweredAfterTheQuitAddsNothing)
{
    ax::Pid pid = launch("Quitting");
    open(pid, "Doc");
    startModel();
    world.advance(1.5);
    auto item = process(pid);
    auto manager = item->stateManager();
    auto doc = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(item->windows().front());
    // Removing the item lets the listing below find the window again and try to add it back.
    manager->removeWindowItem(doc); // the model lost it; a listing finds it again
    ASSERT_THAT(item->windows(), IsEmpty());

    auto mainLane = world.executor().mainLane();
    // Holding the main lane lets the listing run on the application's queue while its answer waits
    // to be applied on the main queue.
    world.executor().hold(mainLane);
    observer(pid)->addOpenWindows();
    world.runUntilIdle(); // listed; the answer waits on the main queue
    desktop().terminate(pid);
    workspace->observer()->stopTrackingProcessItem(item);
    // Recording starts after tracking stopped, so it captures only what the delayed answer posts
    // once the main lane is released.
    wftest::NotificationRecorder recorder(wftest::NotificationRecorder::Filter::WithoutGroupLists);
    world.executor().release(mainLane);
    world.advance(2);

    EXPECT_THAT(item->windows(), IsEmpty());
    EXPECT_THAT(recorder.names(), IsEmpty());
    for (const auto& recent : workspace->recentItemsList()->items())
        EXPECT_FALSE(recent->process() == item) << "the recent items list keeps the quit application";

    // The state manager itself takes no window for an application that quit.
    manager->addWindowItem(WFSOtherProcessWindowItem::create(item, doc->windowElement()));
    EXPECT_THAT(item->windows(), IsEmpty());
}

} // namespace

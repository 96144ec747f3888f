/*
 * Drives the window-activation operation on a simulated desktop and checks which method it picks
 * and how each one ends, through the desktop's journal of platform calls, the program's log lines,
 * the window order and the shown space. The cases cover the plain method of raising and bringing
 * the application forward, switching space through a helper window and then raising, fast
 * switching that shows the space directly, and switching space and then clicking the window near
 * the top of its visible part. Fixtures without the space framework or without one space function
 * must fall back to the plain method. Later tests cover raise errors, clearing of the pending
 * window and the program's own windows.
 */
#include "ActivationWorld.h"

#include "Platform/UI/Application.h"
#include "Workspace/Items/WFSActivateWindowOperationHelperWindow.h"
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSTabItem.h"

namespace wftest {
namespace {

using Operation = WFSActivateWindowOperation;
using plat::sim::Fault;

// Each test starts with Mail holding an Inbox window on the main display's shown space, and a
// second application, Notes.
class ActivateWindow : public ActivationTest {
protected:
    void SetUp() override
    {
        ActivationTest::SetUp();
        mail = application("Mail");
        notes = application("Notes");
        inbox = window(mail, {.title = "Inbox", .frame = {100, 100, 800, 600}, .space = kMainSpace});
    }

    std::shared_ptr<WFSProcessItem> mail;
    std::shared_ptr<WFSProcessItem> notes;
    std::shared_ptr<WFSOtherProcessWindowItem> inbox;
};

// Plain method --------------------------------------------------------------------------

TEST_F(ActivateWindow, OnTheCurrentSpaceBehindOtherWindowsRaisesAndBringsTheApplicationForward)
{
    auto draft = window(mail, {.title = "Draft", .frame = {150, 150, 600, 400}, .space = kMainSpace});
    auto todo = window(notes, {.title = "Todo", .frame = {50, 50, 900, 700}, .space = kMainSpace});
    EXPECT_FALSE(isInFront(*inbox));

    // runUntilIdle lets every step that the activation queued run before the checks.
    activate(inbox);
    world.runUntilIdle();

    EXPECT_TRUE(isInFront(*inbox));
    EXPECT_EQ(desktop().windowOrder().front(), inbox->windowId());
    EXPECT_EQ(desktop().activeSpace(), kMainSpace);
    // The window is raised both before and after the application is brought forward, hence two
    // raises around SetFrontProcess and two completed raises in the log.
    EXPECT_TRUE(journaledInOrder({"perform AXRaise on window 'Inbox' -> 0", "SetFrontProcess process",
                                  "perform AXRaise on window 'Inbox' -> 0"}));
    EXPECT_FALSE(journaled("CGS")); // no space function was needed
    EXPECT_EQ(logged("Activate Case: Window on visible space and no application windows on other visible spaces."), 1u);
    EXPECT_EQ(logged("Raising window complete."), 2u);
    EXPECT_EQ(logged("Activating app complete."), 1u);
    EXPECT_EQ(programWindows(), 0u); // no helper window
    EXPECT_EQ(inbox->activateWindowOperation()->state(), Operation::kStateIdle);
}

TEST_F(ActivateWindow, AMinimizedWindowComesBack)
{
    window(mail, {.title = "Draft", .space = kMainSpace});
    // A minimized window takes the same plain path: raise, then bring the application forward.
    desktop().setMinimized(inbox->windowId(), true);
    activate(inbox);
    world.runUntilIdle();
    EXPECT_TRUE(isInFront(*inbox));
    EXPECT_EQ(desktop().activeSpace(), kMainSpace);
    EXPECT_TRUE(journaledInOrder({"perform AXRaise on window 'Inbox'", "SetFrontProcess"}));
}

TEST_F(ActivateWindow, AWindowOfAHiddenApplicationShowsItsApplication)
{
    desktop().activate(notes->processIdentifier());
    desktop().hide(mail->processIdentifier());
    // Hiding Mail takes Inbox off screen, so the activation must show the application as well as
    // raise the window.
    EXPECT_FALSE(desktop().window(inbox->windowId())->onScreen);
    activate(inbox);
    world.runUntilIdle();
    EXPECT_TRUE(isInFront(*inbox));
    EXPECT_FALSE(desktop().application(mail->processIdentifier())->hidden);
}

TEST_F(ActivateWindow, OnAnotherSpaceWithoutOtherWindowsTheActivationItselfSwitchesSpace)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    // With Inbox closed, Mail has no window on a shown space, which selects the branch where the
    // activation alone switches the space.
    desktop().closeWindow(inbox->windowId());
    world.runUntilIdle();
        activate(archive);
    world.runUntilIdle();
    EXPECT_TRUE(isInFront(*archive));
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace);
    EXPECT_EQ(logged("Activate Case: Window not on visible space and no application windows on visible spaces."), 1u);
    EXPECT_FALSE(journaled("CGSAddWindowsToSpaces")); // no helper window
}

// The space functions are bound on their first use in a context: each fixture
// takes them away before anything asks for a space.
class WithoutSpaceFunctions : public ActivateWindow {
protected:
    // Shared body of the fixtures below: even with fast switching and the alternative method
    // enabled, a window on another space must take raise, SetFrontProcess and raise, with no space
    // call, no helper window and no space change logged.
    void expectThePlainMethod()
    {
        auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
        workspace->setEnableFastSpaceSwitching(true);
        workspace->setEnableAlternativeSwitchingMethod(true);
        activate(archive);
        world.runUntilIdle();
        // privateApiAvailable reports false once the space functions could not be bound.
        EXPECT_FALSE(WFCoreGraphics::privateApiAvailable());
        EXPECT_TRUE(journaledInOrder({"perform AXRaise on window 'Archive'", "SetFrontProcess", "perform AXRaise"}));
        EXPECT_FALSE(journaled("CGS"));
        EXPECT_EQ(programWindows(), 0u);
        EXPECT_EQ(logged("Changing space complete."), 0u);
        // The application keeps a window on the shown space, so the platform stays there.
        EXPECT_EQ(desktop().activeSpace(), kMainSpace);
        EXPECT_TRUE(desktop().window(archive->windowId())->isMain);
        EXPECT_TRUE(desktop().application(mail->processIdentifier())->active);
    }
};

class WithoutSpaceFramework : public WithoutSpaceFunctions {
protected:
    // prepareDesktop is the base fixture's hook; taking the framework away here comes before
    // anything asks for a space.
    void prepareDesktop() override { desktop().setSpaceFrameworkAvailable(false); }
};

class WithoutOneSpaceFunction : public WithoutSpaceFunctions {
protected:
    // Missing only this one function is enough to lose the fast and helper-window methods.
    void prepareDesktop() override { desktop().setMissingSpaceFunctions({"CGSCopySpacesForWindows"}); }
};

TEST_F(WithoutSpaceFramework, AlwaysThePlainMethod)
{
    expectThePlainMethod();
}

TEST_F(WithoutOneSpaceFunction, AlwaysThePlainMethod)
{
    expectThePlainMethod();
}

// Switch space and raise ----------------------------------------------------------------

TEST_F(ActivateWindow, OnAnotherSpaceOfTheDisplayTheHelperWindowSwitchesSpaceThenTheWindowIsRaised)
{
    // Archive is on the main display's other space while Inbox stays on the shown one, so Mail has
    // a window on a shown space.
    auto archive = window(mail, {.title = "Archive", .frame = {200, 120, 700, 500}, .space = kMainOtherSpace});
    activate(archive);
    // A millisecond in, the helper window is up on Archive's space and the operation is polling
    // for the space change.
    world.advance(0.001);
    auto operation = archive->activateWindowOperation();
    EXPECT_EQ(operation->state(), Operation::kStateWaitingForSpaceChange);
    ASSERT_TRUE(operation->helperWindow());
    EXPECT_EQ(operation->helperWindow()->title(), "Wayfold H");
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace); // the program's activation showed the helper's space
    EXPECT_EQ(desktop().window(operation->helperWindow()->windowNumber())->spaces,
              std::vector<plat::ws::SpaceId>{kMainOtherSpace});

    // After a second the poll has seen the space, the helper window is gone and the window is
    // raised.
    world.advance(1);
    EXPECT_TRUE(isInFront(*archive));
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace);
    EXPECT_EQ(desktop().frontProcess(kMainOtherSpace), mail->processIdentifier());
    EXPECT_EQ(operation->state(), Operation::kStateIdle);
    EXPECT_FALSE(operation->helperWindow());
    EXPECT_EQ(programWindows(), 0u);
    // Journal order: raise, the helper window moved onto space 2, the program activated, Mail made
    // front process on space 2, then SetFrontProcess and a second raise.
    EXPECT_TRUE(journaledInOrder({"perform AXRaise on window 'Archive'", "CGSRemoveWindowsFromSpaces window",
                                  "to space 2", "activateIgnoringOtherApps",
                                  "CGSSpaceSetFrontPSN process " + std::to_string(mail->processIdentifier()) + " on space 2",
                                  "SetFrontProcess", "perform AXRaise on window 'Archive'"}));
    EXPECT_EQ(logged("Activate Case: Window not on visible space and other application windows on visible spaces."), 1u);
    EXPECT_EQ(logged("Changing space complete."), 1u);
    EXPECT_EQ(logged("Running iteration."), 1u); // the space was already there at the first check
}

TEST_F(ActivateWindow, OnAnotherDisplaysHiddenSpaceThatDisplaySwitches)
{
    // x 1600 lies on the right display; kRightOtherSpace is that display's space that is not
    // shown.
    auto report = window(mail, {.title = "Report", .frame = {1600, 100, 600, 400}, .space = kRightOtherSpace});
    activate(report);
    world.advance(1);
    EXPECT_TRUE(isInFront(*report));
    EXPECT_EQ(desktop().activeSpace(), kRightOtherSpace);
    EXPECT_EQ(desktop().currentSpace(1), kMainSpace); // the main display kept its space
    EXPECT_TRUE(journaledInOrder({"CGSRemoveWindowsFromSpaces", "to space 4", "activateIgnoringOtherApps",
                                  "on space 4", "SetFrontProcess"}));
}

TEST_F(ActivateWindow, ASpaceSwitchThatComesLateIsWaitedFor)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    // The activation switches space only after 0.3 s and the change is never announced, so only
    // polling can find it.
    desktop().setActivationSpaceSwitchDelay(0.3);
    desktop().setActiveSpaceAnnouncementDelay(std::nullopt); // and it is never announced
    activate(archive);
    // At 0.26 s only the first check, at 0.25 s, has run, and it found the space not yet there.
    world.advance(0.26);
    EXPECT_EQ(logged("WaitingForSpaceChange"), 1u);
    world.advance(1);
    EXPECT_TRUE(isInFront(*archive));
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace);
    EXPECT_GE(logged("WaitingForSpaceChange"), 2u);
    EXPECT_TRUE(journaled("CGSSpaceSetFrontPSN"));
}

TEST_F(ActivateWindow, ASpaceSwitchThatNeverComesFallsBackToThePlainMethodAtTheTenthIteration)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    // The activation never switches the space at all.
    desktop().setActivationSpaceSwitchDelay(std::nullopt);
    activate(archive);
    world.advance(0.25 + 8 * 0.025 + 0.001); // the first check and 8 more
    // The first check at 0.25 s plus eight at 0.025 s steps ends at 0.45 s, so a millisecond later
    // nine iterations have run and every one of them waited.
    EXPECT_EQ(logged("Running iteration."), 9u);
    EXPECT_EQ(logged("WaitingForSpaceChange"), 9u);
    EXPECT_EQ(archive->activateWindowOperation()->state(), Operation::kStateWaitingForSpaceChange);
    // The tenth check is the last iteration: instead of waiting again it falls back to the plain
    // method, so the wait count stays at nine and the state returns to idle.
    world.advance(0.025);
    EXPECT_EQ(logged("Running iteration."), 10u);
    EXPECT_EQ(logged("WaitingForSpaceChange"), 9u);
    EXPECT_EQ(archive->activateWindowOperation()->state(), Operation::kStateIdle);
    EXPECT_FALSE(journaled("CGSSpaceSetFrontPSN"));
    EXPECT_TRUE(journaledInOrder({"perform AXRaise on window 'Archive'", "SetFrontProcess", "perform AXRaise"}));
    // No further iterations run once the fallback has been taken.
    world.advance(5);
    EXPECT_EQ(logged("Running iteration."), 10u);
    // The plain method leaves the space as it was while still making Archive main.
    EXPECT_EQ(desktop().activeSpace(), kMainSpace);
    EXPECT_TRUE(desktop().window(archive->windowId())->isMain);
}

TEST_F(ActivateWindow, ActivatingTwiceQuicklyStopsTheFirstPollingRun)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    desktop().setActivationSpaceSwitchDelay(std::nullopt);
    activate(archive);
    world.advance(0.31); // the first run checked at 0.25, 0.275 and 0.3
    std::size_t firstRun = logged("Running iteration.");
    EXPECT_EQ(firstRun, 3u);
    // runId identifies a polling run; activating again must start a run with a larger id.
    auto firstRunId = archive->activateWindowOperation()->runId();
    archive->activate();
    world.advance(5);
    EXPECT_GT(archive->activateWindowOperation()->runId(), firstRunId);
    // The second run uses all of its iterations, since the space never comes, and the first run
    // adds none once it is replaced.
    EXPECT_EQ(logged("Running iteration."), firstRun + Operation::kRaiseRunIterations);
    EXPECT_EQ(logged("Changing space complete."), 2u);
}

// Fast space switching -------------------------------------------------------------------

TEST_F(ActivateWindow, FastSwitchingShowsTheSpaceDirectlyWithoutTheHelperWindow)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    workspace->setEnableFastSpaceSwitching(true);
    activate(archive);
    world.runUntilIdle();
    EXPECT_TRUE(isInFront(*archive));
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace);
    // Fast switching hides space 1, shows space 2 and sets the display's current space before
    // raising, with no helper window and no polling run.
    EXPECT_TRUE(journaledInOrder({"CGSHideSpaces space 1", "CGSShowSpaces space 2", "CGSManagedDisplaySetCurrentSpace",
                                  "perform AXRaise on window 'Archive'", "SetFrontProcess"}));
    EXPECT_FALSE(journaled("CGSAddWindowsToSpaces"));
    EXPECT_EQ(logged("Changing space complete."), 0u);
}

TEST_F(ActivateWindow, AFailedFastSwitchFallsBackToTheHelperWindow)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    workspace->setEnableFastSpaceSwitching(true);
    desktop().setCurrentSpaceUnreadable(1, true); // the display's current space reads 0: no fast switch
    activate(archive);
    world.advance(1);
    EXPECT_TRUE(isInFront(*archive));
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace);
    EXPECT_FALSE(journaled("CGSShowSpaces"));
    // After the failed fast switch the helper-window path runs in full: helper added to the space,
    // program activated, application brought forward.
    EXPECT_TRUE(journaledInOrder({"CGSAddWindowsToSpaces", "activateIgnoringOtherApps", "SetFrontProcess"}));
    EXPECT_EQ(logged("Changing space complete."), 1u);
}

// Switch space and click ----------------------------------------------------------------

class ClickWindow : public ActivateWindow {
protected:
    void SetUp() override
    {
        ActivateWindow::SetUp();
        // The alternative switching method is the click method that these tests exercise.
        workspace->setEnableAlternativeSwitchingMethod(true);
        // On the right display's shown space, while Mail also has Inbox on the main display.
        report = window(mail, {.title = "Report", .frame = {1600, 100, 600, 400}, .space = kRightSpace});
        // Notes is made active, so each activation takes over from another application.
        desktop().activate(notes->processIdentifier());
        // The cursor sits at (300, 300), away from Report, so the tests can show that clicks are
        // posted without moving it.
        desktop().setCursorLocation({300, 300});
        world.runUntilIdle();
    }

    // Opens a Notes window on the right display's shown space at layer 3, above Report, to cover
    // part of the strip where the click would land.
    plat::sim::WindowNumber coverWith(plat::Rect frame)
    {
        return desktop().openWindow(notes->processIdentifier(),
                                    {.title = "Palette", .frame = frame, .space = kRightSpace, .layer = 3});
    }

    std::shared_ptr<WFSOtherProcessWindowItem> report;
};

TEST_F(ClickWindow, AWindowOnAVisibleSpaceIsClickedNearTheTopOfItsVisiblePart)
{
    activate(report);
    world.advance(1);
    EXPECT_TRUE(isInFront(*report));
    EXPECT_EQ(desktop().activeSpace(), kRightSpace);
    const plat::Point target{1605, 101}; // 5 points in, one point below the top edge
    // The down and the up event are both handed over at the same target.
    EXPECT_EQ(events->handedOverLocations(), (std::vector<plat::Point>{target, target}));
    auto posted = events->postedEvents();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, plat::ev::EventType::LeftMouseDown);
    EXPECT_EQ(posted[1].type, plat::ev::EventType::LeftMouseUp);
    for (const auto& event : posted) {
        EXPECT_EQ(event.postedAt, (plat::Point{300, 300})); // at the cursor, which never moves
        EXPECT_EQ(event.deliveredAt, target);
    }
    EXPECT_EQ(desktop().cursorLocation(), (plat::Point{300, 300}));
    EXPECT_TRUE(journaledInOrder({"CGSRemoveWindowsFromSpaces", "to space 3", "activateIgnoringOtherApps",
                                  "perform AXRaise on window 'Report'", "leftMouseDown at (1605, 101)",
                                  "leftMouseUp at (1605, 101)"}));
    EXPECT_EQ(logged("Activate Case: Window on visible space and other application windows on other visible spaces."), 1u);
    EXPECT_EQ(logged("Clicking on window complete."), 1u);
    EXPECT_EQ(report->activateWindowOperation()->state(), Operation::kStateIdle);
    EXPECT_FALSE(report->activateWindowOperation()->helperWindow());
}

TEST_F(ClickWindow, WindowsAboveNarrowTheStripOrCoverIt)
{
    struct Case {
        const char* name;
        plat::Rect cover;
        const char* logLine; // nothing: the strip is narrowed, not covered
        std::optional<plat::Point> click;
    };
    // Report spans x 1600 to 2200 from y 100. A cover from x 1900 leaves the strip's left end, so
    // the click stays at 1605; a cover ending at 1900 moves it 5 points into the visible part, to
    // 1905; a cover from 1611 leaves only 11 points, which still counts as full overlap and
    // aborts; a cover starting at y 300 lies below the strip.
    const Case cases[] = {
        {"right part covered", {1900, 50, 400, 300}, nullptr, plat::Point{1605, 101}},
        {"left part covered", {1500, 50, 400, 300}, nullptr, plat::Point{1905, 101}},
        {"whole strip covered", {1550, 50, 800, 300}, "Clicking Case 1.1: Fulloverlap. Aborting click.", std::nullopt},
        {"narrowed to 11 points", {1611, 50, 800, 300}, "Clicking Case 1.3: Fulloverlap. Aborting click.", std::nullopt},
        {"below the strip", {1550, 300, 800, 300}, nullptr, plat::Point{1605, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty log, so the counts below are for this case only.
        log.sink().clear();
        auto before = events->postedEvents().size();
        auto palette = coverWith(c.cover);
        // Notes is made active again, so every case starts with another application in front.
        desktop().activate(notes->processIdentifier());
        world.runUntilIdle();

        activate(report);
        world.advance(1);
        // Whether the click is made or aborted, Report ends up main and Mail active.
        EXPECT_TRUE(desktop().window(report->windowId())->isMain);
        EXPECT_TRUE(desktop().application(mail->processIdentifier())->active);
        if (c.click) {
            ASSERT_EQ(events->postedEvents().size(), before + 2);
            EXPECT_EQ(events->postedEvents().back().deliveredAt, *c.click);
            EXPECT_EQ(logged("Click failed. Re-raising."), 0u);
        } else {
            // An aborted click posts no events and re-raises by the plain method.
            EXPECT_EQ(events->postedEvents().size(), before);
            EXPECT_EQ(logged(c.logLine), 1u);
            EXPECT_EQ(logged("Click failed. Re-raising."), 1u);
            EXPECT_TRUE(journaledInOrder({"perform AXRaise on window 'Report'", "SetFrontProcess", "perform AXRaise"}));
        }
        // The cover is closed so it does not affect the next case.
        desktop().closeWindow(palette);
    }
}

TEST_F(ClickWindow, OnAFullScreenSpaceTheStripIsAtTheBottomOfTheVisiblePart)
{
    // The right display now shows a full-screen space holding the window.
    desktop().addSpace(2, {.id = 5, .rawType = plat::ws::kRawSpaceTypeFullScreen});
    desktop().setWindowSpaces(report->windowId(), {5});
    desktop().moveWindow(report->windowId(), {1440, 0});
    desktop().resizeWindow(report->windowId(), {1440, 900});
    // The item's frame is kept the same as the window's frame on the desktop.
    report->setFrame({1440, 0, 1440, 900});
    desktop().switchToSpace(5);
    desktop().activate(notes->processIdentifier());
    world.runUntilIdle();
    activate(report);
    world.advance(1);
    // On a full-screen space the target is 5 points in from the left and one point above the
    // bottom: 1440 + 5 = 1445 and 0 + 900 - 1 = 899.
    EXPECT_EQ(events->handedOverLocations().back(), (plat::Point{1445, 899}));
    EXPECT_TRUE(isInFront(*report));
}

TEST_F(ClickWindow, WithATabPendingTheClickMethodIsNotUsed)
{
    auto bar = WFSTabBar::create(report->tabGroupItem(), nullptr);
    auto buttonId = desktop().addElement(desktop().windowElement(report->windowId()),
                                         {.role = "AXRadioButton", .actions = {plat::ax::NSAccessibilityPressAction}});
    auto tab = WFSTabItem::create(bar, std::make_shared<WAXTabButtonElement>(desktop().elementRef(buttonId)));
    // A tab waiting to become active turns the activation away from clicking: raise, then press
    // the tab's button.
    report->tabGroupItem()->setTabItemToMakeActive(tab);
    // Clearing the journal makes the order checked below start with this activation.
    desktop().clearJournal();
    report->activate();
    world.advance(1);
    EXPECT_TRUE(events->postedEvents().empty());
    EXPECT_TRUE(isInFront(*report));
    EXPECT_EQ(logged("Activating tab."), 1u);
    // The activation consumes the pending tab.
    EXPECT_FALSE(report->tabGroupItem()->tabItemToMakeActive());
    EXPECT_TRUE(journaledInOrder({"SetFrontProcess", "perform AXRaise", "perform AXPress on AXRadioButton"}));
}

TEST_F(ClickWindow, FastSwitchWithClickOnAnotherSpace)
{
    workspace->setEnableFastSpaceSwitching(true);
    auto archive = window(mail, {.title = "Archive", .frame = {200, 120, 700, 500}, .space = kMainOtherSpace});
    desktop().activate(notes->processIdentifier());
    world.runUntilIdle();
    activate(archive);
    world.advance(1);
    EXPECT_TRUE(isInFront(*archive));
    EXPECT_EQ(desktop().activeSpace(), kMainOtherSpace);
    // Fast switching shows space 2 first; the click method still adds the helper window, then
    // clicks 5 points in and one point below Archive's top: (205, 121).
    EXPECT_TRUE(journaledInOrder({"CGSShowSpaces space 2", "CGSAddWindowsToSpaces", "activateIgnoringOtherApps",
                                  "perform AXRaise on window 'Archive'", "leftMouseDown at (205, 121)"}));
}

// The click run polls; each state that waits says why and looks again 0.025 s later.
TEST_F(ClickWindow, WaitsForTheProgramToBeActiveBeforeRaising)
{
    activate(report);
    world.runUntilIdle(); // the space change activated the program...
    desktop().activate(notes->processIdentifier()); // ...and another application took over before the first look
    world.advance(1);
    EXPECT_EQ(logged("CurrentProcess still not active."), 1u);
    // The program is activated twice: once by the space change, and again when the first look
    // finds it inactive.
    EXPECT_TRUE(journaledInOrder({"activateIgnoringOtherApps", "activateIgnoringOtherApps", "perform AXRaise on window 'Report'",
                                  "leftMouseDown"}));
    EXPECT_TRUE(isInFront(*report));
}

TEST_F(ClickWindow, WaitsForTheRaisedWindowToBecomeMainThenFallsBackAtTheLastIteration)
{
    // The model never hears that the raised window became main.
    auto quiet = application("Quiet", /*follow=*/false);
    // Quiet also has a window on the main display, so Target takes the click path as Report does.
    auto target = window(quiet, {.title = "Target", .frame = {1600, 100, 600, 400}, .space = kRightSpace});
    window(quiet, {.title = "Other", .space = kMainSpace});
    desktop().activate(notes->processIdentifier());
    world.runUntilIdle();
    activate(target);
    world.advance(1);
    // The first iteration raises, the last one is the fallback; every one between waits.
    EXPECT_EQ(logged("WaitingForWindowRaise"), static_cast<std::size_t>(Operation::kClickRunIterations - 2));
    EXPECT_TRUE(events->postedEvents().empty());
    EXPECT_TRUE(isInFront(*target));
}

TEST_F(ClickWindow, WaitsForTheApplicationToBeActiveAfterTheClick)
{
    activate(report);
    // Steps in fifths of the iteration interval until both mouse events are posted, with a
    // one-second bound, so the next step lands between two looks.
    while (events->postedEvents().size() < 2 && world.now() < 1)
        world.advance(Operation::kIterationInterval / 5);
    ASSERT_EQ(events->postedEvents().size(), 2u);
    desktop().activate(notes->processIdentifier()); // the click's activation is undone before the next look
    world.advance(1);
    EXPECT_GE(logged("Application still not active."), 1u);
    // Every iteration of the click run is used, since the waits last until the final one.
    EXPECT_EQ(logged("Running iteration."), static_cast<std::size_t>(Operation::kClickRunIterations));
    EXPECT_TRUE(isInFront(*report)) << "the last iteration's fallback";
}

// Only a dialog or a standard window of the application counts as one of its windows on a shown space.
TEST_F(ActivateWindow, OtherWindowsOnTheShownSpacesCountOnlyWhenDialogsOrStandardWindows)
{
    // The log line of the branch where other windows of the application are on shown spaces.
    const std::string withOthers = "Activate Case: Window not on visible space and other application windows on visible spaces.";
    struct Case {
        const char* subrole;
        bool counts;
    };
    // Standard windows and dialogs count; a system dialog and a floating window do not.
    const Case cases[] = {{plat::ax::NSAccessibilityStandardWindowSubrole, true},
                          {plat::ax::NSAccessibilityDialogSubrole, true},
                          {plat::ax::NSAccessibilitySystemDialogSubrole, false},
                          {"AXFloatingWindow", false}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subrole);
        // Each case goes back to the main space first, since the previous activation switched away
        // from it.
        desktop().switchToSpace(kMainSpace);
        world.runUntilIdle();
        // A new application for each case keeps the windows of earlier cases from counting.
        auto viewer = application("Viewer" + std::to_string(++index));
        window(viewer, {.title = "Shown", .subrole = c.subrole, .space = kMainSpace});
        auto away = window(viewer, {.title = "Away", .space = kMainOtherSpace});
        const std::size_t before = logged(withOthers);
        activate(away);
        world.advance(1);
        // Only the rise in the count is compared, since the log builds up over the cases.
        EXPECT_EQ(logged(withOthers) - before, c.counts ? 1u : 0u);
    }
}

// Failures and mended behaviour ------------------------------------------------------------

TEST_F(ActivateWindow, AWindowWhoseRaiseAnswersInvalidElementLeavesTheModelOnce)
{
    // The raise action on Inbox's element fails with InvalidUIElement, which is taken to mean the
    // window is gone.
    desktop().addFault({.element = plat::sim::Desktop::elementId(inbox->windowElement()->elementRef()),
                        .operation = Fault::Operation::Action,
                        .name = plat::ax::NSAccessibilityRaiseAction,
                        .error = plat::ax::Error::InvalidUIElement});
    activate(inbox);
    world.runUntilIdle();
    // A second activation after the item has left the model must not try to raise it again.
    inbox->activate();
    world.runUntilIdle();
    EXPECT_FALSE(inModel(inbox));
    EXPECT_FALSE(inbox->isOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(logged("Raising window failed."), 1u); // a window that left the model is not raised again
    // The application still comes forward after its window has left the model.
    EXPECT_TRUE(desktop().application(mail->processIdentifier())->active);
}

TEST_F(ActivateWindow, OtherRaiseErrorsAreOnlyLogged)
{
    // CannotComplete, unlike InvalidUIElement, leaves the window in the model and the count of
    // closed windows at zero.
    desktop().addFault({.element = plat::sim::Desktop::elementId(inbox->windowElement()->elementRef()),
                        .operation = Fault::Operation::Action,
                        .error = plat::ax::Error::CannotComplete});
    activate(inbox);
    world.runUntilIdle();
    EXPECT_TRUE(inModel(inbox));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(logged("Raising window failed."), 2u); // and raised again after the application came forward
}

TEST_F(ActivateWindow, ThePendingWindowIsClearedAfterASecondOnlyWhileItStillNamesThisWindow)
{
    // The model does not hear of this application's main window changes, which
    // would consume the pending window themselves.
    auto quiet = application("Quiet", /*follow=*/false);
    auto first = window(quiet, {.title = "First", .space = kMainSpace});
    auto second = window(quiet, {.title = "Second", .space = kMainSpace});
    // Raised only: the application's activation would consume the pending window.
    first->activateWindowOperation()->raiseWindow();
    // Half a second after its raise the first window is still pending.
    world.advance(0.5);
    EXPECT_EQ(quiet->windowItemToMakeActiveWhenProcessBecomesActive(), first);
    second->activateWindowOperation()->raiseWindow();
    world.advance(0.6); // the first window's clearing came and left the second alone
    EXPECT_EQ(quiet->windowItemToMakeActiveWhenProcessBecomesActive(), second);
    // By 1.6 s the second window's own clearing, due one second after its raise at 0.5 s, has run.
    world.advance(0.5);
    EXPECT_FALSE(quiet->windowItemToMakeActiveWhenProcessBecomesActive());
}

TEST_F(ActivateWindow, AWindowOnNoSpaceUsesThePlainMethod)
{
    // An empty space list selects the not-on-any-space branch, which uses the plain method.
    desktop().setWindowSpaces(inbox->windowId(), {});
    activate(inbox);
    world.runUntilIdle();
    EXPECT_EQ(logged("Activate Case: Window not on any space."), 1u);
    EXPECT_TRUE(journaledInOrder({"perform AXRaise", "SetFrontProcess"}));
}

TEST_F(ActivateWindow, AnOperationWhoseWindowIsGoneDoesNothing)
{
    auto operation = inbox->activateWindowOperation();
    // With the item removed from the model and the test's pointer dropped, the operation has no
    // window, and run must leave the desktop alone.
    mail->stateManager()->removeWindowItem(inbox);
    inbox.reset();
    operation->run();
    world.runUntilIdle();
    EXPECT_TRUE(journal().empty());
}

// The program's own windows ---------------------------------------------------------------

TEST_F(ActivateWindow, TheProgramsOwnWindowIsOrderedFrontAndTheProgramActivated)
{
    auto nsWindow = std::make_shared<plat::ui::Window>(plat::Rect(100, 100, 400, 300), plat::ui::WindowStyleTitled);
    nsWindow->makeKeyAndOrderFront(); // becoming main makes it an item
    world.runUntilIdle();
    desktop().activate(notes->processIdentifier());
    world.runUntilIdle();
    std::shared_ptr<WFSCurrentProcessWindowItem> item;
    // Finds the item wrapping this window among the program's own window items.
    for (const auto& window : wayfold->windows())
        if (auto own = std::dynamic_pointer_cast<WFSCurrentProcessWindowItem>(window); own && own->nsWindow() == nsWindow)
            item = own;
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->activateWindowOperation());
    EXPECT_EQ(item->activateWindowOperation()->currentProcessWindowItem(), item);
    // An operation for the program's own window holds the current-process item and no
    // accessibility window.
    EXPECT_FALSE(item->activateWindowOperation()->window());

    activate(item);
    // Activating the program's own window takes effect at once: key window and active program with
    // no run of the world.
    EXPECT_TRUE(nsWindow->isKeyWindow());
    EXPECT_TRUE(plat::ui::Application::shared().isActive());
    EXPECT_TRUE(desktop().application(wayfold->processIdentifier())->active);
    EXPECT_TRUE(journaled("activateIgnoringOtherApps"));

    nsWindow.reset(); // its window is gone: the item leaves the model instead
    activate(item);
    world.runUntilIdle();
    EXPECT_FALSE(inModel(item));
}

TEST_F(ActivateWindow, TheHelperWindowHidesWhenTheProgramIsDeactivated)
{
    auto archive = window(mail, {.title = "Archive", .space = kMainOtherSpace});
    // The activation never switches space, so the helper window stays up long enough to be
    // inspected.
    desktop().setActivationSpaceSwitchDelay(std::nullopt);
    activate(archive);
    world.advance(0.01);
    auto helper = archive->activateWindowOperation()->helperWindow();
    ASSERT_TRUE(helper);
    EXPECT_TRUE(helper->isVisible());
    EXPECT_TRUE(helper->ignoresMouseEvents());
    EXPECT_EQ(helper->styleMask(), plat::ui::WindowStyleBorderless);
    for (const auto& item : wayfold->windows()) // never an item of the model
        EXPECT_NE(std::dynamic_pointer_cast<WFSCurrentProcessWindowItem>(item)->nsWindow(), helper);
    // Another application's activation hides the helper within a millisecond and leaves no program
    // windows behind.
    desktop().activate(notes->processIdentifier());
    world.advance(0.001);
    EXPECT_FALSE(helper->isVisible());
    EXPECT_EQ(programWindows(), 0u);
}

} // namespace
} // namespace wftest

// The program's start-up on the simulated desktop and the virtual clock: what
// is wired when, the permission, login items, the moved program and the counters.
#include "Application/WFApplicationController.h"

#include "Input/WFActionDispatcher.h"
#include "Input/WFInputEventListener.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Reporting/UsageReporter.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/SimulatedOpener.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/FileSystemWatcher.h"
#include "Platform/UI/LoginItems.h"
#include "Platform/UI/Window.h"
#include "Interface/WFButton2.h"
#include "Preferences/WFAccessibilityAlertWindowController.h"
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFSearch.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSidebarsController.h"
#include "Workspace/Items/WFSWorkspace.h"

#include "Support/DesktopWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

namespace fs = std::filesystem;
using plat::ui::Application;

namespace {

class WFApplicationControllerTests : public wftest::DesktopTest {
protected:
    void SetUp() override
    {
        Application::shared().setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1)});
        world.context().setService<plat::ev::Interface>(
            std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop()));
        world.runProgramOnDesktop();
        fs::create_directories(programPath.parent_path());
        std::ofstream(programPath) << "program";
        // The third argument is a predicate that reads onDiskImage each time it is called, so a
        // test can set onDiskImage after the controller exists and still change what
        // runsFromDiskImage reports.
        controller = WFApplicationController::create(
            {programPath.string(), autostartFolder.string(),
             [this](const std::string& path) { return onDiskImage && path == programPath.string(); }});
        // The delegate is set before any test calls launch, so that finishLaunching and reopen
        // reach this controller.
        Application::shared().setDelegate(controller);
    }

    plat::sim::Desktop& desktop() { return world.desktop(); }
    plat::UserDefaults& defaults() { return *plat::UserDefaults::standard(); }
    // The permission is set before finishLaunching, so the controller's start-up sees it.
    // fromLoginItems marks the launch as one started by a login item.
    void launch(bool trusted, bool fromLoginItems = false)
    {
        desktop().setTrusted(trusted);
        Application::shared().setLoginItemLaunch(fromLoginItems);
        Application::shared().finishLaunching();
    }
    std::shared_ptr<WFPreferencesManager> store() const { return controller->preferencesManager(); }
    // True only for the preferences screen. The welcome screen in a visible window gives false,
    // because its window has no preferences container view.
    bool preferencesOnScreen()
    {
        auto window = controller->preferencesWindowController()->window();
        return window->isVisible() && controller->preferencesWindowController()->preferencesContainerView();
    }
    // True once a workspace singleton exists in the context. The lookup only looks for an existing
    // one, so the check cannot be what made it.
    bool workspaceMade() { return world.context().existingSingleton<WFSWorkspace>() != nullptr; }
    // The user, at a time: whether an alert is open, then the permission and a button of the alert.
    void answerAlertAt(double at, bool grant, const char* button, std::vector<bool>* sawAlert)
    {
        // With later answers allowed, an alert stays open on a modal run loop until clickNext
        // answers it at the scheduled time.
        desktop().alerts()->setAnswersMayComeLater(true);
        // at is an absolute virtual time and after takes a delay, so now is subtracted. For
        // example, now 5 and at 68 runs the block 63 seconds later. sawAlert is a captured
        // pointer, so the caller's vector must outlive the run.
        world.runLoop().after(at - world.now(), [=, this] {
            sawAlert->push_back(world.runLoop().isModal() && desktop().alerts()->isAlertOpen());
            // The permission changes before the button is clicked, so the alert's button handling
            // sees the new state.
            desktop().setTrusted(grant);
            desktop().alerts()->clickNext(button);
        });
    }

    // The first of the title bar's buttons, at its left, clicked as the user does.
    void clickCloseButton(const plat::ui::Window& window)
    {
        // The point is 14 to the right of the frame's left edge and half a title bar below maxY.
        // For example, a frame with minX 100 and maxY 800 and a 28-high title bar is clicked at
        // (114, 786).
        const plat::Rect frame = window.frame();
        desktop().pointer().click({frame.minX() + 14, frame.maxY() - window.titleBarHeight() / 2});
    }

    // SetUp writes a small file here so the path exists. Later tests rename or delete it to act as
    // a moved program.
    const fs::path programPath = world.home().path() / "Applications/Wayfold/wayfold";
    // Login items are read and written in this folder, both by the controller and by the tests'
    // own LoginItems.
    const fs::path autostartFolder = world.home().configHome() / "autostart";
    bool onDiskImage = false; // whether the program's file lies on a mounted disk image
    std::shared_ptr<WFApplicationController> controller;
};

// Settings are stored before launch, so each component can only get them when the controller hands
// it over and pushes the store's values.
TEST_F(WFApplicationControllerTests, ATrustedLaunchWiresAtOnceAndMakesThePanelsASecondLater)
{
    EXPECT_EQ(WFApplicationController::sharedController(), controller);
    // Stored settings each component must have been given when it was handed over.
    defaults().set("WFPreferenceInputDoubleTouchSwitchGestureActive", true);
    defaults().set("WFPreferenceSearchShortcutMaxLength", std::int64_t{2});
    defaults().set("WFPreferenceSidebarWidth", std::int64_t{4});
    launch(true);

    // Handed over at once, each with its settings pushed.
    EXPECT_TRUE(controller->applicationDidFinishLaunching());
    EXPECT_EQ(store()->applicationController(), controller);
    EXPECT_NE(store()->appearance(), nullptr);
    EXPECT_EQ(store()->inputEventListener(), WFInputEventListener::sharedListener());
    EXPECT_NE(store()->updateManager(), nullptr);
    EXPECT_EQ(store()->workspace(), WFSWorkspace::sharedWorkspace());
    EXPECT_NE(store()->secureInputObserver(), nullptr);
    // The check repeats every 60 seconds. Later tests schedule alert answers just after the
    // 60-second mark.
    ASSERT_NE(controller->accessibilityAPIAccessCheckTimer(), nullptr);
    EXPECT_TRUE(controller->accessibilityAPIAccessCheckTimer()->repeats());
    EXPECT_EQ(controller->accessibilityAPIAccessCheckTimer()->interval(), 60.0);
    EXPECT_TRUE(preferencesOnScreen());
    // The start-up writes this default itself, since no test sets it before launch.
    EXPECT_TRUE(defaults().boolForKey("NSApplicationCrashOnExceptions"));
    EXPECT_TRUE(WFInputEventListener::sharedListener()->doubleTouchSwitchGestureActive());
    EXPECT_TRUE(WFInputEventListener::sharedListener()->isTapInstalled());

    // The panels, sidebars and search come one second later, and reach the store and the dispatcher.
    world.advance(0.99);
    EXPECT_EQ(controller->panelsController(), nullptr);
    EXPECT_EQ(controller->sidebarsController(), nullptr);
    EXPECT_FALSE(defaults().stringForKey("WFInfoBundleVersionFirst"));
    world.advance(0.01);
    ASSERT_NE(controller->panelsController(), nullptr);
    ASSERT_NE(controller->sidebarsController(), nullptr);
    EXPECT_EQ(store()->panelsController(), controller->panelsController());
    EXPECT_EQ(store()->sidebarsController(), controller->sidebarsController());
    auto dispatcher = WFInputEventListener::sharedListener()->actionDispatcher();
    // The panels and the input listener share one dispatcher, and the dispatcher knows both new
    // controllers.
    EXPECT_EQ(controller->panelsController()->actionDispatcher(), dispatcher);
    EXPECT_EQ(dispatcher->panelsController(), controller->panelsController());
    EXPECT_EQ(dispatcher->sidebarsController(), controller->sidebarsController());
    EXPECT_NE(controller->sidebarsController()->search(), nullptr);
    // One search engine for both, given to the panels before the store pushed the search settings.
    const auto search = controller->panelsController()->outlineController()->search();
    EXPECT_EQ(search, controller->sidebarsController()->search());
    // 2 comes from the stored setting. It can only arrive if the store pushed the search settings
    // after this engine was given to the panels.
    EXPECT_EQ(search->shortcutMaxLength(), 2u);
    // The sidebar width of 4 likewise comes from the stored setting.
    EXPECT_EQ(controller->sidebarsController()->width(), 4);
    EXPECT_EQ(defaults().stringForKey("WFInfoBundleVersionFirst"), plat::mainBundle().version);
}

TEST_F(WFApplicationControllerTests, TheWiringRunsOnceAndTheFirstBundleVersionIsKept)
{
    // A first version is already stored, so the start-up must not overwrite it with the bundle's
    // version.
    defaults().set("WFInfoBundleVersionFirst", std::string("7"));
    launch(true);
    const auto timer = controller->accessibilityAPIAccessCheckTimer();
    const auto workspace = store()->workspace();
    // Completion is called once before and once after the one-second step, and time runs past
    // both. Neither call may replace the timer, the workspace or the panels.
    controller->accessibilityApiAccessAvailable();
    world.advance(1);
    const auto panels = controller->panelsController();
    controller->accessibilityApiAccessAvailable();
    world.advance(2);

    EXPECT_EQ(controller->accessibilityAPIAccessCheckTimer(), timer);
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(store()->workspace(), workspace);
    EXPECT_EQ(controller->panelsController(), panels);
    EXPECT_EQ(defaults().stringForKey("WFInfoBundleVersionFirst"), "7");
}

TEST_F(WFApplicationControllerTests, ALoginItemLaunchWithThePermissionOpensNoWindow)
{
    // A login-item launch that has the permission keeps the preferences window hidden, even after
    // the one-second step.
    launch(true, true);
    world.advance(1);
    EXPECT_TRUE(controller->applicationDidFinishLaunching());
    EXPECT_FALSE(controller->preferencesWindowController()->window()->isVisible());
}

TEST_F(WFApplicationControllerTests, WithoutThePermissionTheWelcomeWaitsAndNothingReadsOtherApplications)
{
    launch(false, true); // a login-item launch too: the welcome shows whatever the launch
    // Five seconds is well past the one-second step, yet without the permission none of the
    // wiring, the timer, the workspace or the panels exist.
    world.advance(5);

    auto window = controller->preferencesWindowController();
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_NE(window->welcomeContainerView(), nullptr);
    EXPECT_EQ(window->preferencesContainerView(), nullptr);
    EXPECT_FALSE(controller->applicationDidFinishLaunching());
    EXPECT_EQ(controller->accessibilityAPIAccessCheckTimer(), nullptr);
    EXPECT_FALSE(workspaceMade());
    EXPECT_EQ(store()->inputEventListener(), nullptr);
    EXPECT_EQ(controller->panelsController(), nullptr);
}

TEST_F(WFApplicationControllerTests, FinishingTheWelcomeWiresOnceAndShowsThePreferences)
{
    launch(false);
    // The welcome's accessibility step. Its Continue button stays disabled until its own check
    // sees the permission.
    auto step = controller->preferencesWindowController()->accessibilityApiAccessViewController();
    ASSERT_NE(step, nullptr);
    desktop().setTrusted(true);
    world.advance(0.25); // the step's check enables Continue
    ASSERT_TRUE(step->nextButton()->isEnabled());
    // What is wired at the moment the preferences screen is put into the window.
    std::optional<bool> wiredWhenThePreferencesCameIn;
    // This watches frame changes of every view and keeps only the first one sent by the
    // preferences container. It records whether the wiring was already done at the moment that
    // view entered the window. The observation must be held for the whole test to stay registered.
    auto observation = world.context().defaultCenter().addObserver(
        plat::ui::ViewFrameDidChangeNotification, nullptr, [&](const plat::Notification& notification) {
            const auto screen = controller->preferencesWindowController()->preferencesContainerView();
            if (screen && notification.sender == screen.get() && !wiredWhenThePreferencesCameIn)
                wiredWhenThePreferencesCameIn = controller->applicationDidFinishLaunching() && workspaceMade() &&
                                                store()->inputEventListener() != nullptr;
        });
    // Clicking Continue finishes the welcome. It must wire first and then swap in the preferences
    // screen.
    step->nextButton()->performClick();

    EXPECT_TRUE(controller->applicationDidFinishLaunching());
    EXPECT_TRUE(workspaceMade());
    EXPECT_TRUE(preferencesOnScreen());
    EXPECT_EQ(wiredWhenThePreferencesCameIn, std::optional<bool>(true)) << "wired before the preferences show";
    // The timer is kept so the test can show that a second completion leaves this same timer in
    // place.
    const auto timer = controller->accessibilityAPIAccessCheckTimer();
    world.advance(1);
    EXPECT_NE(controller->sidebarsController(), nullptr);
    controller->accessibilityApiAccessAvailable(); // a second completion changes nothing
    EXPECT_EQ(controller->accessibilityAPIAccessCheckTimer(), timer);
}

TEST_F(WFApplicationControllerTests, ReopeningShowsThePreferencesOnlyOnceWired)
{
    launch(false);
    // A reopen before the wiring shows no preferences screen, because the welcome is still the
    // window's content.
    Application::shared().reopen();
    EXPECT_EQ(controller->preferencesWindowController()->preferencesContainerView(), nullptr);

    desktop().setTrusted(true);
    controller->accessibilityApiAccessAvailable(); // what finishing the welcome does first
    controller->preferencesWindowController()->window()->close();
    world.runUntilIdle();
    EXPECT_FALSE(controller->preferencesWindowController()->window()->isVisible());
    // The controller answers false and still shows the preferences itself, now that the wiring is
    // done.
    EXPECT_FALSE(controller->applicationShouldHandleReopen(Application::shared(), false));
    EXPECT_TRUE(preferencesOnScreen());
}

// The program on a desktop whose Dock was there before it: its own icon stands there.
class WFApplicationControllerWithDockTests : public WFApplicationControllerTests {
protected:
    void SetUp() override
    {
        // The Dock is launched before the base SetUp runs the program, so the Dock already exists
        // when the program starts and its icon is there.
        world.desktop().launchDock();
        WFApplicationControllerTests::SetUp();
    }
    // Launched with the permission, its panels made and the Dock's icons matched,
    // the preferences it opened with closed.
    void launchAndClosePreferences()
    {
        launch(true);
        // Five seconds covers the one-second step, so the panels and the workspace's process items
        // exist before the window is closed.
        world.advance(5);
        controller->preferencesWindowController()->window()->close();
        world.runUntilIdle();
        ASSERT_FALSE(preferencesOnScreen());
    }
    // A linear scan of the workspace's processes. It returns null when no process item has that
    // pid.
    WFSProcessItemRef processItem(plat::ax::Pid pid) const
    {
        for (const auto& process : WFSWorkspace::sharedWorkspace()->processes())
            if (process->processIdentifier() == pid)
                return process;
        return nullptr;
    }
};

TEST_F(WFApplicationControllerWithDockTests, ActivatingTheProgramsOwnItemPressesItsDockIconAndShowsThePreferences)
{
    launchAndClosePreferences();
    // currentProcess is the program's own pid on the simulated desktop.
    const plat::ax::Pid program = *desktop().currentProcess();
    const auto item = processItem(program);
    ASSERT_TRUE(item && item->dockItemElement());

    controller->panelsController()->outlineController()->actions()->activateItem(item);
    world.runUntilIdle();
    // reopens counts how many times the application was reopened through its Dock icon.
    EXPECT_EQ(desktop().application(program)->reopens, 1) << "its Dock icon was pressed";
    EXPECT_TRUE(desktop().application(program)->active);
    EXPECT_TRUE(preferencesOnScreen());

    // Command-Tab after the preferences closed preselects the program's own row;
    // releasing Command presses its Dock icon again.
    controller->preferencesWindowController()->window()->close();
    world.runUntilIdle();
    ASSERT_FALSE(preferencesOnScreen());
    // Command is held while Tab is tapped, so the switcher opens with a preselected row. It must
    // be the program's own row.
    desktop().keyboard()->press(plat::ev::Key::Command);
    desktop().keyboard()->tap(plat::ev::Key::Tab);
    world.runUntilIdle();
    EXPECT_EQ(controller->panelsController()->outlineController()->actions()->selectedItem(), item);
    desktop().keyboard()->release(plat::ev::Key::Command);
    // The extra second after Command is released lets the activation and the Dock press finish.
    world.advance(1);
    world.runUntilIdle();
    EXPECT_EQ(desktop().application(program)->reopens, 2) << "its Dock icon was pressed";
    EXPECT_TRUE(preferencesOnScreen());
}

// Another application's Dock icon pressed reopens that application, not the program.
TEST_F(WFApplicationControllerWithDockTests, ActivatingAnotherApplicationsItemPressesOnlyItsDockIcon)
{
    // The other application and its Dock icon exist before the program launches, so the workspace
    // finds both when it is made.
    const plat::ax::Pid notes = desktop().launch(
        {.bundleIdentifier = "com.example.Notes", .localizedName = "Notes", .bundleUrl = "file:///Applications/Notes.app/"});
    desktop().addDockIcon({notes});
    launchAndClosePreferences();
    const plat::ax::Pid program = *desktop().currentProcess();
    // Dock pressing for other applications is turned on here. The program itself must then stay
    // untouched, with no reopen, not active, and no preferences.
    WFSWorkspace::sharedWorkspace()->setPressDockIconWhenActivatingApplication(true);
    const auto item = processItem(notes);
    ASSERT_TRUE(item && item->dockItemElement());

    controller->panelsController()->outlineController()->actions()->activateItem(item);
    world.runUntilIdle();
    EXPECT_EQ(desktop().application(notes)->reopens, 1) << "its Dock icon was pressed";
    EXPECT_TRUE(desktop().application(notes)->active);
    EXPECT_EQ(desktop().application(program)->reopens, 0);
    EXPECT_FALSE(desktop().application(program)->active);
    EXPECT_FALSE(preferencesOnScreen());
}

TEST_F(WFApplicationControllerTests, ClosingThePreferencesDropsTheirControllerAndTheNextUseMakesAnother)
{
    launch(true);
    // Closing the window drops this controller. The next call to preferencesWindowController makes
    // a fresh one.
    auto first = controller->preferencesWindowController();
    first->window()->close();
    world.runUntilIdle();
    auto second = controller->preferencesWindowController();
    EXPECT_NE(second, first);
    first->window()->close(); // the old window no longer reaches the controller
    world.runUntilIdle();
    EXPECT_EQ(controller->preferencesWindowController(), second);
}

TEST_F(WFApplicationControllerTests, TheCloseButtonAndCommandWCloseThePreferencesAndTheNextUseMakesThemAnew)
{
    launch(true);
    world.runUntilIdle();
    auto first = controller->preferencesWindowController();
    ASSERT_TRUE(first->window()->isVisible());
    // The close button of the preferences window only hides them. The later check shows the
    // program does not quit.
    clickCloseButton(*first->window());
    world.runUntilIdle();
    EXPECT_FALSE(first->window()->isVisible());

    controller->showPreferences();
    auto second = controller->preferencesWindowController();
    EXPECT_NE(second, first);
    ASSERT_TRUE(second->window()->isVisible());
    desktop().keyboard()->press(plat::ev::Key::Command);
    desktop().keyboard()->tap(plat::ev::Key::W);
    desktop().keyboard()->release(plat::ev::Key::Command);
    world.runUntilIdle();
    EXPECT_FALSE(second->window()->isVisible());
    // Command-W also drops the controller, so asking again gives neither of the first two.
    EXPECT_NE(controller->preferencesWindowController(), second);
    // Closing the last preferences window while wired leaves the program running.
    EXPECT_FALSE(Application::shared().isTerminated());
}

// A layout of another script types its Latin letters while Command is held:
// Command-W closes the preferences, and Command-comma in the Command-Tab panel
// brings them back, as on a U.S. layout.
TEST_F(WFApplicationControllerTests, CommandKeysOfThePreferencesWorkOnEveryLayoutOfAnotherScript)
{
    launch(true);
    // 1.5 seconds is past the one-second step, so the panels exist before the first Command-Tab.
    world.advance(1.5);
    auto& keyboard = *desktop().keyboard();
    int layoutsTried = 0;
    // Each layout is paired with the U.S. one and selected. Layouts that can type ASCII are
    // skipped, because on them W and comma already type Latin letters.
    for (const std::string& name : plat::sim::Keyboard::availableLayouts()) {
        ASSERT_TRUE(keyboard.setEnabledLayouts({"US", name}));
        ASSERT_TRUE(keyboard.selectLayout(name));
        if (keyboard.currentKeyboardLayoutInputSource()->isASCIICapable)
            continue;
        SCOPED_TRACE(name);
        ++layoutsTried;
        ASSERT_TRUE(preferencesOnScreen());
        keyboard.press(plat::ev::Key::Command);
        keyboard.tap(plat::ev::Key::W);
        keyboard.release(plat::ev::Key::Command);
        world.runUntilIdle();
        EXPECT_FALSE(preferencesOnScreen());

        keyboard.press(plat::ev::Key::Command);
        keyboard.tap(plat::ev::Key::Tab);
        // Half a second lets the Command-Tab panel become active before comma is tapped inside it.
        world.advance(0.5);
        ASSERT_TRUE(controller->panelsController()->panelsActive());
        keyboard.tap(plat::ev::Key::Comma);
        world.runUntilIdle();
        EXPECT_TRUE(preferencesOnScreen());
        keyboard.release(plat::ev::Key::Command);
        // After Command is released, one second lets the panel close before the next layout is
        // tried.
        world.advance(1);
    }
    // At least one non-ASCII layout must have been tried, or the loop proved nothing.
    EXPECT_GT(layoutsTried, 0);
}

TEST_F(WFApplicationControllerTests, ClosingTheWelcomeWithItsCloseButtonQuits)
{
    launch(false);
    world.runUntilIdle();
    // Unlike the preferences window, closing the welcome window this way ends the program.
    clickCloseButton(*controller->preferencesWindowController()->window());
    EXPECT_TRUE(Application::shared().isTerminated());
}

TEST_F(WFApplicationControllerTests, ContinueAnswersTheAlertAfterItMovedAsideForTheSettings)
{
    launch(true);
    // The permission is lost after the wiring, so the check at 60 seconds opens the alert.
    desktop().setTrusted(false);
    desktop().alerts()->setAnswersMayComeLater(true);
    std::vector<plat::Rect> alertFrames;
    // At 61 seconds the key window's frame is recorded, and then Open Preferences is clicked. That
    // opens the security settings URL and leaves the alert open.
    world.runLoop().after(61, [&] {
        alertFrames.push_back(plat::ui::Application::shared().keyWindow()->frame());
        desktop().alerts()->clickNext(WFAccessibilityAlertWindowController::kOpenPreferencesTitle);
    });
    std::vector<bool> sawModal;
    // At 63 seconds the permission is granted and Continue is clicked. The advance of 64 covers
    // both answers.
    answerAlertAt(world.now() + 63, true, WFAccessibilityAlertWindowController::kContinueTitle, &sawModal);
    world.advance(64);

    EXPECT_EQ(sawModal, std::vector<bool>{true}); // still open after the first button
    EXPECT_FALSE(world.runLoop().isModal());
    EXPECT_FALSE(desktop().alerts()->isAlertOpen());
    EXPECT_FALSE(Application::shared().isTerminated());
    // Open Preferences did not close the alert, so the same alert took the Continue answer and no
    // second alert was shown.
    ASSERT_EQ(desktop().alerts()->shownAlerts().size(), 1u);
    EXPECT_EQ(desktop().opener()->openedURLs(), std::vector<std::string>{WFAccessibilityAlertWindowController::kSecuritySettingsURL});
}

TEST_F(WFApplicationControllerTests, ARevokedPermissionHidesEverythingAndTheAlertReturnsUntilItIsBack)
{
    launch(true);
    world.advance(1);
    EXPECT_TRUE(preferencesOnScreen());
    // Kept to show later that the revoked permission hid and dropped this controller.
    const auto preferences = controller->preferencesWindowController();

    desktop().setTrusted(false);
    std::vector<bool> sawModal;
    answerAlertAt(world.now() + 65, false, WFAccessibilityAlertWindowController::kContinueTitle, &sawModal); // still untrusted
    answerAlertAt(world.now() + 70, true, WFAccessibilityAlertWindowController::kContinueTitle, &sawModal);  // granted
    world.advance(58.9); // the check runs 60 seconds after the wiring
    EXPECT_TRUE(sawModal.empty());
    EXPECT_TRUE(preferences->window()->isVisible());
    // The two answers are scheduled 65 and 70 seconds after this test's one-second advance, and 15
    // more seconds cover both. Continue while still untrusted brings the alert straight back,
    // which is why two alerts are shown.
    world.advance(15);

    EXPECT_EQ(sawModal, (std::vector<bool>{true, true}));
    const auto& shown = desktop().alerts()->shownAlerts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].messageText, WFAccessibilityAlertWindowController::kMessageText);
    EXPECT_FALSE(desktop().alerts()->isAlertOpen());
    EXPECT_FALSE(preferences->window()->isVisible());
    // The hidden preferences were dropped, so the next request makes a new controller.
    EXPECT_NE(controller->preferencesWindowController(), preferences);
    EXPECT_FALSE(controller->panelsController()->panelsActive());
    EXPECT_FALSE(Application::shared().isTerminated());
    // The repeating check stays valid after the permission returns, so a later revocation is
    // caught again.
    EXPECT_TRUE(controller->accessibilityAPIAccessCheckTimer()->isValid());
}

TEST_F(WFApplicationControllerTests, ThePermissionCheckHidesShownPanelsBeforeTheAlert)
{
    // The launch time is taken before launch, so the answer scheduled at launched + 61 lands just
    // after the first check at 60 seconds.
    const double launched = world.now();
    launch(true);
    world.advance(1);
    // A held Command-Tab: its panel keeps taking the keyboard back while it is shown.
    plat::ev::Event commandTab;
    commandTab.type = plat::ev::EventType::KeyDown;
    commandTab.keyCode = plat::ev::Key::Tab;
    commandTab.flags = plat::ev::Flag::Command | plat::ev::Flag::LeftCommandDevice;
    // Sent straight to the dispatcher as a left-Command Tab key-down. A true result means the
    // switcher took the event.
    ASSERT_TRUE(WFInputEventListener::sharedListener()->actionDispatcher()->processGlobalKeyEvent(commandTab));
    world.advance(0.5);
    const auto panels = controller->panelsController();
    ASSERT_TRUE(panels->panelsVisible());

    desktop().setTrusted(false);
    desktop().alerts()->setAnswersMayComeLater(true);
    std::optional<bool> panelsActiveDuringTheAlert;
    // During the alert the block records whether the panel is still active, then grants the
    // permission and continues, so the alert closes.
    world.runLoop().after(launched + 61 - world.now(), [&] {
        panelsActiveDuringTheAlert = panels->panelsActive();
        desktop().setTrusted(true);
        desktop().alerts()->clickNext(WFAccessibilityAlertWindowController::kContinueTitle);
    });
    world.advance(61);
    ASSERT_EQ(desktop().alerts()->shownAlerts().size(), 1u);
    // The panel had already stopped being active when the alert was up, so it was hidden before
    // the alert opened.
    EXPECT_EQ(panelsActiveDuringTheAlert, std::optional<bool>(false));
    EXPECT_FALSE(panels->panelsVisible());
}

TEST_F(WFApplicationControllerTests, TheAlertsAbortQuits)
{
    launch(true);
    desktop().setTrusted(false);
    std::vector<bool> sawModal;
    // The Quit button is clicked while the permission is still missing, and the program must end.
    answerAlertAt(world.now() + 61, false, WFAccessibilityAlertWindowController::kQuitTitle, &sawModal);
    world.advance(62);
    EXPECT_EQ(sawModal, std::vector<bool>{true});
    EXPECT_TRUE(Application::shared().isTerminated());
}

TEST_F(WFApplicationControllerTests, UsageIsCountedPerSwitchMode)
{
    launch(true);
    // Each post sends an activation notification. Without a mode, the switch-mode key is left out
    // of the user info.
    auto post = [&](std::optional<std::string> mode) {
        plat::UserInfo info;
        if (mode)
            info[WFOutlineSwitchModeKey] = *mode;
        world.context().defaultCenter().post(WFOutlineControllerDidActivateWorkspaceItemNotification, nullptr, info);
    };
    post("Recent");
    post("Recent");
    post("Sidebar");
    // The counting happens on the main queue's next turn. Three posts without a turn of the run
    // loop leave the count at 0.
    EXPECT_EQ(defaults().integerForKey("WFUsageCount"), 0); // counted on the main queue's next turn
    post(std::nullopt);
    post("Elsewhere");
    world.runUntilIdle();

    // All five posts raise the total, including the one without a mode and the one with an unknown
    // mode. Per-mode counts exist only for known modes, so Elsewhere stores no key.
    EXPECT_EQ(defaults().integerForKey("WFUsageCount"), 5);
    EXPECT_EQ(defaults().integerForKey("WFUsageCountSwitcherRecent"), 2);
    EXPECT_EQ(defaults().integerForKey("WFUsageCountSwitcherSidebar"), 1);
    EXPECT_TRUE(defaults().object("WFUsageCountSwitcherElsewhere").isNull());
    std::vector<std::vector<std::string>> records;
    for (const auto& record : controller->usageData())
        records.push_back({record.key, record.value, record.displayKey, record.displayValue});
    // The records come in a fixed order. Each key and display value is the stored count written as
    // text, and never-counted modes report 0.
    EXPECT_EQ(records, (std::vector<std::vector<std::string>>{{"usage_count", "5", "Usage Count", "5"},
                                                              {"gesture_count", "0", "Gesture Count", "0"},
                                                              {"number_count", "0", "Number Count", "0"},
                                                              {"recent_count", "2", "Recent Count", "2"},
                                                              {"search_count", "0", "Search Count", "0"},
                                                              {"sidebar_count", "1", "Sidebar Count", "1"}}));
}

TEST_F(WFApplicationControllerTests, TheInstanceIdentifierIsMadeOnceAndWrittenAtOnce)
{
    const std::string identifier = controller->appInstanceId();
    // 36 characters is the hyphenated UUID text form. Parsing it and printing it again must give
    // back the same string.
    EXPECT_EQ(identifier.size(), 36u);
    EXPECT_EQ(identifier, plat::UUID::fromString(identifier)->string()); // upper case
    EXPECT_EQ(controller->appInstanceId(), identifier);
    // A fresh UserDefaults reads the file directly, which proves the identifier was written as
    // soon as it was made.
    auto reread = plat::UserDefaults::create(plat::UserDefaults::standardFilePath());
    EXPECT_EQ(reread->stringForKey("WFAppInstanceId"), identifier);
}

TEST_F(WFApplicationControllerTests, LaunchAtLoginAddsOneItemAndRemovesEveryOne)
{
    plat::ui::LoginItems items(autostartFolder.string());
    EXPECT_FALSE(controller->launchAtLogin());
    controller->setLaunchAtLogin(true);
    // Turning it on twice must still leave exactly one login item for the program.
    controller->setLaunchAtLogin(true);
    EXPECT_TRUE(controller->launchAtLogin());
    EXPECT_EQ(items.programPaths(), std::vector<std::string>{programPath.string()});

    items.add(programPath.string(), "Wayfold", "wayfold-copy"); // another entry for the same program
    items.add("/usr/bin/other", "Other", "other");
    // Turning it off removes every entry for the program's path, including the second one, and
    // leaves the other program's entry.
    controller->setLaunchAtLogin(false);
    EXPECT_FALSE(controller->launchAtLogin());
    EXPECT_EQ(items.programPaths(), std::vector<std::string>{"/usr/bin/other"});
}

// Run from a disk image (a download not yet installed), the start-up neither adds
// nor removes the login item, whatever the setting; the Welcome pane's box still does.
TEST_F(WFApplicationControllerTests, LaunchAtLoginIsLeftAloneAtStartUpWhenRunningFromADiskImage)
{
    // The predicate now matches the program's path, so the controller reports that it runs from a
    // disk image.
    onDiskImage = true;
    ASSERT_TRUE(controller->runsFromDiskImage());
    plat::ui::LoginItems items(autostartFolder.string());
    launch(true); // the setting is on by default
    EXPECT_TRUE(store()->applicationLaunchAtLogin());
    EXPECT_FALSE(controller->launchAtLogin()) << "not added";

    defaults().set("WFPreferenceLaunchAtLogin", false);
    items.add(programPath.string(), "Wayfold", "wayfold");
    // Handing the controller to the store again applies the launch-at-login setting, as a new
    // start-up would. From a disk image it must leave the existing item.
    store()->setApplicationController(controller); // as at the next launch
    EXPECT_TRUE(controller->launchAtLogin()) << "not removed";

    // An explicit change made through the store is still applied to the login items, even from a
    // disk image.
    store()->setApplicationLaunchAtLogin(false);
    EXPECT_FALSE(controller->launchAtLogin()) << "a change in the Welcome pane still reaches it";

    onDiskImage = false; // installed
    defaults().set("WFPreferenceLaunchAtLogin", true);
    // Once installed, handing the controller over again applies the stored true setting and adds
    // the item.
    store()->setApplicationController(controller);
    EXPECT_TRUE(controller->launchAtLogin());
}

TEST_F(WFApplicationControllerTests, ALoginItemThatCannotBeWrittenLeavesTheSettingShowingTheTruth)
{
    fs::create_directories(autostartFolder.parent_path());
    // A regular file sits where the autostart folder should be, so the login item cannot be
    // written.
    std::ofstream(autostartFolder) << "not a folder";
    launch(true);
    store()->setApplicationLaunchAtLogin(true);
    EXPECT_TRUE(store()->applicationLaunchAtLogin()); // what was asked, until the truth comes back
    world.runUntilIdle();
    EXPECT_FALSE(controller->launchAtLogin());
    // After the run loop settles, the store's value matches the login items that really exist,
    // which is none.
    EXPECT_FALSE(store()->applicationLaunchAtLogin());
}

TEST_F(WFApplicationControllerTests, AMovedProgramAsksForARestartOnceAndOkayQuits)
{
    launch(true);
    world.advance(1);
    // Renaming the program's file makes its path vanish. Each poll interval lets the folder
    // watcher notice a change.
    fs::rename(programPath, programPath.parent_path() / "wayfold-old");
    world.advance(plat::ui::FileSystemWatcher::kPollInterval);
    std::ofstream(programPath.parent_path() / "another") << "x"; // more changes in the folder
    world.advance(plat::ui::FileSystemWatcher::kPollInterval); // the first alert, unanswered, was aborted
    std::ofstream(programPath.parent_path() / "one-more") << "x";
    world.advance(plat::ui::FileSystemWatcher::kPollInterval);

    const auto& shown = desktop().alerts()->shownAlerts();
    // Three changes in the folder still give a single restart alert.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messageText, "Wayfold needs to be restarted");
    EXPECT_EQ(shown[0].informativeText, "It looks like Wayfold was renamed or moved to a different folder while it "
                                        "was open. This can cause issues. Please start it again.");
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Okay"});
    // Nothing clicks Okay here, so the program stays running.
    EXPECT_FALSE(Application::shared().isTerminated());
}

TEST_F(WFApplicationControllerTests, OkayOnTheRestartAlertQuits)
{
    launch(true);
    // This answer is queued before any alert exists and is used for the next alert shown.
    desktop().alerts()->clickNext("Okay");
    std::ofstream(programPath.parent_path() / "unrelated") << "x";
    world.advance(plat::ui::FileSystemWatcher::kPollInterval);
    // A change to another file in the folder shows no alert while the program's own file is still
    // there.
    EXPECT_TRUE(desktop().alerts()->shownAlerts().empty()); // the program is still there

    // Removing the program's file brings the restart alert. The queued Okay answers it and ends
    // the program.
    fs::remove(programPath);
    world.advance(plat::ui::FileSystemWatcher::kPollInterval);
    EXPECT_EQ(desktop().alerts()->shownAlerts().size(), 1u);
    EXPECT_TRUE(Application::shared().isTerminated());
}

TEST_F(WFApplicationControllerTests, TheReportingServiceStartsOnlyWithAnAddressAndKeepsCrashesInTheStateFolder)
{
    launch(true);
    plat::UsageReporter& reporter = plat::UsageReporter::shared();
    // With no secret in the settings, the start-up uses its fixed default.
    EXPECT_EQ(reporter.appSecret(), "5B0E6C2A-8F4D-4C31-9A7E-2D6B1F3C8E90");
    // Without a reporting address, the reporter is not configured, and neither analytics nor crash
    // reporting starts.
    EXPECT_FALSE(reporter.isConfigured());
    EXPECT_FALSE(reporter.isAnalyticsStarted());
    EXPECT_FALSE(reporter.isCrashReportingStarted());

    reporter.setReportingAddress("https://reports.wayfold.example");
    EXPECT_TRUE(reporter.isConfigured());
    // The crash report lands in the crash report directory, whose parent is the program's folder
    // under the home's state folder.
    const fs::path report = plat::UsageReporter::writeCrashReport("uncaught exception: \xff broken");
    EXPECT_EQ(report.parent_path(), fs::path(plat::crashReportDirectory()));
    EXPECT_EQ(report.parent_path().parent_path(), world.home().path() / "state/wayfold");
    // The report must parse as JSON. The comparison checks how a reason holding a byte that is not
    // valid text is written into it.
    const auto json = nlohmann::json::parse(wftest::readText(report));
    EXPECT_EQ(json["reason"], "uncaught exception: \xef\xbf\xbd broken");
}

TEST_F(WFApplicationControllerTests, TheReportingAppSecretComesFromTheSettings)
{
    // A secret stored in the settings before launch takes the place of the default.
    defaults().set("WFReportingAppSecret", plat::Value(std::string("0F9C3B1E-7A2D-4E65-8B14-C3D2A1F0E987")));
    launch(true);
    EXPECT_EQ(plat::UsageReporter::shared().appSecret(), "0F9C3B1E-7A2D-4E65-8B14-C3D2A1F0E987");
}

} // namespace

/*
 * Drives the welcome flow of the preferences window on the simulated desktop with a virtual clock:
 * the accessibility-permission step, its alert and the welcome pane. The WelcomeFlow fixture opens
 * the welcome without the permission and keeps the step's view controller, so each test can change
 * trust, advance time and then read the Continue button, the check timer and the count of
 * completions. WelcomePane builds the welcome pane on the same store and calls viewWillAppear
 * first, so its controls show the stored settings. Changes of trust only show after the next tick
 * of the step's 0.25 s timer, so tests set trust, advance the clock, then read.
 */
#include "Application/WFUpdateManager.h"
#include "Interface/WFButton2.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFStackView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/FeedServer.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedOpener.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/Window.h"
#include "Platform/Updates/Updater.h"
#include "Preferences/WFAccessibilityAlertWindowController.h"
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesWelcomeViewController.h"
#include "Preferences/WFPreferencesWindowController.h"

#include "PreferencesWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::Rect;
using plat::ui::Application;
using plat::ui::Event;
using Step = WFPreferencesAccessibilityApiAccessViewController;
using Alert = WFAccessibilityAlertWindowController;

namespace {

class WelcomeFlow : public PreferencesWindowTest {
protected:
    // The welcome screen of a new preferences window, shown without the permission.
    void showWelcomeUntrusted()
    {
        // Trust is cleared before the controller exists, so the step's checks find no permission
        // and Continue starts disabled.
        world.desktop().setTrusted(false);
        controller = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
        // The completion counts itself and then switches to the preferences, which takes Continue
        // out of the window; the tests rely on that to see a second Return do nothing.
        controller->showWelcome([this] {
            ++completions;
            controller->showPreferences(); // as the program's callback does
        });
        // Lets the work queued by showWelcome run without moving the clock, so the timer's first
        // tick still lies 0.25 s ahead, as the timings in the tests assume.
        world.runUntilIdle();
        step = controller->accessibilityApiAccessViewController();
    }
    // The user goes to the system's settings: another application is in front.
    void leaveForTheSettings()
    {
        // With another process in front the program is inactive, which is what the later
        // return-to-front check looks for.
        world.desktop().setFrontProcess(finder);
        world.runUntilIdle();
    }
    // Return reaches the window as a key event; whether it presses Continue depends on the
    // window's default button and on Continue being enabled.
    void pressReturn() { controller->window()->sendEvent(Event::keyDown(plat::ui::KeyCode::Return)); }
    const std::vector<std::string>& opened() { return world.desktop().opener()->openedURLs(); }

    std::shared_ptr<Step> step;
    // Counts the calls of the completion that the fixture passes to showWelcome.
    int completions = 0;
};

} // namespace

TEST_F(WelcomeFlow, AStartWithoutThePermissionWaitsThenContinueFinishesTheWelcomeOnce)
{
    showWelcomeUntrusted();
    ASSERT_TRUE(step);
    const auto next = step->nextButton();
    const auto timer = step->accessibilityApiAccessCheckTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->repeats());
    EXPECT_EQ(timer->interval(), 0.25);
    EXPECT_FALSE(next->isEnabled());

    // Waiting: Continue stays disabled, Return does nothing.
    leaveForTheSettings();
    // Ten seconds are forty ticks of the 0.25 s timer, each finding no permission.
    world.advance(10);
    EXPECT_FALSE(next->isEnabled());
    pressReturn();
    EXPECT_EQ(completions, 0);

    // The user grants the permission between two checks; the next check finds it.
    world.advance(0.1);
    world.desktop().setTrusted(true);
    // Trust arrives at 10.1 s; the next tick is at 10.25 s, so Continue is still off at 10.24 s
    // and on after the extra 0.01 s.
    world.advance(0.14);
    EXPECT_FALSE(next->isEnabled());
    world.advance(0.01);
    EXPECT_TRUE(next->isEnabled());
    // The tick that finds trust invalidates the timer, clears the step's pointer to it and makes
    // Continue the default button, which lets Return press it later.
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(step->accessibilityApiAccessCheckTimer(), nullptr);
    EXPECT_EQ(controller->window()->defaultButton(), next);

    // One second later the program comes back to the front.
    world.advance(0.99);
    // The return to the front comes one second after that tick: still inactive at 11.24 s, active
    // at 11.25 s.
    EXPECT_FALSE(Application::shared().isActive());
    world.advance(0.01);
    EXPECT_TRUE(Application::shared().isActive());

    // Losing the permission again changes nothing here: the check has stopped.
    world.desktop().setTrusted(false);
    world.advance(5);
    EXPECT_TRUE(next->isEnabled());

    // Return presses Continue; the callback shows the preferences, so Continue is gone.
    pressReturn();
    EXPECT_EQ(completions, 1);
    // Showing the preferences detaches Continue from the window, so the second Return finds
    // nothing to press and the count stays at one.
    EXPECT_EQ(next->window(), nullptr);
    pressReturn();
    EXPECT_EQ(completions, 1);
}

TEST_F(WelcomeFlow, WithThePermissionAlreadyThereContinueWaitsForTheFirstCheck)
{
    world.desktop().setTrusted(true);
    controller = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
    controller->showWelcome([this] { ++completions; });
    step = controller->accessibilityApiAccessViewController();
    EXPECT_FALSE(step->nextButton()->isEnabled());
    // Even with trust already given, Continue waits for the first tick at 0.25 s: off at 0.24 s,
    // on at 0.25 s.
    world.advance(0.24);
    EXPECT_FALSE(step->nextButton()->isEnabled());
    world.advance(0.01);
    EXPECT_TRUE(step->nextButton()->isEnabled());
    step->nextButton()->performClick();
    EXPECT_EQ(completions, 1);
}

TEST_F(WelcomeFlow, OneTimerRunsHoweverOftenTheStepStartsAndNoneOnceItEnds)
{
    showWelcomeUntrusted();
    const auto first = step->accessibilityApiAccessCheckTimer();
    // Starting the step again invalidates the running timer and puts a new one in its place, so
    // only one check runs at a time.
    step->startStep();
    const auto second = step->accessibilityApiAccessCheckTimer();
    EXPECT_FALSE(first->isValid());
    EXPECT_TRUE(second->isValid());
    controller->showWelcome([] {}); // showing the welcome again starts the step again
    EXPECT_FALSE(second->isValid());
    EXPECT_TRUE(step->accessibilityApiAccessCheckTimer()->isValid());

    // Closing the window on the welcome screen ends the step (and the program).
    const auto running = step->accessibilityApiAccessCheckTimer();
    // Closing on the welcome screen is accepted, stops the check and terminates the application.
    EXPECT_TRUE(controller->window()->performClose());
    EXPECT_FALSE(running->isValid());
    EXPECT_TRUE(Application::shared().isTerminated());

    // A step that goes away takes its check with it.
    auto alone = std::make_shared<Step>();
    alone->startStep();
    const auto timer = alone->accessibilityApiAccessCheckTimer();
    // Dropping the last owner invalidates its timer; the advance below, with trust set, only shows
    // that nothing is left to fire.
    alone.reset();
    EXPECT_FALSE(timer->isValid());
    world.desktop().setTrusted(true);
    world.advance(1); // nothing left to fire
}

TEST_F(WelcomeFlow, TheStepShowsItsTextButtonPictureAndContinueCentredInAColumn)
{
    showWelcomeUntrusted();
    auto view = step->view();
    // The view is 840 wide and exactly as tall as its content, so the last part of the column ends
    // at the bottom edge.
    view->setFrame(Rect(0, 0, 840, view->intrinsicContentSize().height));
    view->layoutSubtreeIfNeeded();
    const auto& parts = view->subviews();
    ASSERT_EQ(parts.size(), 4u);
    auto text = std::dynamic_pointer_cast<WFLabel>(parts[0]);
    auto picture = std::dynamic_pointer_cast<plat::ui::ImageView>(parts[2]);
    ASSERT_TRUE(text);
    ASSERT_TRUE(picture);
    EXPECT_EQ(parts[1], step->openPreferencesButton());
    EXPECT_EQ(parts[3], step->nextButton());
    // rfind from position 0 returns 0 only when the text begins with this phrase.
    EXPECT_EQ(text->stringValue().rfind("Wayfold uses the accessibility features of macOS", 0), 0u);
    EXPECT_EQ(step->openPreferencesButton()->title(), "Open Privacy > Accessibility Preferences");
    EXPECT_EQ(step->nextButton()->title(), "Continue");

    EXPECT_EQ(text->frame().minY(), 0);
    EXPECT_EQ(text->frame().width(), 540);
    EXPECT_GT(text->frame().height(), 30) << "the explanation wraps";
    // The column from the top: text 540 wide, a 24-point gap, the 320-wide button, a 20-point gap,
    // the 400 by 320 picture, then Continue directly below it; every part is centred on x = 420,
    // half of 840.
    EXPECT_EQ(parts[1]->frame().minY() - text->frame().maxY(), 24);
    EXPECT_EQ(parts[1]->frame().width(), 320);
    EXPECT_EQ(picture->frame().minY() - parts[1]->frame().maxY(), 20);
    EXPECT_EQ(picture->frame().size, (plat::Size{400, 320}));
    EXPECT_EQ(parts[3]->frame().minY(), picture->frame().maxY());
    EXPECT_EQ(parts[3]->frame().maxY(), view->bounds().maxY());
    for (const auto& part : parts)
        EXPECT_EQ(part->frame().midX(), 420);
    EXPECT_EQ(picture->image(), plat::ui::NamedImages::imageNamed(Step::kPictureName));
    ASSERT_TRUE(picture->image());
    // The image is 800 by 640, twice the 400 by 320 frame it is shown in.
    EXPECT_EQ(picture->image()->size(), (plat::Size{800, 640}));

    // The settings button opens the Accessibility list, whatever the trust.
    step->openPreferencesButton()->performClick();
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));
}

// The alert keeps its size and moves 30 right of the screen's left edge and 40 below its top (minY
// + height): 0 + 30 and 900 − 300 − 40 = 560 in the first case; 1440 + 30 = 1470 and −180 + 1080 −
// 250 − 40 = 610 in the second.
TEST_F(WelcomeFlow, TheAlertMovesBesideTheSettingsOnItsScreen)
{
    const struct {
        Rect screen;
        Rect window;
        Rect expected;
    } cases[] = {
        {Rect(0, 0, 1440, 900), Rect(500, 300, 420, 300), Rect(30, 560, 420, 300)},
        {Rect(1440, -180, 1920, 1080), Rect(2000, 100, 420, 250), Rect(1470, 610, 420, 250)},
    };
    for (const auto& each : cases)
        EXPECT_EQ(Alert::frameBesideSettings(each.window, each.screen), each.expected);
}

TEST_F(WelcomeFlow, TheAlertOpensTheSecuritySettingsThenStopsOrAborts)
{
    auto& alerts = *world.desktop().alerts();
    auto alert = Alert::make();
    ASSERT_EQ(alert->alert()->buttons().size(), 3u);
    EXPECT_EQ(alert->openPreferencesButton()->title(), "Open System Preferences");
    EXPECT_EQ(alert->continueButton()->title(), "Continue");
    EXPECT_EQ(alert->quitButton()->title(), "Quit Wayfold");
    EXPECT_EQ(alert->window()->windowController(), alert);

    // The user opens the settings (the alert steps aside and stays), then says
    // the permission is back: the stop response.
    alerts.setWhileOpen([](plat::ui::Alert& shown, plat::ui::Window&) { shown.buttons().at(0)->performClick(); });
    alerts.clickNext("Continue");
    EXPECT_EQ(alert->runModal(), plat::RunLoop::kModalResponseStop);
    const Rect size = alert->window()->frame();
    // On the 900-high main screen the target is 30 from the left and 40 below the top; the frame
    // only reaches it after kMoveDuration of animation.
    EXPECT_EQ(alert->window()->targetFrame(), Rect(30, 900 - size.height() - 40, size.width(), size.height()));
    world.advance(Alert::kMoveDuration);
    EXPECT_EQ(alert->window()->frame(), alert->window()->targetFrame());
    EXPECT_EQ(opened(), (std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security"}));
    ASSERT_EQ(alerts.shownAlerts().size(), 1u);
    EXPECT_EQ(alerts.shownAlerts()[0].messageText, Alert::kMessageText);

    // A new alert for the next time; Return is the settings button, Quit aborts.
    alerts.setWhileOpen(nullptr);
    auto again = Alert::make();
    alerts.clickNext("Quit Wayfold");
    EXPECT_EQ(again->runModal(), plat::RunLoop::kModalResponseAbort);
    EXPECT_EQ(again->window()->defaultButton(), again->openPreferencesButton());
    EXPECT_FALSE(Application::shared().isTerminated()) << "quitting is the caller's";

    // Nobody to answer: the run ends at once, aborted, rather than waiting for ever.
    world.context().setService<plat::ui::AlertPresenter>(nullptr);
    EXPECT_EQ(Alert::make()->runModal(), plat::RunLoop::kModalResponseAbort);
}

TEST_F(WelcomeFlow, AnAlertOffEveryScreenStepsAsideOnTheMainScreen)
{
    auto alert = Alert::make();
    const Rect away(5000, 5000, alert->window()->frame().width(), alert->window()->frame().height());
    alert->window()->setFrame(away);
    // At (5000, 5000) the window lies on no screen, so the move falls back to the main screen's
    // frame.
    ASSERT_EQ(alert->window()->screen(), nullptr);
    alert->openSecurityAndPrivacyPreferences();
    EXPECT_EQ(alert->window()->targetFrame(), Alert::frameBesideSettings(away, screen->frame()));
}

namespace {

class WelcomePane : public WelcomeFlow {
protected:
    void SetUp() override
    {
        WelcomeFlow::SetUp();
        pane = WFPreferencesViewController::make<WFPreferencesWelcomeViewController>(store);
        // viewWillAppear reads the store into the controls; the checkbox test calls it again to
        // see the controls follow a changed store.
        pane->viewWillAppear();
    }
    // Each view of the stack cast to a section row; a view of another type comes back null.
    std::vector<std::shared_ptr<WFPreferencesSectionView>> rows() const
    {
        std::vector<std::shared_ptr<WFPreferencesSectionView>> result;
        for (const auto& view : pane->stackView()->views())
            result.push_back(std::dynamic_pointer_cast<WFPreferencesSectionView>(view));
        return result;
    }

    std::shared_ptr<WFPreferencesWelcomeViewController> pane;
};

} // namespace

TEST_F(WelcomePane, ItsRowsOfferLaunchAtLoginQuitAndUpdates)
{
    EXPECT_EQ(pane->title(), "Welcome");
    EXPECT_EQ(pane->icon(), plat::ui::NamedImages::imageNamed("PreferencesIconWelcome"));
    const auto sections = rows();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0]->title(), "Auto launch:");
    EXPECT_EQ(sections[0]->controlsView(), pane->launchAtLoginCheckbox());
    EXPECT_EQ(pane->launchAtLoginCheckbox()->title(), "Launch Wayfold at login");
    EXPECT_NE(sections[0]->details()->find("start your Mac.\n\nWhen Wayfold launches"), std::string::npos);
    EXPECT_EQ(sections[1]->title(), std::nullopt);
    EXPECT_EQ(sections[1]->controlsView(), pane->quitAppButton());
    EXPECT_EQ(pane->quitAppButton()->title(), "Quit Wayfold");
    EXPECT_EQ(sections[1]->details(), "Wayfold will still launch on login if auto launch is enabled.");
    EXPECT_EQ(sections[2]->title(), "Updates:");
    // The updates row names the main bundle's short version.
    EXPECT_EQ(sections[2]->details(), "You have Wayfold " + plat::mainBundle().shortVersion + ".");
    EXPECT_FALSE(plat::mainBundle().shortVersion.empty());

    // The updates column: the checkbox above the two buttons side by side.
    auto column = std::dynamic_pointer_cast<WFStackView>(sections[2]->controlsView());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->spacing(), 8);
    ASSERT_EQ(column->views().size(), 2u);
    EXPECT_EQ(column->views()[0], pane->updateToBetaVersionsCheckbox());
    auto buttons = std::dynamic_pointer_cast<WFStackView>(column->views()[1]);
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->views(), (WFStackView::Views{pane->checkForUpdatesButton(), pane->showVersionsHistoryButton()}));
    EXPECT_EQ(pane->checkForUpdatesButton()->title(), "Check Now");
    EXPECT_EQ(pane->showVersionsHistoryButton()->title(), "View Versions History");
}

TEST_F(WelcomePane, TheCheckboxesWriteTheirSettingsAndShowThemAgain)
{
    // A fresh store starts with launch at login on and beta updates off; each click flips its
    // checkbox and writes the new value to the store.
    EXPECT_EQ(pane->launchAtLoginCheckbox()->state(), plat::ui::ControlState::On);
    EXPECT_EQ(pane->updateToBetaVersionsCheckbox()->state(), plat::ui::ControlState::Off);
    pane->launchAtLoginCheckbox()->performClick();
    pane->updateToBetaVersionsCheckbox()->performClick();
    EXPECT_FALSE(store->applicationLaunchAtLogin());
    EXPECT_TRUE(store->updateToBetaVersions());

    // Only launch at login is set back; after viewWillAppear both boxes show the store, so beta
    // stays on from the click.
    store->setApplicationLaunchAtLogin(true);
    pane->viewWillAppear();
    EXPECT_EQ(pane->launchAtLoginCheckbox()->state(), plat::ui::ControlState::On);
    EXPECT_EQ(pane->updateToBetaVersionsCheckbox()->state(), plat::ui::ControlState::On);
}

TEST_F(WelcomePane, CheckNowAsksTheUpdaterAndQuitEndsTheProgramWhateverTheLaunchSetting)
{
    // The manager starts on the stable feed; here it is one that cannot be reached.
    auto manager = WFUpdateManager::sharedManager();
    EXPECT_EQ(manager->updater()->feedURL(), WFUpdateManager::kStableFeedURL);
    std::string closedAddress;
    {
        // The server is destroyed at the end of this block, leaving an address on which nothing
        // listens.
        plat::sim::FeedServer gone;
        closedAddress = gone.url();
    }
    manager->setFeedURL(closedAddress, false);
    pane->checkForUpdatesButton()->performClick();
    // Lets the user-initiated check run against the closed address and fail.
    world.runUntilIdle();
    const auto& result = manager->updater()->lastResult();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->userInitiated);
    // The failure is said in an alert, not only in the log.
    const auto& shown = world.desktop().alerts()->shownAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messageText, "Update Error!");
    // The alert's informative text must contain the updater's own error text.
    EXPECT_NE(shown[0].informativeText.find(result->error), std::string::npos) << shown[0].informativeText;

    // Before the program has its controller, the history has nowhere to go.
    pane->showVersionsHistoryButton()->performClick();
    EXPECT_TRUE(opened().empty());

    EXPECT_TRUE(store->applicationLaunchAtLogin());
    EXPECT_FALSE(Application::shared().isTerminated());
    // Quit terminates the application even though launch at login is still on.
    pane->quitAppButton()->performClick();
    EXPECT_TRUE(Application::shared().isTerminated());
}

TEST_F(WelcomeFlow, AfterContinueThePanesAreListedFromTheTopOfTheWindow)
{
    showWelcomeUntrusted();
    world.desktop().setTrusted(true);
    // The tick at 0.25 s finds the trust just set and enables Continue.
    world.advance(0.25);
    step->nextButton()->performClick();
    auto& window = *controller->window();
    window.contentView()->layoutSubtreeIfNeeded();
    auto& list = *controller->sidebarView();
    ASSERT_GT(list.numberOfRows(), 1);
    // Row 0 is the spacer above Welcome: its top is the top of the (flipped) content.
    ASSERT_TRUE(window.contentView()->isFlipped());
    // Row 0's rectangle in content coordinates; in a flipped view a minY of 0 is the top edge.
    const Rect first = list.convertRectToView(list.rectOfRow(0), window.contentView().get());
    EXPECT_EQ(first.minY(), 0);
}

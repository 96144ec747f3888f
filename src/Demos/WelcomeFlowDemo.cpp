/*
 * Runs two scripted flows on the simulated desktop and virtual clock, printing timed lines and
 * writing pictures of each stage. The first flow starts with the permission withheld and shows the
 * welcome screen through a preferences window controller. It then clicks the button that opens the
 * settings, grants the permission, and steps the clock to the trust check and the activation
 * delay. Return then presses Continue, and the completion shows the preferences. The second flow
 * scripts the simulated alerts so that one alert opens the settings and is answered with Continue,
 * and a fresh alert is answered with Quit. Trust is restored at the end.
 */
#include "Demos/WelcomeFlowDemo.h"

#include "Demos/DemoPictures.h"
#include "Interface/WFButton2.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedOpener.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFAccessibilityAlertWindowController.h"
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesViewController.h"
#include "Preferences/WFPreferencesWindowController.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Turns a modal response into a readable phrase for the printout; any code other than stop or
// abort falls to "another response".
const char* responseName(long response)
{
    switch (response) {
    case plat::RunLoop::kModalResponseStop:
        return "stop (-1000): the alert closes and the permission is checked again";
    case plat::RunLoop::kModalResponseAbort:
        return "abort (-1001): the program quits";
    default:
        return "another response";
    }
}

} // namespace

void runWelcomeFlowDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                        const std::filesystem::path& outputFolder)
{
    std::printf("\nWelcome flow: a start without the accessibility permission:\n");
    auto& application = plat::ui::Application::shared();
    // at() gives the seconds elapsed since this demo began, so the printed times start near zero
    // even if earlier sections advanced the shared clock.
    const double start = executor.clock().now();
    auto at = [&] { return executor.clock().now() - start; };
    // Prints the path only when writeWindowPicture reports success; a failed write stays silent.
    auto picture = [&](plat::ui::Window& window, const std::string& name) {
        if (wfdemo::writeWindowPicture(window, outputFolder / name))
            std::printf("           wrote %s\n", (outputFolder / name).c_str());
    };
    // Counting the URLs opened before this demo lets lastOpened report only what this flow opened,
    // or "(nothing)", never an opening left by an earlier section.
    const std::size_t openedBefore = desktop.opener()->openedURLs().size();
    auto lastOpened = [&] {
        const auto& opened = desktop.opener()->openedURLs();
        return opened.size() > openedBefore ? opened.back() : std::string("(nothing)");
    };

    // The permission starts missing, so the welcome step has to wait and poll.
    desktop.setTrusted(false);
    auto store = std::make_shared<WFPreferencesManager>();
    auto controller = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
    int completions = 0;
    // The completion holds only a weak reference to the controller it is handed to; if the
    // controller is gone, the count still rises but nothing is shown.
    const std::weak_ptr<WFPreferencesWindowController> weakController = controller;
    controller->showWelcome([&completions, weakController] {
        ++completions;
        if (auto shown = weakController.lock())
            shown->showPreferences();
    });
    // Lets queued work run, so the window, the step's buttons and its check timer exist before
    // they are read below.
    executor.runUntilIdle();
    auto& window = *controller->window();
    const auto step = controller->accessibilityApiAccessViewController();
    const auto& next = step->nextButton();
    std::printf("  t=%5.2f  the welcome screen shows; Continue %s; the trust check runs every %.2f s\n", at(),
                next->isEnabled() ? "enabled" : "disabled", step->accessibilityApiAccessCheckTimer()->interval());
    // Layout is forced before each picture so that the picture shows the state just printed.
    window.contentView()->layoutSubtreeIfNeeded();
    picture(window, "welcome-waiting.png");

    executor.advance(1.5);
    step->openPreferencesButton()->performClick();
    if (auto finder = desktop.pidForBundleIdentifier("com.apple.finder"))
        desktop.setFrontProcess(*finder); // the settings come to the front
    executor.runUntilIdle();
    std::printf("  t=%5.2f  \"%s\" opens %s; the program is %s\n", at(), step->openPreferencesButton()->title().c_str(),
                lastOpened().c_str(), application.isActive() ? "active" : "behind the settings");

    executor.advance(2.1);
    // Only the desktop's trust changes here; the printout reads Continue's state before any check
    // has run.
    desktop.setTrusted(true);
    std::printf("  t=%5.2f  the user ticks Wayfold in the settings; Continue still %s\n", at(),
                next->isEnabled() ? "enabled" : "disabled");
    // The next check is due at the timer's next firing.
    if (const auto& timer = step->accessibilityApiAccessCheckTimer())
        executor.advance(std::max(0.0, timer->fireDate() - executor.clock().now()));
    // The clock was advanced exactly to the timer's fire date, with max keeping the step from
    // going negative, so the check has run; the line reports whether Continue became the default
    // button and whether the timer pointer is now null.
    std::printf("  t=%5.2f  the next check finds the permission: Continue enabled, %s; the check %s\n", at(),
                window.defaultButton() == next ? "the default button (Return presses it)" : "not the default button",
                step->accessibilityApiAccessCheckTimer() ? "still runs" : "has stopped");
    // Advancing by kActivationDelay brings the delayed return to the front due before the state is
    // read.
    executor.advance(WFPreferencesAccessibilityApiAccessViewController::kActivationDelay);
    std::printf("  t=%5.2f  one second later the program comes back to the front (%s)\n", at(),
                application.isActive() ? "active" : "still behind");
    window.contentView()->layoutSubtreeIfNeeded();
    picture(window, "welcome-granted.png");

    // Return goes to the window, which presses its default button; if that is Continue, the
    // completion runs and asks for the preferences.
    window.sendEvent(plat::ui::Event::keyDown(plat::ui::KeyCode::Return));
    executor.runUntilIdle();
    // The temporary pane string lives until the end of the full expression, so its c_str stays
    // valid through the printf call.
    std::printf("  t=%5.2f  Return presses Continue: the callback ran %d time(s); the window shows the %s\n", at(),
                completions, controller->currentPreferencesViewController()
                                 ? ("preferences on the " + controller->currentPreferencesViewController()->title() +
                                    " pane").c_str()
                                 : "welcome screen");
    window.contentView()->layoutSubtreeIfNeeded();
    picture(window, "welcome-preferences.png");
    // The welcome window is hidden before the alert section, so it stays out of the screen
    // pictures.
    window.orderOut();

    std::printf("\nThe accessibility alert, while the permission is missing after start-up:\n");
    desktop.setTrusted(false);
    auto& alerts = *desktop.alerts();
    const auto& screens = application.screens();
    // The user first opens the settings (the alert steps aside and stays), then says the permission is back.
    alerts.setWhileOpen([&](plat::ui::Alert&, plat::ui::Window& shown) {
        if (!screens.empty() && wfdemo::writeScreenPicture(*screens.front(), outputFolder / "accessibility-alert.png"))
            std::printf("           wrote %s\n", (outputFolder / "accessibility-alert.png").c_str());
        picture(shown, "accessibility-alert-window.png");
        if (auto controller = std::dynamic_pointer_cast<WFAccessibilityAlertWindowController>(shown.windowController()))
            controller->openPreferencesButton()->performClick();
    });
    // Continue is queued as the scripted click that answers this first alert.
    alerts.clickNext(WFAccessibilityAlertWindowController::kContinueTitle);
    auto alert = WFAccessibilityAlertWindowController::make();
    const long stopped = alert->runModal();
    std::printf("  \"%s\" opened %s and moved the alert to (%.0f, %.0f); \"%s\" answered %s\n",
                WFAccessibilityAlertWindowController::kOpenPreferencesTitle, lastOpened().c_str(),
                alert->window()->targetFrame().minX(), alert->window()->targetFrame().minY(),
                WFAccessibilityAlertWindowController::kContinueTitle, responseName(stopped));
    // Waiting kMoveDuration lets the move aside finish before the screen is pictured.
    executor.advance(WFAccessibilityAlertWindowController::kMoveDuration);
    if (!screens.empty() && wfdemo::writeScreenPicture(*screens.front(), outputFolder / "accessibility-alert-aside.png"))
        std::printf("           wrote %s\n", (outputFolder / "accessibility-alert-aside.png").c_str());
    alert->window()->close();

    // Clearing the callback means the second alert gets no pictures and no settings click, only
    // the queued Quit.
    alerts.setWhileOpen(nullptr);
    alerts.clickNext(WFAccessibilityAlertWindowController::kQuitTitle);
    auto again = WFAccessibilityAlertWindowController::make();
    const long aborted = again->runModal();
    std::printf("  a new alert; \"%s\" answered %s\n", WFAccessibilityAlertWindowController::kQuitTitle,
                responseName(aborted));
    again->window()->close();

    // Back to what the other sections expect.
    desktop.setTrusted(true);
    executor.advance(1);
}

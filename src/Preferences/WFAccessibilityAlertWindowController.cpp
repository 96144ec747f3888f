/*
 * Builds and runs the accessibility alert. make sets up a platform alert with an icon and three
 * buttons, wraps its window in the controller, and points each button at a controller method.
 * runModal centres the window, posts the presenter notification so it runs inside the modal
 * session, and then blocks. Continue stops the session and Quit aborts it. Open Preferences moves
 * the window beside the settings and opens the security settings address, but leaves the session
 * running.
 */
#include "Preferences/WFAccessibilityAlertWindowController.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/UrlOpener.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesImages.h"

using Controller = WFAccessibilityAlertWindowController;

std::shared_ptr<Controller> Controller::make()
{
    auto alert = std::make_shared<plat::ui::Alert>();
    alert->setMessageText(kMessageText);
    alert->setInformativeText(kInformativeText);
    // The images are registered before the icon is looked up, so imageNamed can find it.
    WFPreferencesImages::registerImages(plat::ui::NamedImages::shared());
    alert->setIcon(plat::ui::NamedImages::imageNamed(kIconName));
    // The first button is the default one, shown rightmost.
    alert->addButtonWithTitle(kOpenPreferencesTitle);
    alert->addButtonWithTitle(kContinueTitle);
    alert->addButtonWithTitle(kQuitTitle);
    auto window = alert->window();
    // The controller holds the alert, which keeps it alive for the weak reference taken in
    // runModal.
    auto controller = plat::ui::WindowController::make<Controller>(alert, window);

    // The alert's own buttons would end the run with their index; these act instead.
    const std::weak_ptr<Controller> weak = controller;
    // Turns a member function into a control handler. The handler holds only a weak pointer, so it
    // does nothing once the controller is gone.
    const auto action = [weak](void (Controller::*method)()) {
        return [weak, method](plat::ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    controller->openPreferencesButton()->setAction(action(&Controller::openSecurityAndPrivacyPreferences));
    controller->continueButton()->setAction(action(&Controller::accessibilityServiceActivated));
    controller->quitButton()->setAction(action(&Controller::quit));
    return controller;
}

Controller::WFAccessibilityAlertWindowController(std::shared_ptr<plat::ui::Alert> alert,
                                                 std::shared_ptr<plat::ui::Window> window)
    : plat::ui::WindowController(std::move(window)), alert_(std::move(alert))
{
}

long Controller::runModal()
{
    auto window = this->window();
    window->center();
    auto presenter = plat::Context::current().service<plat::ui::AlertPresenter>();
    const std::weak_ptr<plat::ui::Alert> weakAlert = alert_;
    // Posted to the main run loop, so it runs after runModalForWindow has started the session. If
    // the alert is gone or no presenter is registered, the session is aborted at once.
    plat::RunLoop::main().post([weakAlert, presenter, window] {
        auto alert = weakAlert.lock();
        if (alert && presenter)
            presenter->alertDidOpen(*alert, *window);
        else
            plat::ui::Application::shared().abortModal();
    });
    // Returns the session's response: a stop comes from Continue, and an abort comes from Quit or
    // a failed presentation.
    return plat::ui::Application::shared().runModalForWindow(window);
}

// The size is kept and the window is placed at the screen's left edge plus kScreenLeftInset, with
// its top kScreenTopInset below the screen's top in bottom-left coordinates. For example, on a
// screen at origin 0 and 900 high, a window 180 high gets y = 900 − 180 − kScreenTopInset.
plat::Rect Controller::frameBesideSettings(const plat::Rect& windowFrame, const plat::Rect& screenFrame)
{
    return plat::Rect(screenFrame.minX() + kScreenLeftInset,
                      screenFrame.minY() + screenFrame.height() - windowFrame.height() - kScreenTopInset,
                      windowFrame.width(), windowFrame.height());
}

void Controller::openSecurityAndPrivacyPreferences()
{
    auto window = this->window();
    // An alert off every screen goes to the main screen rather than below it.
    plat::ui::ScreenRef screen = window->screen();
    if (!screen)
        screen = plat::ui::Application::shared().mainScreen();
    // With no screen at all, the window is not moved, but the settings are still opened.
    if (screen)
        window->setFrameAnimated(frameBesideSettings(window->frame(), screen->frame()), kMoveDuration);
    // A fixed address handed to the desktop's opener; no script is run.
    plat::ui::UrlOpener::open(kSecuritySettingsURL);
}

void Controller::accessibilityServiceActivated()
{
    // Ends the modal run normally.
    plat::ui::Application::shared().stopModal();
}

void Controller::quit()
{
    plat::ui::Application::shared().abortModal();
}

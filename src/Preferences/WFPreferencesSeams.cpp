// Do-nothing bodies of the preferences window's declared interface, until the
// window and its panes are built.
#include "Preferences/WFPreferencesWindowController.h"

std::shared_ptr<WFPreferencesWindowController>
WFPreferencesWindowController::windowControllerWithPreferencesManager(std::shared_ptr<WFPreferencesManager>)
{
    return plat::ui::WindowController::make<WFPreferencesWindowController>();
}

void WFPreferencesWindowController::showWelcome(std::function<void()>) {}
void WFPreferencesWindowController::showPreferences() {}
void WFPreferencesWindowController::showPreferencesView(const std::shared_ptr<WFPreferencesViewController>&) {}

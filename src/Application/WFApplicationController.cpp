#include "Application/WFApplicationController.h"

#include "Preferences/WFPreferencesManager.h"

// The start-up that makes the controller comes with the application itself;
// until then there is none and nothing asks it for anything.

std::shared_ptr<WFApplicationController> WFApplicationController::sharedController() { return nullptr; }

std::shared_ptr<WFPreferencesManager> WFApplicationController::preferencesManager() const { return nullptr; }

void WFApplicationController::showPreferences() {}

std::shared_ptr<WFPreferencesWindowController> WFApplicationController::preferencesWindowController() { return nullptr; }

bool WFApplicationController::launchAtLogin() const { return false; }

void WFApplicationController::setLaunchAtLogin(bool) {}

void WFApplicationController::showChangesInBrowser() {}

void WFApplicationController::quit() {}

#pragma once

#include <memory>

class WFPreferencesManager;
class WFPreferencesWindowController;

// The program's controller: it starts the components, wires them and owns the
// windows of the whole application. Only what other parts already reach it for
// is declared so far. Main thread only.
class WFApplicationController {
public:
    // The controller of the current context; nullptr until the program has made one.
    static std::shared_ptr<WFApplicationController> sharedController();

    std::shared_ptr<WFPreferencesManager> preferencesManager() const;
    // Brings up the preferences window.
    void showPreferences();
    // The preferences window's controller, made on first use.
    std::shared_ptr<WFPreferencesWindowController> preferencesWindowController();
    // Whether the program is among the user's login items; setting it adds or
    // removes the item only when the state differs.
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool launchAtLogin);
    // Opens the page of version changes in the default browser.
    void showChangesInBrowser();
    void quit();
};

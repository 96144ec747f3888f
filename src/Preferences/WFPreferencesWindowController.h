#pragma once

#include "Platform/UI/WindowController.h"

#include <functional>
#include <memory>

class WFPreferencesManager;
class WFPreferencesViewController;

// The program's one ordinary window, 840 × 620: the welcome screen while the
// program waits for the accessibility permission, else the preferences (a
// source list of panes and the selected pane). Main thread only.
//
// Only the interface is declared so far; the window comes with its own work.
class WFPreferencesWindowController : public plat::ui::WindowController {
public:
    static std::shared_ptr<WFPreferencesWindowController>
    windowControllerWithPreferencesManager(std::shared_ptr<WFPreferencesManager> preferencesManager);

    // Shows the welcome screen; `stepComplete` runs when the user finishes it.
    void showWelcome(std::function<void()> stepComplete);
    void showPreferences();
    // Selects the pane in the source list, which shows it.
    void showPreferencesView(const std::shared_ptr<WFPreferencesViewController>& pane);
    std::shared_ptr<WFPreferencesViewController> rulesPreferencesViewController() const { return nullptr; }
};

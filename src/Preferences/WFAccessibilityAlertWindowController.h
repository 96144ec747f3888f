#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/WindowController.h"

#include <memory>

// The alert the program runs modally while the accessibility permission is
// missing after start-up. One alert serves one modal run; the program makes a
// new one for every time it asks again. Its three buttons:
// - "Open System Preferences" moves the alert to the top left of its screen, out
//   of the way of the settings window, and opens the system's Security settings;
//   the alert stays;
// - "Continue" ends the modal run with the stop response (the program then
//   checks the permission again);
// - "Quit Wayfold" ends it with the abort response (the program then quits).
// Main thread only.
class WFAccessibilityAlertWindowController : public plat::ui::WindowController {
public:
    static constexpr char kMessageText[] = "Wayfold needs accessibility access";
    static constexpr char kInformativeText[] =
        "Wayfold can no longer use the accessibility features of macOS, which it needs to get information about "
        "and switch apps & windows. Allow Wayfold access again in System Preferences > Security & Privacy > "
        "Privacy > Accessibility, then choose Continue.";
    static constexpr char kOpenPreferencesTitle[] = "Open System Preferences";
    static constexpr char kContinueTitle[] = "Continue";
    static constexpr char kQuitTitle[] = "Quit Wayfold";
    static constexpr char kIconName[] = "AccessibilityAlertIcon";
    // The Security pane of the system's settings.
    static constexpr char kSecuritySettingsURL[] = "x-apple.systempreferences:com.apple.preference.security";
    static constexpr double kScreenLeftInset = 30;
    static constexpr double kScreenTopInset = 40;
    static constexpr double kMoveDuration = 0.2;

    // A new alert with its window laid out, not yet on screen.
    static std::shared_ptr<WFAccessibilityAlertWindowController> make();

    WFAccessibilityAlertWindowController(std::shared_ptr<plat::ui::Alert> alert, std::shared_ptr<plat::ui::Window> window);

    // Shows the alert centred and runs it modally until one of its buttons ends
    // the run; answers the stop response (−1000) or the abort response (−1001).
    // The desktop's alert presenter brings the user's answer; without one the
    // run is aborted. The window stays on screen for the caller to close.
    long runModal();

    // The buttons' actions.
    void openSecurityAndPrivacyPreferences();
    void accessibilityServiceActivated();
    void quit();

    // Where the alert goes to make room for the settings: 30 points from the left
    // edge and 40 points below the top edge of `screenFrame`, its size unchanged.
    static plat::Rect frameBesideSettings(const plat::Rect& windowFrame, const plat::Rect& screenFrame);

    const std::shared_ptr<plat::ui::Alert>& alert() const { return alert_; }
    const std::shared_ptr<plat::ui::Button>& openPreferencesButton() const { return alert_->buttons().at(0); }
    const std::shared_ptr<plat::ui::Button>& continueButton() const { return alert_->buttons().at(1); }
    const std::shared_ptr<plat::ui::Button>& quitButton() const { return alert_->buttons().at(2); }

private:
    std::shared_ptr<plat::ui::Alert> alert_;
};

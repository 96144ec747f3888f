#pragma once

#include "Platform/Foundation/Timer.h"
#include "Platform/UI/ViewController.h"

#include <functional>
#include <memory>

class WFButton2;

// The accessibility step of the welcome screen: explains the permission, opens
// the system's settings for it, and enables Continue once the program is trusted.
//
// The step waits (the trust check runs every 0.25 seconds, Continue disabled),
// then is granted (the check has stopped; Continue is enabled and the window's
// default button, and a second later the program comes to the front), then
// finished when the user presses Continue, which runs `stepComplete`. Once
// enabled, Continue stays enabled: the check does not run any more.
// Make it with `std::make_shared`: its timer reaches it through a weak pointer.
// Main thread only.
class WFPreferencesAccessibilityApiAccessViewController
    : public plat::ui::ViewController,
      public std::enable_shared_from_this<WFPreferencesAccessibilityApiAccessViewController> {
public:
    static constexpr double kCheckInterval = 0.25;
    static constexpr double kActivationDelay = 1.0;
    static constexpr double kTextWidth = 540;
    static constexpr double kOpenButtonWidth = 320;
    static constexpr double kPictureWidth = 400;
    static constexpr double kPictureHeight = 320;
    static constexpr double kButtonSpacing = 24;  // between the text and the settings button
    static constexpr double kPictureSpacing = 20; // between the settings button and the picture
    static constexpr char kPictureName[] = "AccessibilityPreferencesWindow";
    // The Accessibility list of the system's Security & Privacy settings.
    static constexpr char kAccessibilitySettingsURL[] =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

    ~WFPreferencesAccessibilityApiAccessViewController() override;

    // Run by Continue.
    const std::function<void()>& stepComplete() const { return stepComplete_; }
    void setStepComplete(std::function<void()> stepComplete) { stepComplete_ = std::move(stepComplete); }

    // Starts the repeating trust check (one timer, however often it is started).
    void startStep();
    // Stops it.
    void endStep();
    // One trust check: once the program is trusted, the step is granted.
    void checkAccessibilityApiAccess();
    // Opens the system's list of applications allowed to use accessibility.
    void openAccessibilityPreferences();
    // Continue: runs `stepComplete`.
    void next();

    const std::shared_ptr<plat::Timer>& accessibilityApiAccessCheckTimer() const
    {
        return accessibilityApiAccessCheckTimer_;
    }
    const std::shared_ptr<WFButton2>& openPreferencesButton() const { return openPreferencesButton_; }
    const std::shared_ptr<WFButton2>& nextButton() const { return nextButton_; }

    void loadView() override;

private:
    std::function<void()> stepComplete_;
    std::shared_ptr<plat::Timer> accessibilityApiAccessCheckTimer_;
    std::shared_ptr<WFButton2> openPreferencesButton_;
    std::shared_ptr<WFButton2> nextButton_;
};

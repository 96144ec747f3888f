#pragma once

#include "Platform/UI/ViewController.h"

#include <functional>

// The accessibility step of the welcome screen: explains the permission, opens
// the system's settings for it, and enables Continue once the program is trusted.
//
// Only the interface is declared so far; the step comes with the welcome flow.
class WFPreferencesAccessibilityApiAccessViewController : public plat::ui::ViewController {
public:
    // Run by Continue.
    void setStepComplete(std::function<void()> stepComplete) { stepComplete_ = std::move(stepComplete); }
    // Starts (and ends) the repeating trust check.
    void startStep() {}
    void endStep() {}

private:
    std::function<void()> stepComplete_;
};

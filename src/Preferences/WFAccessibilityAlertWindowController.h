#pragma once

#include "Platform/UI/WindowController.h"

#include <memory>

// The alert the program runs modally while the accessibility permission is
// missing after start-up. Its window ends the modal loop with the stop response
// once the user says the permission is back, or with the abort response to quit.
//
// Only the interface is declared so far; the alert comes with the welcome flow.
class WFAccessibilityAlertWindowController : public plat::ui::WindowController {
public:
    static std::shared_ptr<WFAccessibilityAlertWindowController> make()
    {
        return plat::ui::WindowController::make<WFAccessibilityAlertWindowController>();
    }
};

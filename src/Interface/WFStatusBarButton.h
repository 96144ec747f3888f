#pragma once

#include "Platform/UI/Button.h"

// The button of the application's status items: it sends its action at mouse
// down, at once, with no highlight tracking and no wait for the mouse-up.
class WFStatusBarButton : public plat::ui::StatusBarButton {
public:
    void mouseDown(const plat::ui::Event& event) override;
    void mouseUp(const plat::ui::Event&) override {}
};

#pragma once

#include "Windows/WFWindow.h"

// A switcher panel's window: it takes key status, so that the first panel can
// receive typing, and hands key equivalents and wheel events to its controller.
class WFPanelWindow : public WFWindow {
public:
    using WFWindow::WFWindow;

    bool canBecomeKeyWindow() const override { return true; }
    bool performKeyEquivalent(const plat::ui::Event& event) override;
    void scrollWheel(const plat::ui::Event& event) override;
};

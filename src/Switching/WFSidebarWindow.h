#pragma once

#include "Windows/WFWindow.h"

// The sidebar's window: a horizontal trackpad swipe over it asks its controller
// to hide the sidebar (the controller decides whether the direction is the
// sidebar's own edge).
class WFSidebarWindow : public WFWindow {
public:
    static constexpr double kSwipeDampenAmountMin = -10;
    static constexpr double kSwipeDampenAmountMax = 10;
    // The swipe's message reaches the controller this much later.
    static constexpr double kSwipeMessageDelay = 0.05;

    using WFWindow::WFWindow;

    // Tracks the gesture of a mostly horizontal scroll with a phase as a swipe;
    // wheel events and mostly vertical scrolls are left alone here.
    void scrollWheel(const plat::ui::Event& event) override;
};

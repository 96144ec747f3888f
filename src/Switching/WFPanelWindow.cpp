/*
 * Forwards key equivalents and wheel events to the window's controller; with no controller, key
 * equivalents report unhandled and wheel events are dropped.
 */
#include "Switching/WFPanelWindow.h"

#include "Platform/UI/WindowController.h"

bool WFPanelWindow::performKeyEquivalent(const plat::ui::Event& event)
{
    auto controller = windowController();
    return controller && controller->performKeyEquivalent(event);
}

void WFPanelWindow::scrollWheel(const plat::ui::Event& event)
{
    if (auto controller = windowController())
        controller->scrollWheel(event);
}

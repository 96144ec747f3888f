/*
 * Sends the action on every mouse down; mouse-up does nothing.
 */
#include "Interface/WFStatusBarButton.h"

void WFStatusBarButton::mouseDown(const plat::ui::Event&)
{
    sendAction();
}

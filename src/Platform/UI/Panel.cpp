/*
 * Keeps a panel's floating flag and its window level in step.
 */
#include "Platform/UI/Panel.h"

namespace plat::ui {

void Panel::setFloatingPanel(bool floating)
{
    floatingPanel_ = floating;
    setLevel(floating ? WindowLevelFloating : WindowLevelNormal);
}

} // namespace plat::ui

/*
 * Configures the momentary-light push behaviour and rounded bezel at construction.
 */
#include "Interface/WFButton2.h"

WFButton2::WFButton2()
{
    setButtonType(plat::ui::ButtonType::MomentaryLight);
    setBezelStyle(plat::ui::BezelStyle::Rounded);
}

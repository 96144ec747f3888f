/*
 * Gives the Gestures pane its sidebar title and the icon drawn and registered under
 * PreferencesIconGestures.
 */
#include "Preferences/WFPreferencesGesturesViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesGesturesViewController::title() const
{
    return "Gestures";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesGesturesViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconGestures");
}

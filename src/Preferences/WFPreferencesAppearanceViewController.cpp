/*
 * Gives the Appearance pane its sidebar title and the icon drawn and registered under
 * PreferencesIconAppearance.
 */
#include "Preferences/WFPreferencesAppearanceViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesAppearanceViewController::title() const
{
    return "Appearance";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesAppearanceViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconAppearance");
}

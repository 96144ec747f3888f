#include "Preferences/WFPreferencesRecentSwitcherViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesRecentSwitcherViewController::title() const
{
    return "Command-Tab";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesRecentSwitcherViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconRecentSwitcher");
}

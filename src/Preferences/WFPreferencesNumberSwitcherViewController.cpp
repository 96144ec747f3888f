#include "Preferences/WFPreferencesNumberSwitcherViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesNumberSwitcherViewController::title() const
{
    return "Number Switcher";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesNumberSwitcherViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconNumberSwitcher");
}

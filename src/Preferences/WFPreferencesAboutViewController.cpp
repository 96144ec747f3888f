#include "Preferences/WFPreferencesAboutViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesAboutViewController::title() const
{
    return "About";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesAboutViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconAbout");
}

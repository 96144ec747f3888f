#include "Preferences/WFPreferencesWelcomeViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesWelcomeViewController::title() const
{
    return "Welcome";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesWelcomeViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconWelcome");
}

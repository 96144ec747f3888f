#include "Preferences/WFPreferencesGeneralViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesGeneralViewController::title() const
{
    return "General";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesGeneralViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconGeneral");
}

#include "Preferences/WFPreferencesSearchViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesSearchViewController::title() const
{
    return "Search";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesSearchViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconSearch");
}

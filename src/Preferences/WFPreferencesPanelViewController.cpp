#include "Preferences/WFPreferencesPanelViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesPanelViewController::title() const
{
    return "Panel";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesPanelViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconPanel");
}

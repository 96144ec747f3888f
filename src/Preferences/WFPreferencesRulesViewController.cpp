#include "Preferences/WFPreferencesRulesViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesRulesViewController::title() const
{
    return "Rules";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesRulesViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconRules");
}

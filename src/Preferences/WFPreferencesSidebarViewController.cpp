#include "Preferences/WFPreferencesSidebarViewController.h"

#include "Platform/UI/NamedImages.h"

std::string WFPreferencesSidebarViewController::title() const
{
    return "Sidebar";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesSidebarViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconSidebar");
}

#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

// The "Sidebar" pane of the preferences.
//
// Only its title and icon so far; its rows come with the pane's own work.
class WFPreferencesSidebarViewController : public WFPreferencesViewController {
public:
    std::string title() const override;
    std::shared_ptr<const plat::gfx::Image> icon() const override;
};

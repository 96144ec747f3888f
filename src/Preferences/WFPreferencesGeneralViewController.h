#pragma once

#include "Interface/WFPopUpButton.h"
#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>
#include <vector>

class WFCheckbox;

// The General pane: the keyboard layout used while searching, the Dock-icon
// action for applications without windows, the multiple-display switching
// workaround and the application badges.
class WFPreferencesGeneralViewController : public WFPreferencesViewController {
public:
    std::string title() const override { return "General"; }
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    // The enabled keyboard layouts, then the enabled keyboard input modes, in the
    // keyboard's order, as pop-up options (localized name, identifier). Asked
    // afresh every time, so a source enabled meanwhile shows up.
    static std::vector<WFPopUpButton::Option> inputSources();

    const std::shared_ptr<WFPopUpButton>& searchInputSourcePopUpButton() const { return searchInputSourcePopUpButton_; }
    const std::shared_ptr<WFCheckbox>& pressDockIconWhenActivatingApplication() const
    {
        return pressDockIconWhenActivatingApplication_;
    }
    const std::shared_ptr<WFCheckbox>& enableAlternativeSwitchingMethodCheckbox() const
    {
        return enableAlternativeSwitchingMethodCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& showDockIconStatusCheckbox() const { return showDockIconStatusCheckbox_; }

protected:
    void initSections() override;
    void bindControls() override;

private:
    // A row of its own for a checkbox with its help text, without a title.
    std::shared_ptr<WFCheckbox> addCheckboxRow(const std::string& title, const std::string& details);

    std::shared_ptr<WFPopUpButton> searchInputSourcePopUpButton_;
    std::shared_ptr<WFCheckbox> pressDockIconWhenActivatingApplication_;
    std::shared_ptr<WFCheckbox> enableAlternativeSwitchingMethodCheckbox_;
    std::shared_ptr<WFCheckbox> showDockIconStatusCheckbox_;
};

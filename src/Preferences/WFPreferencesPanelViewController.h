#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFCheckbox;
class WFRadioOptions;
class WFSlider;

// The Panel pane: on which screens the switcher panel shows, its width, whether
// the pointer and the scroll wheel move its selection, and a reference of the
// panel's key commands (which set nothing).
class WFPreferencesPanelViewController : public WFPreferencesViewController {
public:
    static constexpr char kIdentifier[] = "WFPreferencesViewPanel";
    std::string identifier() const override { return kIdentifier; }

    std::string title() const override;
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    const std::shared_ptr<WFRadioOptions>& panelDisplayModeOptions() const { return panelDisplayModeOptions_; }
    const std::shared_ptr<WFSlider>& panelWidthSlider() const { return panelWidthSlider_; }
    const std::shared_ptr<WFCheckbox>& panelUpdatesSelectionOnMouseMoveCheckbox() const
    {
        return panelUpdatesSelectionOnMouseMoveCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& panelChangeSelectionOnScrollEnabledCheckbox() const
    {
        return panelChangeSelectionOnScrollEnabledCheckbox_;
    }

protected:
    void initSections() override;
    void bindControls() override;

private:
    std::shared_ptr<WFRadioOptions> panelDisplayModeOptions_;
    std::shared_ptr<WFSlider> panelWidthSlider_;
    std::shared_ptr<WFCheckbox> panelUpdatesSelectionOnMouseMoveCheckbox_;
    std::shared_ptr<WFCheckbox> panelChangeSelectionOnScrollEnabledCheckbox_;
};

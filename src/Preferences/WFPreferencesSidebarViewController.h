/*
 * Declares the Sidebar pane as a preferences view controller with a fixed identifier, a title and
 * an icon, and gives read access to its seven controls. The controls are null until initSections
 * creates them, and bindControls then ties them to preferences.
 */
#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFCheckbox;
class WFRadioOptions;
class WFSlider;

// The Sidebar pane: which spaces the sidebars list, on which screens they
// stand, whether other windows keep clear of them, their edge and position,
// and how wide they are with and without the pointer over them.
class WFPreferencesSidebarViewController : public WFPreferencesViewController {
public:
    // identifier() returns this constant, so every instance reports the same id.
    static constexpr char kIdentifier[] = "WFPreferencesViewSidebar";
    std::string identifier() const override { return kIdentifier; }

    std::string title() const override;
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    // The getters return references to the members, so a caller made before initSections sees null
    // and gets the control only once it exists.
    const std::shared_ptr<WFRadioOptions>& spacesOptionOptions() const { return spacesOptionOptions_; }
    const std::shared_ptr<WFRadioOptions>& sidebarDisplayModeOptions() const { return sidebarDisplayModeOptions_; }
    const std::shared_ptr<WFCheckbox>& sidebarConstrainWindowFrames() const { return sidebarConstrainWindowFrames_; }
    const std::shared_ptr<WFRadioOptions>& sidebarHorizontalPositionOptions() const
    {
        return sidebarHorizontalPositionOptions_;
    }
    const std::shared_ptr<WFRadioOptions>& sidebarVerticalPositionOptions() const
    {
        return sidebarVerticalPositionOptions_;
    }
    const std::shared_ptr<WFRadioOptions>& sidebarInactiveWidthOptions() const { return sidebarInactiveWidthOptions_; }
    const std::shared_ptr<WFSlider>& sidebarWidthSlider() const { return sidebarWidthSlider_; }

protected:
    void initSections() override;
    void bindControls() override;

private:
    // Each field holds one control, created in initSections and bound in bindControls.
    std::shared_ptr<WFRadioOptions> spacesOptionOptions_;
    std::shared_ptr<WFRadioOptions> sidebarDisplayModeOptions_;
    std::shared_ptr<WFCheckbox> sidebarConstrainWindowFrames_;
    std::shared_ptr<WFRadioOptions> sidebarHorizontalPositionOptions_;
    std::shared_ptr<WFRadioOptions> sidebarVerticalPositionOptions_;
    std::shared_ptr<WFRadioOptions> sidebarInactiveWidthOptions_;
    std::shared_ptr<WFSlider> sidebarWidthSlider_;
};

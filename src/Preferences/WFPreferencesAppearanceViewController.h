/*
 * Declares the Appearance pane, which holds a radio-option group for the theme and a slider for
 * the content size, created in initSections and bound in bindControls.
 */
#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

// Declared only; the pane holds them through shared pointers.
class WFRadioOptions;
class WFSlider;

// The Appearance pane: the theme and the text size of the panels and sidebars.
class WFPreferencesAppearanceViewController : public WFPreferencesViewController {
public:
    std::string title() const override { return "Appearance"; }
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    const std::shared_ptr<WFRadioOptions>& appearanceThemeOptions() const { return appearanceThemeOptions_; }
    const std::shared_ptr<WFSlider>& contentSizeSlider() const { return contentSizeSlider_; }

protected:
    void initSections() override;
    void bindControls() override;

private:
    std::shared_ptr<WFRadioOptions> appearanceThemeOptions_;
    std::shared_ptr<WFSlider> contentSizeSlider_;
};

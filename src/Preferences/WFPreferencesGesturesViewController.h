#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFCheckbox;
class WFRadioOptions;
namespace plat::ui {
class ImageView;
}

// The Gestures pane: the two-finger slide from the trackpad's top edge, where
// its selection shows, and which spaces its panel lists.
class WFPreferencesGesturesViewController : public WFPreferencesViewController {
public:
    // The picture of the gesture among the application's named images.
    static constexpr char kGesturePictureName[] = "PreferencesDoubleTouchSwitchWindowGestureRight";

    std::string title() const override { return "Gestures"; }
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    const std::shared_ptr<WFCheckbox>& doubleTouchSwitchGestureActiveCheckbox() const
    {
        return doubleTouchSwitchGestureActiveCheckbox_;
    }
    const std::shared_ptr<plat::ui::ImageView>& gestureImageView() const { return gestureImageView_; }
    const std::shared_ptr<WFRadioOptions>& switchGestureSelectionModeOptions() const
    {
        return switchGestureSelectionModeOptions_;
    }
    const std::shared_ptr<WFRadioOptions>& spacesOptionOptions() const { return spacesOptionOptions_; }

protected:
    void initSections() override;
    void bindControls() override;

private:
    std::shared_ptr<WFCheckbox> doubleTouchSwitchGestureActiveCheckbox_;
    std::shared_ptr<plat::ui::ImageView> gestureImageView_;
    std::shared_ptr<WFRadioOptions> switchGestureSelectionModeOptions_;
    std::shared_ptr<WFRadioOptions> spacesOptionOptions_;
};

#include "Preferences/WFPreferencesGesturesViewController.h"

#include "Input/WFActionDispatcher.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFRadioOptions.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesImages.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Workspace/Items/WFSItemDisplay.h"

namespace {

constexpr double kPictureSpacing = 16; // the picture stands closer to the checkbox than rows do

} // namespace

std::shared_ptr<const plat::gfx::Image> WFPreferencesGesturesViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconGestures");
}

void WFPreferencesGesturesViewController::initSections()
{
    doubleTouchSwitchGestureActiveCheckbox_ =
        WFCheckbox::checkboxWithTitle("Scroll down from the top edge with two fingers");
    addSectionView(WFPreferencesSectionView::newWithTitle(
                       "Switch with:",
                       "1. To activate, place two fingers on trackpad, such that one touches the top edge of trackpad "
                       "at either the left end or right end. Panel will appear or Sidebar will expand (depending on "
                       "the setting below).\n\n2. Scroll down to select the window you want. Lift fingers to switch.",
                       doubleTouchSwitchGestureActiveCheckbox_),
                   kPictureSpacing);

    WFPreferencesImages::registerImages(plat::ui::NamedImages::shared());
    gestureImageView_ = plat::ui::View::create<plat::ui::ImageView>(plat::Rect(0, 0, 120, 80));
    gestureImageView_->setImage(plat::ui::NamedImages::imageNamed(kGesturePictureName));
    addSectionView(WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, gestureImageView_));

    switchGestureSelectionModeOptions_ = WFRadioOptions::radioOptionsWithOptions(
        WFInterfaceOption::optionsWithValuesAndTitles({{plat::Value(WFSlideGestureSelectionModePanel), "Panel"},
                                                       {plat::Value(WFSlideGestureSelectionModeSidebar), "Sidebar"}}));
    addSectionView(
        WFPreferencesSectionView::newWithTitle("Show selection on:", std::nullopt, switchGestureSelectionModeOptions_));

    // Three of the spaces options: the gesture's panel has no per-screen choice.
    spacesOptionOptions_ = WFRadioOptions::radioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles({
        {plat::Value(WFSpacesOptionAll), "All Spaces"},
        {plat::Value(WFSpacesOptionVisibleAndFullScreen), "Visible and Full Screen Spaces"},
        {plat::Value(WFSpacesOptionVisible), "Visible Spaces"},
    }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Show windows from:",
        "This setting is only applicable when using Panel and when windows are set to be grouped by Space.",
        spacesOptionOptions_));
}

void WFPreferencesGesturesViewController::bindControls()
{
    bindControl(*doubleTouchSwitchGestureActiveCheckbox_, "inputDoubleTouchSwitchGestureActive");
    bindControl(*switchGestureSelectionModeOptions_, "inputSlideGestureSelectionMode");
    bindControl(*spacesOptionOptions_, "gestureSwitcherSpacesOption");
}

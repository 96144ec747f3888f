/*
 * Builds the Sidebar preferences pane. initSections creates five radio groups, a checkbox and a
 * slider and places each in a section row; bindControls then binds each one to a preference key.
 * Each option pairs a value with the title shown. Rows added with kPairSpacing stand closer to the
 * row after them, which visually groups the two position rows and the two width rows.
 */
#include "Preferences/WFPreferencesSidebarViewController.h"

#include "Interface/WFCheckbox.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Switching/WFOutlineConstants.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <cstdint>

namespace {

constexpr double kPairSpacing = 12; // rows that belong together stand closer

} // namespace

std::string WFPreferencesSidebarViewController::title() const
{
    return "Sidebar";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesSidebarViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconSidebar");
}

// Rows appear in call order. A spacing passed to addSectionView applies to that row; rows without
// one keep the default gap.
void WFPreferencesSidebarViewController::initSections()
{
    using Options = WFInterfaceOption;
    // The last two choices limit the listed windows to the display the sidebar is on, unlike the
    // first three.
    spacesOptionOptions_ = WFRadioOptions::radioOptionsWithOptions(Options::optionsWithValuesAndTitles({
        {plat::Value(WFSpacesOptionAll), "All Spaces"},
        {plat::Value(WFSpacesOptionVisibleAndFullScreen), "Visible and Full Screen Spaces"},
        {plat::Value(WFSpacesOptionVisible), "Visible Spaces"},
        {plat::Value(WFSpacesOptionAllOnScreen), "All Spaces on the display Sidebar is on"},
        {plat::Value(WFSpacesOptionVisibleOnScreen), "Visible Space on the display Sidebar is on"},
    }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Show windows from:",
        "If your Mac only has one display, the first and fourth options are equivalent and the third and last options "
        "are equivalent.",
        spacesOptionOptions_));

    // The three display modes are laid out side by side; "No display" is one of the values, not an
    // empty choice.
    sidebarDisplayModeOptions_ = WFRadioOptions::horizontalRadioOptionsWithOptions(Options::optionsWithValuesAndTitles({
        {plat::Value(WFDisplayModeAllScreens), "All displays"},
        {plat::Value(WFDisplayModeMenubarScreen), "Primary display"},
        {plat::Value(WFDisplayModeNone), "No display"},
    }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Show Sidebar on:",
        "The Primary display can be changed by moving the menu bar in System Preferences > Displays > Arrangement.",
        sidebarDisplayModeOptions_));

    sidebarConstrainWindowFrames_ =
        WFCheckbox::checkboxWithTitle("Auto adjust windows widths so they are not overlapped by Sidebar");
    // An untitled row: only the checkbox and its help text show, with the help text under the
    // checkbox.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        std::nullopt,
        "Window widths will only be decreased a little. If you are okay with a particular window being overlapped, "
        "just resize it again. This does not apply to full screen windows.",
        sidebarConstrainWindowFrames_));

    sidebarHorizontalPositionOptions_ =
        WFRadioOptions::horizontalRadioOptionsWithOptions(Options::optionsWithValuesAndTitles({
            {plat::Value(WFWindowHorizontalAlignmentLeft), "Left"},
            {plat::Value(WFWindowHorizontalAlignmentRight), "Right"},
        }));
    // kPairSpacing keeps this row close to the Vertical Position row that follows.
    addSectionView(
        WFPreferencesSectionView::newWithTitle("Horizontal Position:", std::nullopt, sidebarHorizontalPositionOptions_),
        kPairSpacing);
    sidebarVerticalPositionOptions_ =
        WFRadioOptions::horizontalRadioOptionsWithOptions(Options::optionsWithValuesAndTitles({
            {plat::Value(WFWindowVerticalAlignmentTop), "Top"},
            {plat::Value(WFWindowVerticalAlignmentCenter), "Center"},
            {plat::Value(WFWindowVerticalAlignmentBottom), "Bottom"},
        }));
    addSectionView(
        WFPreferencesSectionView::newWithTitle("Vertical Position:", std::nullopt, sidebarVerticalPositionOptions_));

    // The collapsed widths the sidebar offers; 5 keeps it as wide as when expanded.
    sidebarInactiveWidthOptions_ =
        WFRadioOptions::horizontalRadioOptionsWithOptions(Options::optionsWithValuesAndTitles({
            {plat::Value(std::int64_t{0}), "Hide"},
            {plat::Value(std::int64_t{1}), "Show Icons"},
            {plat::Value(std::int64_t{2}), "Show Icons & Title Start"},
            {plat::Value(std::int64_t{5}), "Keep Expanded"},
        }));
    // kPairSpacing keeps the collapsed-width row close to the expanded-width slider that follows.
    addSectionView(
        WFPreferencesSectionView::newWithTitle("When cursor not over:", std::nullopt, sidebarInactiveWidthOptions_),
        kPairSpacing);
    // Only the two ends of the slider are labelled, 0 as Narrow and 4 as Wide.
    sidebarWidthSlider_ = WFSlider::sliderWithMinValue(
        0, 4, 5, Options::optionsWithValuesAndTitles({{plat::Value(0), "Narrow"}, {plat::Value(4), "Wide"}}));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "When cursor over:",
        "Sidebar can also be temporarily hidden by swiping towards the edge of the display while the cursor is over "
        "it.",
        sidebarWidthSlider_));
}

void WFPreferencesSidebarViewController::bindControls()
{
    bindControl(*spacesOptionOptions_, "sidebarSpacesOption");
    bindControl(*sidebarDisplayModeOptions_, "sidebarDisplayMode");
    // This key has the workspace prefix, unlike the other keys on this pane.
    bindControl(*sidebarConstrainWindowFrames_, "workspaceConstrainWindowFrames");
    bindControl(*sidebarHorizontalPositionOptions_, "sidebarHorizontalAlignment");
    bindControl(*sidebarVerticalPositionOptions_, "sidebarVerticalAlignment");
    // The values bound here are the 0, 1, 2 and 5 given above; 3 and 4 have no option.
    bindControl(*sidebarInactiveWidthOptions_, "sidebarInactiveWidth");
    bindControl(*sidebarWidthSlider_, "sidebarWidth");
}

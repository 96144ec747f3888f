/*
 * Builds the Panel pane. It holds radio options for the screens Panel appears on, a width slider,
 * two checkboxes for pointer and scroll selection, and two groups of key-command rows. The rows
 * are made by keyCommandRows from a table of KeyCommand entries and contain only labels. Of all
 * these, bindControls binds just the four controls kept as fields, so initSections must run first.
 */
#include "Preferences/WFPreferencesPanelViewController.h"

#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Interface/WFView.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFFullWidthStackView.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Switching/WFOutlineConstants.h"

#include <optional>
#include <vector>

namespace {

// Passed only after the first of the two checkbox sections; the second checkbox section uses
// addSectionView's own default spacing.
constexpr double kCheckboxSpacing = 12; // the two checkboxes belong together

// One key command of the panel: its name and the Command and Option keys for it.
struct KeyCommand {
    const char* title;
    const char* commandKey;
    const char* optionKey;
    // Defaults to null, so three-string initializers leave it unset. Of the entries below, only
    // the "Hide app windows:" row sets it.
    const char* details = nullptr;
};

// The reference rows of a group of key commands, as one row of the pane.
std::shared_ptr<WFFullWidthStackView> keyCommandRows(const std::vector<KeyCommand>& commands)
{
    // For each command, one section is made: the title on the left and the Command and Option keys
    // as two equal-width labels. For example, {"Quit app:", "Command-Q", "Option-Q"} yields one
    // titled row with two labels.
    WFStackView::Views rows;
    for (const auto& command : commands) {
        auto keys = WFView::viewWithEquallyDistributedViews(
            {WFLabel::labelWithString(command.commandKey), WFLabel::labelWithString(command.optionKey)});
        // The null check matters because building a std::string from a null char pointer is
        // undefined. A missing details text therefore becomes std::nullopt.
        rows.push_back(WFPreferencesSectionView::newWithTitle(
            command.title, command.details ? std::optional<std::string>(command.details) : std::nullopt, keys,
            /*stretchContentView=*/true, /*indentDetailsLabelView=*/false));
    }
    // All of a group's rows are stacked into one full-width view, so each call adds a single
    // section to the pane.
    return WFFullWidthStackView::stackWithViews(rows, plat::ui::StackView::kDefaultSpacing);
}

} // namespace

std::string WFPreferencesPanelViewController::title() const
{
    return "Panel";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesPanelViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconPanel");
}

void WFPreferencesPanelViewController::initSections()
{
    // Each option's stored value is a WFDisplayMode constant wrapped in plat::Value; the options
    // appear in the order listed.
    panelDisplayModeOptions_ = WFRadioOptions::radioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles({
        {plat::Value(WFDisplayModeAllScreens), "All displays"},
        {plat::Value(WFDisplayModeMenubarScreen), "Primary display"},
        {plat::Value(WFDisplayModeActiveScreen), "Active display"},
    }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Show Panel on:",
        "The Primary display can be changed by moving the menu bar in System Preferences > Displays > Arrangement.",
        panelDisplayModeOptions_));

    // The two titled marks label the ends of the range, at values 0 and 6.
    panelWidthSlider_ = WFSlider::sliderWithMinValue(
        0, 6, 7, WFInterfaceOption::optionsWithValuesAndTitles({{plat::Value(0), "Narrow"}, {plat::Value(6), "Wide"}}));
    addSectionView(WFPreferencesSectionView::newWithTitle("Panel Width:", std::nullopt, panelWidthSlider_));

    panelUpdatesSelectionOnMouseMoveCheckbox_ =
        WFCheckbox::checkboxWithTitle("Moving the cursor over Panel changes the selected item");
    // The title and details are both absent, so the section holds just the checkbox.
    addSectionView(
        WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, panelUpdatesSelectionOnMouseMoveCheckbox_),
        kCheckboxSpacing);
    panelChangeSelectionOnScrollEnabledCheckbox_ =
        WFCheckbox::checkboxWithTitle("Scrolling when Panel is visible changes the selected item");
    addSectionView(
        WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, panelChangeSelectionOnScrollEnabledCheckbox_));

    // The details text of the last entry appears under the "Hide app windows:" row, though it
    // speaks of selection keys in general.
    addSectionView(keyCommandRows({
        {"Close window:", "Command-W", "Option-W"},
        {"Quit app:", "Command-Q", "Option-Q"},
        {"Minimize window:", "Command-M", "Option-M"},
        {"Hide app windows:", "Command-H", "Option-H",
         "You can use arrow keys, n/p and j/k to select next and previous items."},
    }));
    // A second call, so these two rows form their own section apart from the window commands.
    addSectionView(keyCommandRows({
        {"Switch to Fast Search:", "Command-S", "Option-S"},
        {"Show Preferences:", "Command-Comma (,)", "Option-Comma (,)"},
    }));
}

void WFPreferencesPanelViewController::bindControls()
{
    // The radio options store the WFDisplayMode value of the chosen option under panelDisplayMode.
    bindControl(*panelDisplayModeOptions_, "panelDisplayMode");
    bindControl(*panelWidthSlider_, "panelWidth");
    bindControl(*panelUpdatesSelectionOnMouseMoveCheckbox_, "panelUpdatesSelectionOnMouseMove");
    bindControl(*panelChangeSelectionOnScrollEnabledCheckbox_, "panelChangeSelectionOnScrollEnabled");
}

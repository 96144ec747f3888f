/*
 * Builds the view of switcher settings: two shortcut recorders, a spaces choice and four radio
 * groups for which apps and windows are listed. Each is a section row, stacked top to bottom in
 * one full-width stack. viewWithSwitcher creates the view and fills it at once through
 * initWithSwitcher, which stores the switcher and adds every row. layout gives the stack the
 * view's full width and at least the view's height.
 */
#include "Preferences/WFPreferencesSwitcherView.h"

#include "Input/WFShortcutView.h"
#include "Interface/WFRadioOptions.h"
#include "Preferences/WFFullWidthStackView.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr double kGroupSpacing = 20; // after the recorders and the first option groups

// A recorder of the editor's fixed size, whatever its title.
class EditorShortcutView : public WFShortcutView {
public:
    // Both recorders report the view's kRecorderWidth by kRecorderHeight whatever they show, so
    // they line up at one size.
    plat::Size intrinsicContentSize() const override
    {
        return {WFPreferencesSwitcherView::kRecorderWidth, WFPreferencesSwitcherView::kRecorderHeight};
    }
};

// The three ways an option can show a kind of item.
WFInterfaceOptions displayOptions()
{
    // Built anew on each call, so the three groups that use it each get their own option list.
    return WFInterfaceOption::optionsWithValuesAndTitles({{plat::Value(WFItemDisplayNormal), "Show"},
                                                          {plat::Value(WFItemDisplayInSeparateGroup), "Show at bottom"},
                                                          {plat::Value(WFItemDisplayHidden), "Do not show"}});
}

} // namespace

std::shared_ptr<WFPreferencesSwitcherView> WFPreferencesSwitcherView::viewWithSwitcher(WFSwitcherRef switcher)
{
    auto view = plat::ui::View::create<WFPreferencesSwitcherView>();
    view->initWithSwitcher(std::move(switcher));
    return view;
}

void WFPreferencesSwitcherView::initWithSwitcher(WFSwitcherRef switcher)
{
    switcher_ = std::move(switcher);
    // The stack starts empty and addRow fills it. It has kVerticalInset at top and bottom and no
    // inset at the sides.
    stackView_ = WFFullWidthStackView::stackWithViews({}, plat::ui::StackView::kDefaultSpacing);
    stackView_->setEdgeInsets({kVerticalInset, 0, kVerticalInset, 0});
    addSubview(stackView_);

    // Appends a section row under the previous ones. spacingAfter, when given, replaces the
    // default gap below that row, for example 20 after the second recorder.
    auto addRow = [this](const char* title, std::optional<std::string> details, std::shared_ptr<plat::ui::View> control,
                         std::optional<double> spacingAfter = std::nullopt) {
        auto row = WFPreferencesSectionView::newWithTitle(title, std::move(details), std::move(control));
        stackView_->addView(row, plat::ui::StackGravity::Top);
        if (spacingAfter)
            stackView_->setCustomSpacing(*spacingAfter, *row);
    };

    nextShortcutView_ = plat::ui::View::create<EditorShortcutView>();
    addRow("Activate switcher with:", std::nullopt, nextShortcutView_);
    previousShortcutView_ = plat::ui::View::create<EditorShortcutView>();
    addRow("Move up list with:",
           "To move down list, press first keyboard shortcut repeatedly. It works just like the default macOS "
           "Command-Tab switcher works.",
           previousShortcutView_, kGroupSpacing);

    spacesOptions_ = WFRadioOptions::radioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles({
        {plat::Value(WFSpacesOptionAll), "All Spaces"},
        {plat::Value(WFSpacesOptionVisibleAndFullScreen), "Visible and Full Screen Spaces"},
        {plat::Value(WFSpacesOptionVisible), "Visible Spaces"},
    }));
    addRow("Show windows from:", std::nullopt, spacesOptions_, kGroupSpacing);
    // Only two choices here: all apps' windows, or hiding those of apps that are not active.
    nonactiveProcessesDisplayOptions_ =
        WFRadioOptions::horizontalRadioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles(
            {{plat::Value(WFItemDisplayNormal), "All apps"}, {plat::Value(WFItemDisplayHidden), "Active app"}}));
    addRow("Show windows of:", std::nullopt, nonactiveProcessesDisplayOptions_, kGroupSpacing);
    minimizedWindowsDisplayOptions_ = WFRadioOptions::horizontalRadioOptionsWithOptions(displayOptions());
    addRow("Minimized windows:", std::nullopt, minimizedWindowsDisplayOptions_);
    hiddenWindowsDisplayOptions_ = WFRadioOptions::horizontalRadioOptionsWithOptions(displayOptions());
    addRow("Hidden windows:", std::nullopt, hiddenWindowsDisplayOptions_);
    windowlessProcessesDisplayOptions_ = WFRadioOptions::horizontalRadioOptionsWithOptions(displayOptions());
    addRow("Apps without windows:", std::nullopt, windowlessProcessesDisplayOptions_);
}

void WFPreferencesSwitcherView::layout()
{
    // Rows keep their height: where the help text wraps to more lines than the
    // box has room for, they reach into the bottom inset rather than squeeze.
    const plat::Rect area = bounds();
    // Example: in a box 300 high whose rows need 340 at that width, the stack gets 340 and runs
    // past the bottom; if they need 250, it gets 300.
    const double height = std::max(area.height(), stackView_->fittingSizeForWidth(area.width()).height);
    stackView_->setFrame(plat::Rect(0, 0, area.width(), height));
}

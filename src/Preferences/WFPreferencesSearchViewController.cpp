/*
 * Builds the Search preferences pane and ties its controls to stored preferences. initSections
 * creates the controls and adds them as four section rows. bindControls dereferences every
 * control, so it can only run after initSections; it binds each checkbox and the slider to a
 * preference key and connects the shortcut recorder to the preferences manager directly. The
 * recorder's callback holds the manager only weakly, and the destructor removes that callback and
 * stops recording.
 */
#include "Preferences/WFPreferencesSearchViewController.h"

#include "Input/WFShortcutView.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFSlider.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFFullWidthStackView.h"
#include "Preferences/WFPreferencesSectionView.h"

namespace {

// The recorder keeps one size beside its checkbox.
class SearchShortcutView : public WFShortcutView {
public:
    // Ignores the shortcut shown and always reports 200 by 18 from the pane's constants, so the
    // row holding the checkbox and the recorder keeps one size.
    plat::Size intrinsicContentSize() const override
    {
        return {WFPreferencesSearchViewController::kRecorderWidth, WFPreferencesSearchViewController::kRecorderHeight};
    }
};

} // namespace

WFPreferencesSearchViewController::~WFPreferencesSearchViewController()
{
    // The recorder may outlive the pane in a window's view tree; it must not
    // call back into a store through a pane that is gone.
    if (searchModeShortcutView_) {
        // The callback is dropped before recording is turned off, so any change reported from here
        // on has no handler to reach a store.
        searchModeShortcutView_->setShortcutValueChange(nullptr);
        searchModeShortcutView_->setRecording(false);
    }
}

std::string WFPreferencesSearchViewController::title() const
{
    return "Search";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesSearchViewController::icon() const
{
    // The icon is looked up by name; the pane does not keep it, so each call asks again.
    return plat::ui::NamedImages::imageNamed("PreferencesIconSearch");
}

// Adds the sections top to bottom in call order: the search shortcut, the Fast Search modifier
// keys, the Search Shortcuts length, and the untitled mismatch row. Every member that bindControls
// dereferences is set here.
void WFPreferencesSearchViewController::initSections()
{
    // The empty title leaves only the tick box beside the recorder; the section's "Search with:"
    // title names it.
    searchModeShortcutsActiveCheckbox_ = WFCheckbox::checkboxWithTitle("");
    searchModeShortcutView_ = plat::ui::View::create<SearchShortcutView>();
    // A row centres its views vertically, so the recorder's middle is the checkbox's.
    auto shortcutRow = WFStackView::horizontalStackViewWithViews({searchModeShortcutsActiveCheckbox_, searchModeShortcutView_});
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Search with:",
        "Type the shortcut to show the Panel and then a few characters from the window's app name or title. If the "
        "window you want is not the top result, you can use the arrow keys or tab key to select it. Press Enter to "
        "switch to selected window.",
        shortcutRow));

    functionKeyShortcutsEnabledCheckbox_ = WFCheckbox::checkboxWithTitle("Fn-<characters>");
    // The superscript one refers to the footnote at the end of this section's help text.
    escapeKeyShortcutsEnabledCheckbox_ = WFCheckbox::checkboxWithTitle("Caps Lock-<characters>\u00B9");
    leftCommandKeyShortcutsEnabledCheckbox_ = WFCheckbox::checkboxWithTitle("Left Command-<characters>");
    rightCommandKeyShortcutsEnabledCheckbox_ = WFCheckbox::checkboxWithTitle("Right Command-<characters>");
    leftOptionKeyShortcutsEnabledCheckbox_ = WFCheckbox::checkboxWithTitle("Left Option-<characters>");
    rightOptionKeyShortcutsEnabledCheckbox_ = WFCheckbox::checkboxWithTitle("Right Option-<characters>");
    // Every row is as wide as the column and halved, so the boxes line up in two columns.
    auto boxes = WFFullWidthStackView::stackWithViews(
        {WFView::viewWithEquallyDistributedViews({functionKeyShortcutsEnabledCheckbox_, escapeKeyShortcutsEnabledCheckbox_}),
         WFView::viewWithEquallyDistributedViews({leftCommandKeyShortcutsEnabledCheckbox_, rightCommandKeyShortcutsEnabledCheckbox_}),
         WFView::viewWithEquallyDistributedViews({leftOptionKeyShortcutsEnabledCheckbox_, rightOptionKeyShortcutsEnabledCheckbox_})},
        plat::ui::StackView::kDefaultSpacing);
    // The box grid stretches to the row's trailing margin, and the help text starts at the
    // controls' column instead of the indented one.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Fast Search with:",
        "To switch to a window, press an enabled modifier key and type a few characters from the app name or window "
        "title. For example, to switch to a Safari window, press <Modifier>-sa. If the window you want is not the top "
        "result, you can use the arrow keys or tab key to select it. Releasing <Modifier> switches to the selected "
        "window.\n\n"
        "You can also switch to Fast Search when Panel is visible with Command-S or Option-S.\n\n"
        "\u00B9 For Caps Lock option, System Preferences > Keyboard > Keyboard > Modifier Keys > Caps Lock Key must be "
        "set to Escape.",
        boxes, /*stretchContentView=*/true, /*indentDetailsLabelView=*/false));

    // Only 0, 1, 3 and 5 get labels, and 0 is shown as Off; the chosen value is bound to
    // searchShortcutMaxLength in bindControls.
    shortcutMaxLengthSlider_ = WFSlider::sliderWithMinValue(0, 5, 6,
                                                            WFInterfaceOption::optionsWithValuesAndTitles({
                                                                {plat::Value(0), "Off"},
                                                                {plat::Value(1), "1"},
                                                                {plat::Value(3), "3"},
                                                                {plat::Value(5), "5"},
                                                            }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Search Shortcuts:",
        "When you type a search query and select a particular window, next time the same query is typed that window "
        "will be the first result. For example, type \"m\" and select the Mail window; now next time you type \"m\" "
        "the Mail window will be the first result. This allows switching without even looking at the results. The "
        "maximum number of characters in a query for which Search Shortcuts are set can be adjusted here.",
        shortcutMaxLengthSlider_));

    mismatchesAllowedCheckbox_ = WFCheckbox::checkboxWithTitle("Allow one mismatched character");
    // With nullopt as the title, the row makes no title label, so only the checkbox and its help
    // text show.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        std::nullopt, "If enabled, for example, if you type \"sdf\", Safari would be included in the results.",
        mismatchesAllowedCheckbox_));
}

// bindControl ties each checkbox and the slider to the key it reads and writes. The recorder is
// filled and observed directly, and the order of these steps matters.
void WFPreferencesSearchViewController::bindControls()
{
    bindControl(*searchModeShortcutsActiveCheckbox_, "inputCommandModeShortcutActive");

    // Showing the stored shortcut is no change of the user's: the callback is set after it.
    searchModeShortcutView_->setShortcutValueChange(nullptr);
    // The pane may have no manager. In that case the recorder shows no shortcut, and the weak
    // pointer below never locks, so edits go nowhere.
    const auto& store = preferencesManager();
    searchModeShortcutView_->setShortcutValue(store ? store->inputCommandModeShortcut() : nullptr);
    // A weak pointer keeps the recorder, which may outlive the pane, from holding the manager
    // alive; once the manager is gone, changes are dropped.
    std::weak_ptr<WFPreferencesManager> weakStore = store;
    searchModeShortcutView_->setShortcutValueChange([weakStore](WFShortcutView& recorder) {
        if (auto owner = weakStore.lock())
            owner->setInputCommandModeShortcut(recorder.shortcutValue()); // nullptr once cleared
    });

    // Each modifier box has its own key, so any mix of them can be enabled at once.
    bindControl(*functionKeyShortcutsEnabledCheckbox_, "inputSearchFunctionKeyShortcutsEnabled");
    bindControl(*escapeKeyShortcutsEnabledCheckbox_, "inputSearchEscapeKeyShortcutsEnabled");
    bindControl(*leftCommandKeyShortcutsEnabledCheckbox_, "inputSearchLeftCommandKeyShortcutsEnabled");
    bindControl(*rightCommandKeyShortcutsEnabledCheckbox_, "inputSearchRightCommandKeyShortcutsEnabled");
    bindControl(*leftOptionKeyShortcutsEnabledCheckbox_, "inputSearchLeftOptionKeyShortcutsEnabled");
    bindControl(*rightOptionKeyShortcutsEnabledCheckbox_, "inputSearchRightOptionKeyShortcutsEnabled");
    bindControl(*shortcutMaxLengthSlider_, "searchShortcutMaxLength");
    bindControl(*mismatchesAllowedCheckbox_, "inputSearchMismatchesAllowed");
}

/*
 * Builds the number-switching preferences pane and ties its controls to stored preferences.
 * initSections creates five checkboxes into member fields and lays out three sections: the four
 * modifier checkboxes in a two-by-two grid, the sidebar-numbers checkbox, and a row of labels for
 * the reorder shortcuts. bindControls then dereferences those same fields, so initSections must
 * have run before it. Otherwise the pointers are still null.
 */
#include "Preferences/WFPreferencesNumberSwitcherViewController.h"

#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFView.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFFullWidthStackView.h"
#include "Preferences/WFPreferencesSectionView.h"

std::shared_ptr<const plat::gfx::Image> WFPreferencesNumberSwitcherViewController::icon() const
{
    // The image is looked up by name on every call; nothing is cached here.
    return plat::ui::NamedImages::imageNamed("PreferencesIconNumberSwitcher");
}

void WFPreferencesNumberSwitcherViewController::initSections()
{
    // The titles are shown text only; each checkbox's meaning comes from the preference key it
    // gets in bindControls.
    leftCommandNumberShortcutsActiveCheckbox_ = WFCheckbox::checkboxWithTitle("Left Command-<number>");
    rightCommandNumberShortcutsActiveCheckbox_ = WFCheckbox::checkboxWithTitle("Right Command-<number>");
    leftOptionNumberShortcutsActiveCheckbox_ = WFCheckbox::checkboxWithTitle("Left Option-<number>");
    rightOptionNumberShortcutsActiveCheckbox_ = WFCheckbox::checkboxWithTitle("Right Option-<number>");
    // Both rows split the same width in halves, so the left Option box is as wide as the left Command box.
    auto checkboxes = WFFullWidthStackView::stackWithViews(
        {WFView::viewWithEquallyDistributedViews({leftCommandNumberShortcutsActiveCheckbox_, rightCommandNumberShortcutsActiveCheckbox_}),
         WFView::viewWithEquallyDistributedViews({leftOptionNumberShortcutsActiveCheckbox_, rightOptionNumberShortcutsActiveCheckbox_})},
        plat::ui::StackView::kDefaultSpacing);
    // The two trailing flags match the ones named stretchContentView and indentDetailsLabelView in
    // the Panel pane's calls. They stretch the grid across the section and leave the details text
    // unindented.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Switch with:",
        "Enable whichever shortcuts you prefer.\n\n"
        "To switch to a window by its number hold <Modifier> and press its number. For example, to switch to "
        "window number 4 press <Modifier>-4 and to switch to window number 34 press <Modifier>-34. Releasing "
        "<Modifier> switches to the selected window.\n\n"
        "Number Switching works best with Rules > Group Windows: Manually.",
        checkboxes, true, false));

    sidebarShowKeyTypeNumberCheckbox_ = WFCheckbox::checkboxWithTitle("Show Numbers on Sidebar");
    // With no title, this section shows only the checkbox and its details text.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        std::nullopt, "The number of each item is shown next to its icon.", sidebarShowKeyTypeNumberCheckbox_));

    // A reminder only: nothing to set.
    auto reorderShortcuts = WFFullWidthStackView::stackWithViews(
        {WFView::viewWithEquallyDistributedViews(
            {WFLabel::labelWithString("Command-Shift-Up/Down"), WFLabel::labelWithString("Option-Shift-Up/Down")})},
        plat::ui::StackView::kDefaultSpacing);
    // These labels are not stored in fields, so bindControls never touches them.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Reorder windows:", "These shortcuts work whenever Panel is displaying items in groups.", reorderShortcuts,
        true, false));
}

// Each key is the name the base class's bindControl receives. The sidebar checkbox's key is
// sidebarShowWorkspaceItemsIndices, whose name differs from its field's.
void WFPreferencesNumberSwitcherViewController::bindControls()
{
    bindControl(*leftCommandNumberShortcutsActiveCheckbox_, "inputLeftCommandNumberShortcutsActive");
    bindControl(*rightCommandNumberShortcutsActiveCheckbox_, "inputRightCommandNumberShortcutsActive");
    bindControl(*leftOptionNumberShortcutsActiveCheckbox_, "inputLeftOptionNumberShortcutsActive");
    bindControl(*rightOptionNumberShortcutsActiveCheckbox_, "inputRightOptionNumberShortcutsActive");
    bindControl(*sidebarShowKeyTypeNumberCheckbox_, "sidebarShowWorkspaceItemsIndices");
}

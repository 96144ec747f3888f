/*
 * Builds the General pane as four section rows: a keyboard-layout pop-up, then three checkbox
 * rows, each with help text. bindControls then ties each control to its settings key. The pop-up's
 * options come from a function called each time its menu is about to open, so it lists the input
 * sources enabled at that moment, after a "Use Current" entry whose value is kWFInputSourceIdNone.
 */
#include "Preferences/WFPreferencesGeneralViewController.h"

#include "Input/WFActionDispatcher.h"
#include "Interface/WFCheckbox.h"
#include "Platform/Events/Keyboard.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesSectionView.h"

namespace {

// The keyboard layout pop-up keeps one width whatever its items' titles.
class InputSourcePopUpButton : public WFPopUpButton {
public:
    static constexpr double kWidth = 200;
    // Only the width is fixed at 200; the height follows the base pop-up, so a long source name
    // cannot widen the row.
    plat::Size intrinsicContentSize() const override { return {kWidth, WFPopUpButton::intrinsicContentSize().height}; }
};

} // namespace

std::shared_ptr<const plat::gfx::Image> WFPreferencesGeneralViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconGeneral");
}

std::vector<WFPopUpButton::Option> WFPreferencesGeneralViewController::inputSources()
{
    std::vector<WFPopUpButton::Option> options;
    const auto keyboard = plat::ev::Keyboard::shared();
    // Without a keyboard service the list is empty, and the pop-up shows only its default entry.
    if (!keyboard)
        return options;
    // Layouts first, then input modes; e.g. two enabled layouts and one mode give three options in
    // that order.
    for (const auto type : {plat::ev::InputSourceType::KeyboardLayout, plat::ev::InputSourceType::KeyboardInputMode}) {
        for (const auto& source : keyboard->enabledInputSources({}, type)) {
            // Null entries are skipped.
            if (source)
                options.push_back({source->localizedName, plat::Value(source->identifier)});
        }
    }
    return options;
}

void WFPreferencesGeneralViewController::initSections()
{
    searchInputSourcePopUpButton_ = plat::ui::View::create<InputSourcePopUpButton>();
    // The list is made again each time the menu is about to open.
    searchInputSourcePopUpButton_->setOptions([] {
        // The default entry always comes first, ahead of any source.
        std::vector<WFPopUpButton::Option> options{{"Use Current (default)", plat::Value(kWFInputSourceIdNone)}};
        for (auto& source : inputSources())
            options.push_back(std::move(source));
        return options;
    });
    // Shows the default until the binding shows the stored choice.
    searchInputSourcePopUpButton_->setCurrentValue(plat::Value(kWFInputSourceIdNone));
    // Sized from its fixed intrinsic width before it is put in its row.
    searchInputSourcePopUpButton_->setFrameSize(searchInputSourcePopUpButton_->intrinsicContentSize());
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Keyboard Layout:",
        "If you use multiple keyboard layouts (or input sources), you can set Wayfold to always use a specific one.",
        searchInputSourcePopUpButton_));

    // Each checkbox is kept in a member for bindControls, which dereferences all four, so
    // initSections must run before bindControls.
    pressDockIconWhenActivatingApplication_ = addCheckboxRow(
        "When switching to an app without windows, perform Dock icon action",
        "If enabled, switching to an app without windows is equivalent to clicking on the app's Dock icon. If "
        "disabled, the app will only be activated. Switching to some cross platform apps and games can be affected "
        "by enabling this.");
    enableAlternativeSwitchingMethodCheckbox_ = addCheckboxRow(
        "When using multiple displays, use switching workaround",
        "When an app has windows on multiple displays, asking it to activate one of its windows can sometimes cause "
        "more than one to come forward. With this workaround enabled, only the requested window should come "
        "forward. Please report any issues so we can refine it.");
    showDockIconStatusCheckbox_ = addCheckboxRow(
        "Show app icon badges",
        "Since badges are associated with apps and not windows they are shown on all window items of an app.");
}

std::shared_ptr<WFCheckbox> WFPreferencesGeneralViewController::addCheckboxRow(const std::string& title,
                                                                            const std::string& details)
{
    auto checkbox = WFCheckbox::checkboxWithTitle(title);
    // No text in the title column: the checkbox's own label carries the title.
    addSectionView(WFPreferencesSectionView::newWithTitle(std::nullopt, details, checkbox));
    return checkbox;
}

void WFPreferencesGeneralViewController::bindControls()
{
    // The pop-up's value, a source identifier or kWFInputSourceIdNone for the default, is stored
    // under this key.
    bindControl(*searchInputSourcePopUpButton_, "inputSourceIdToUse");
    bindControl(*pressDockIconWhenActivatingApplication_, "workspacePressDockIconWhenActivatingApplication");
    bindControl(*enableAlternativeSwitchingMethodCheckbox_, "workspaceEnableAlternativeSwitchingMethod");
    bindControl(*showDockIconStatusCheckbox_, "sidebarShowDockIconStatus");
}

#include "Preferences/WFPreferencesAppearanceViewController.h"

#include "Interface/WFAppearance.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesSectionView.h"

std::shared_ptr<const plat::gfx::Image> WFPreferencesAppearanceViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconAppearance");
}

void WFPreferencesAppearanceViewController::initSections()
{
    appearanceThemeOptions_ = WFRadioOptions::radioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles({
        {plat::Value(WFAppearanceNamedAuto), "Match System"},
        {plat::Value(WFAppearanceNamedVibrantLight), "Light"},
        {plat::Value(WFAppearanceNamedVibrantDark), "Dark"},
    }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Appearance:", "Wayfold can match the current system appearance or it can be set to always use a specific one.",
        appearanceThemeOptions_));

    // One tick per content size; the slider rests on ticks only.
    constexpr auto kSizes = WFAppearance::kMaxContentSize - WFAppearance::kMinContentSize + 1;
    contentSizeSlider_ = WFSlider::sliderWithMinValue(
        WFAppearance::kMinContentSize, WFAppearance::kMaxContentSize, kSizes,
        WFInterfaceOption::optionsWithValuesAndTitles({{plat::Value(0), "Small"}, {plat::Value(kSizes - 1), "Large"}}));
    addSectionView(
        WFPreferencesSectionView::newWithTitle("Text Size:", "Make text size and icons smaller or larger.", contentSizeSlider_));
}

void WFPreferencesAppearanceViewController::bindControls()
{
    bindControl(*appearanceThemeOptions_, "appearanceTheme");
    bindControl(*contentSizeSlider_, "appearanceContentSize");
}

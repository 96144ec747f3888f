/*
 * Keeps one appearance instance per application context: the theme picks the application's light,
 * dark or system appearance, and a palette of colours is rebuilt and published whenever the theme
 * or contrast is set. Setters store the value, re-apply the theme and palette, then post
 * WFAppearanceDidChangeNotification with the shared instance. The palette sits behind a mutex, and
 * each colour getter copies it whole to return one colour. The constructor applies without
 * posting; `currentAppearence` posts once after creating the instance.
 */
#include "Interface/WFAppearance.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/Application.h"

#include <algorithm>

using plat::gfx::Color;
using plat::gfx::SystemColor;

std::shared_ptr<WFAppearance> WFAppearance::currentAppearence()
{
    // The context's singleton factory runs the lambda only when no instance exists yet, so
    // `created` is true on the first call alone and only that call posts.
    bool created = false;
    auto appearance = plat::Context::current().singleton<WFAppearance>([&created] {
        created = true;
        return std::make_shared<WFAppearance>();
    });
    // Announced once the instance is reachable, so observers of the first
    // notification that ask for it get this one.
    if (created)
        appearance->postDidChange();
    return appearance;
}

// Applied at creation; the announcement waits for `currentAppearence`, as a
// notification must name an instance that is already shared.
WFAppearance::WFAppearance()
{
    applyAppearance();
}

// Stores, re-applies and posts even when the theme is unchanged, so every call announces.
void WFAppearance::setTheme(const std::string& theme)
{
    theme_ = theme;
    updateAppearance();
}

void WFAppearance::setIncreaseContrast(bool increase)
{
    increaseContrast_ = increase;
    updateAppearance();
}

// Example: a request of -2 with 0 stored compares unequal, is clamped to 0 and posts although the
// value is still 0.
void WFAppearance::setContentSize(std::int64_t contentSize)
{
    // Compared as given: a request outside the range re-announces the clamped value.
    if (contentSize == contentSize_)
        return;
    contentSize_ = std::clamp(contentSize, kMinContentSize, kMaxContentSize);
    postDidChange();
}

// The system font at exactly the requested size; neither the content size nor the contrast setting
// changes it.
plat::gfx::Font WFAppearance::uiFontOfSize(double size) const
{
    return plat::gfx::Font::systemFont(size);
}

void WFAppearance::updateAppearance()
{
    applyAppearance();
    postDidChange();
}

// Any theme other than the two vibrant names, Auto or an unknown string alike, clears the override
// so the application follows the system appearance.
void WFAppearance::applyAppearance()
{
    auto& application = plat::ui::Application::shared();
    if (theme_ == WFAppearanceNamedVibrantLight)
        application.setAppearance(plat::gfx::Appearance::Light);
    else if (theme_ == WFAppearanceNamedVibrantDark)
        application.setAppearance(plat::gfx::Appearance::Dark);
    else
        application.setAppearance(std::nullopt);

    const Color highlight = Color::calibratedHSB(1.0, 0.9, 0.6, 1.0);
    // Aggregate initialisation, so the order here must match Palette's field order; the same
    // highlight colour fills both highlight fields.
    Palette palette{
        Color::system(SystemColor::WindowBackground),
        Color::system(SystemColor::Text),
        Color::system(SystemColor::ControlText),
        Color::system(SystemColor::Label),
        Color::system(SystemColor::SecondaryLabel),
        Color::system(SystemColor::TertiaryLabel),
        highlight,
        Color::system(SystemColor::AlternateSelectedControlText),
        highlight,
    };
    {
        // The palette is built outside the lock; only the assignment is guarded, keeping readers
        // on other threads waiting briefly.
        std::lock_guard lock(paletteMutex_);
        palette_ = palette;
    }
}

void WFAppearance::postDidChange()
{
    // shared_from_this needs an existing shared owner, which is why the constructor cannot call
    // this.
    plat::Context::current().defaultCenter().post(WFAppearanceDidChangeNotification, shared_from_this());
}

WFAppearance::Palette WFAppearance::palette() const
{
    // Returns a copy, so no caller holds a reference into the palette once the lock is released.
    std::lock_guard lock(paletteMutex_);
    return palette_;
}

// Each getter locks and copies separately, so two successive calls may read palettes from
// different updates.
Color WFAppearance::windowBackgroundColor() const { return palette().windowBackground; }
Color WFAppearance::commandTextViewTextColor() const { return palette().commandTextViewText; }
Color WFAppearance::controlTextLabelColor() const { return palette().controlTextLabel; }
Color WFAppearance::outlineRowViewLabelColor() const { return palette().outlineRowViewLabel; }
Color WFAppearance::outlineRowViewSecondaryLabelColor() const { return palette().outlineRowViewSecondaryLabel; }
Color WFAppearance::outlineRowViewTertiaryLabelColor() const { return palette().outlineRowViewTertiaryLabel; }
Color WFAppearance::outlineRowViewHighlightColor() const { return palette().outlineRowViewHighlight; }
Color WFAppearance::outlineRowViewSelectedLabelColor() const { return palette().outlineRowViewSelectedLabel; }
Color WFAppearance::outlineRowViewSelectedHighlightColor() const { return palette().outlineRowViewSelectedHighlight; }

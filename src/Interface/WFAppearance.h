#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

inline constexpr char WFAppearanceDidChangeNotification[] = "WFAppearanceDidChangeNotification";

// Theme names, also the stored values of the theme setting.
inline constexpr char WFAppearanceNamedAuto[] = "WFAppearanceNamedAuto";
inline constexpr char WFAppearanceNamedVibrantLight[] = "WFAppearanceNamedVibrantLight";
inline constexpr char WFAppearanceNamedVibrantDark[] = "WFAppearanceNamedVibrantDark";

// The user's visual choices (theme, contrast, content size step) and the palette
// the panels, sidebars and rows draw with. One per application context; every
// change is announced with WFAppearanceDidChangeNotification.
class WFAppearance : public std::enable_shared_from_this<WFAppearance> {
public:
    static constexpr std::int64_t kMinContentSize = 0;
    static constexpr std::int64_t kMaxContentSize = 4;

    // The single instance; the first call creates it, which applies the theme and
    // posts one change notification.
    static std::shared_ptr<WFAppearance> currentAppearence();

    // Applies the theme and builds the palette; announces nothing.
    WFAppearance();

    const std::string& theme() const { return theme_; }
    void setTheme(const std::string& theme);
    bool increaseContrast() const { return increaseContrast_; }
    void setIncreaseContrast(bool increase);
    std::int64_t contentSize() const { return contentSize_; }
    void setContentSize(std::int64_t contentSize);

    plat::gfx::Font uiFontOfSize(double size) const;

    plat::gfx::Color windowBackgroundColor() const;
    plat::gfx::Color commandTextViewTextColor() const;
    plat::gfx::Color controlTextLabelColor() const;
    plat::gfx::Color outlineRowViewLabelColor() const;
    plat::gfx::Color outlineRowViewSecondaryLabelColor() const;
    plat::gfx::Color outlineRowViewTertiaryLabelColor() const;
    plat::gfx::Color outlineRowViewHighlightColor() const;
    plat::gfx::Color outlineRowViewSelectedLabelColor() const;
    plat::gfx::Color outlineRowViewSelectedHighlightColor() const;

private:
    struct Palette {
        plat::gfx::Color windowBackground;
        plat::gfx::Color commandTextViewText;
        plat::gfx::Color controlTextLabel;
        plat::gfx::Color outlineRowViewLabel;
        plat::gfx::Color outlineRowViewSecondaryLabel;
        plat::gfx::Color outlineRowViewTertiaryLabel;
        plat::gfx::Color outlineRowViewHighlight;
        plat::gfx::Color outlineRowViewSelectedLabel;
        plat::gfx::Color outlineRowViewSelectedHighlight;
    };

    void updateAppearance(); // applies, then announces
    void applyAppearance();  // the application's appearance by theme, then the palette
    void postDidChange();
    Palette palette() const;

    std::string theme_ = WFAppearanceNamedAuto;
    bool increaseContrast_ = false;
    std::int64_t contentSize_ = 0;
    mutable std::mutex paletteMutex_; // the colours are read from any thread
    Palette palette_;
};

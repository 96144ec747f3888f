#pragma once

#include <optional>
#include <ostream>
#include <variant>

namespace plat::gfx {

// The two renderings of the interface. Dynamic colours resolve per appearance.
enum class Appearance { Light, Dark };

// The platform's named colours. The semantic ones (window background, labels, ...)
// are dynamic: they answer a different value in the light and the dark appearance.
enum class SystemColor {
    Clear,
    Black,
    White,
    Red,
    Blue,
    WindowBackground,
    Text,
    ControlText,
    Label,
    SecondaryLabel,
    TertiaryLabel,
    AlternateSelectedControlText,
    Separator,
};

struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const RGBA&) const = default;
};

// A colour value: fixed components, or a named system colour resolved when drawn.
class Color {
public:
    Color() = default; // transparent black
    static Color calibratedRGB(double red, double green, double blue, double alpha = 1);
    static Color calibratedHSB(double hue, double saturation, double brightness, double alpha = 1);
    static Color system(SystemColor name);
    static Color clear() { return system(SystemColor::Clear); }

    RGBA resolved(Appearance appearance) const;
    std::optional<SystemColor> systemName() const;
    bool isDynamic() const;

    bool operator==(const Color&) const = default;

private:
    std::variant<RGBA, SystemColor> value_{RGBA{0, 0, 0, 0}};
};

std::ostream& operator<<(std::ostream& out, const Color& color);

} // namespace plat::gfx

/*
 * Builds colours either from fixed components, clamped to 0...1 when created, or from a named
 * system colour that stays symbolic until it is resolved against an appearance. HSB input is
 * converted to RGB once, at creation. systemValue holds the light and dark components for each
 * name. resolved, isDynamic and the stream operator all read either the stored variant or that
 * table.
 */
#include "Platform/Graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace plat::gfx {

namespace {

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Values close to the platform's own renderings of its named colours.
RGBA systemValue(SystemColor name, Appearance appearance)
{
    // ink is the component of the text-like names, white in the dark appearance and black in the
    // light one. Those names differ from each other only by alpha.
    const bool dark = appearance == Appearance::Dark;
    const double ink = dark ? 1.0 : 0.0;
    switch (name) {
    case SystemColor::Clear:
        return {0, 0, 0, 0};
    case SystemColor::Black:
        return {0, 0, 0, 1};
    case SystemColor::White:
        return {1, 1, 1, 1};
    case SystemColor::Red:
        return dark ? RGBA{1.0, 0.271, 0.227, 1} : RGBA{1.0, 0.231, 0.188, 1};
    case SystemColor::Blue:
        return dark ? RGBA{0.039, 0.518, 1.0, 1} : RGBA{0.0, 0.478, 1.0, 1};
    case SystemColor::WindowBackground:
        return dark ? RGBA{0.196, 0.196, 0.196, 1} : RGBA{0.925, 0.925, 0.925, 1};
    case SystemColor::Text:
        return {ink, ink, ink, 1};
    case SystemColor::ControlText:
    case SystemColor::Label:
        return {ink, ink, ink, 0.85};
    case SystemColor::SecondaryLabel:
        return {ink, ink, ink, dark ? 0.55 : 0.5};
    case SystemColor::TertiaryLabel:
        return {ink, ink, ink, dark ? 0.25 : 0.26};
    case SystemColor::AlternateSelectedControlText:
        return {1, 1, 1, 1};
    case SystemColor::Separator:
        return {ink, ink, ink, 0.1};
    }
    // Reached only for a value outside the listed enumerators, which resolves to opaque black.
    return {0, 0, 0, 1};
}

} // namespace

Color Color::calibratedRGB(double red, double green, double blue, double alpha)
{
    Color color;
    color.value_ = RGBA{clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
    return color;
}

Color Color::calibratedHSB(double hue, double saturation, double brightness, double alpha)
{
    // Hue runs once round the circle over 0...1; 1.0 is red again.
    const double h = std::fmod(clamp01(hue) * 6.0, 6.0);
    const double s = clamp01(saturation);
    const double v = clamp01(brightness);
    // sector is the sixth of the hue circle and f the position within it. Example: hue 0.25 gives
    // h 1.5, sector 1 and f 0.5. With full saturation and brightness that gives q 0.5 and the
    // result (0.5, 1, 0).
    const int sector = static_cast<int>(std::floor(h));
    const double f = h - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return calibratedRGB(v, t, p, alpha);
    case 1:
        return calibratedRGB(q, v, p, alpha);
    case 2:
        return calibratedRGB(p, v, t, alpha);
    case 3:
        return calibratedRGB(p, q, v, alpha);
    case 4:
        return calibratedRGB(t, p, v, alpha);
    // default handles sector 5, the only value left, because the fmod keeps h in 0...6.
    default:
        return calibratedRGB(v, p, q, alpha);
    }
}

Color Color::system(SystemColor name)
{
    Color color;
    color.value_ = name;
    return color;
}

RGBA Color::resolved(Appearance appearance) const
{
    // Names are looked up for the given appearance, while fixed components answer the same in
    // both.
    if (const auto* name = std::get_if<SystemColor>(&value_))
        return systemValue(*name, appearance);
    return std::get<RGBA>(value_);
}

std::optional<SystemColor> Color::systemName() const
{
    if (const auto* name = std::get_if<SystemColor>(&value_))
        return *name;
    return std::nullopt;
}

bool Color::isDynamic() const
{
    const auto name = systemName();
    // A name is dynamic only when its light and dark values differ. Black is not dynamic, while
    // Text is.
    return name && systemValue(*name, Appearance::Light) != systemValue(*name, Appearance::Dark);
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    // System colours print their enumerator number instead of components, since they have no
    // single value.
    if (auto name = color.systemName())
        return out << "Color(system " << static_cast<int>(*name) << ")";
    const RGBA c = color.resolved(Appearance::Light);
    return out << "Color(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

} // namespace plat::gfx

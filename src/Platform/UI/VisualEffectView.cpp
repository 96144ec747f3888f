/*
 * Paints a visual effect view as one flat fill over its bounds. The material and the effective
 * appearance choose a colour. Changing the material or the mask marks the view for redrawing, so
 * the next draw uses the new value.
 */
#include "Platform/UI/VisualEffectView.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace plat::ui {

void VisualEffectView::setMaterial(Material material)
{
    material_ = material;
    setNeedsDisplay();
}

void VisualEffectView::setMaskImage(std::shared_ptr<const gfx::Image> image)
{
    layer().mask = std::move(image);
    setNeedsDisplay();
}

gfx::Color VisualEffectView::fillColor(Material material, gfx::Appearance appearance)
{
    const bool dark = appearance == gfx::Appearance::Dark;
    switch (material) {
    case Material::Popover:
    case Material::Menu:
        return dark ? gfx::Color::calibratedRGB(0.19, 0.19, 0.20, 0.94) : gfx::Color::calibratedRGB(0.97, 0.97, 0.97, 0.94);
    case Material::Sidebar:
    case Material::UnderWindowBackground:
        return dark ? gfx::Color::calibratedRGB(0.14, 0.14, 0.15, 0.92) : gfx::Color::calibratedRGB(0.91, 0.91, 0.92, 0.92);
    // The HUD fill is the same dark colour in both appearances.
    case Material::HUDWindow:
        return gfx::Color::calibratedRGB(0.1, 0.1, 0.1, 0.85);
    // Every other material, Titlebar, Sheet and WindowBackground among them, gets the general
    // window fill.
    default:
        return dark ? gfx::Color::calibratedRGB(0.17, 0.17, 0.18, 0.95) : gfx::Color::calibratedRGB(0.94, 0.94, 0.94, 0.95);
    }
}

void VisualEffectView::draw(const Rect&, gfx::GraphicsContext& context)
{
    // The colour is resolved against the same appearance that chose it, giving plain components
    // whose alpha can be raised below.
    gfx::RGBA fill = fillColor(material_, effectiveAppearance()).resolved(effectiveAppearance());
    // Nothing here blurs what lies behind the window: a frosted fill, all but
    // opaque, keeps it from being read through the material.
    if (blendingMode_ == BlendingMode::BehindWindow)
        fill.alpha = std::max(fill.alpha, kFrostedOpacity);
    context.fill(bounds(), gfx::Color::calibratedRGB(fill.red, fill.green, fill.blue, fill.alpha));
}

} // namespace plat::ui

/*
 * Makes every view layer-backed so that its background colour can live in the layer, and, once
 * distributeEqually has run, lays out and sizes its subviews as one row of equal slots.
 */
#include "Interface/WFView.h"

#include <algorithm>

WFView::WFView()
{
    setWantsLayer(true);
}

WFView::WFView(const plat::Rect& frame) : plat::ui::View(frame)
{
    setWantsLayer(true);
}

plat::gfx::Color WFView::separatorColor()
{
    // A fixed, opaque light grey.
    return plat::gfx::Color::calibratedRGB(0.8, 0.8, 0.8, 1.0);
}

void WFView::setBackgroundColor(std::optional<plat::gfx::Color> color)
{
    layer().backgroundColor = color;
    setNeedsDisplay();
}

void WFView::distributeEqually(const std::vector<std::shared_ptr<plat::ui::View>>& views, double spacing)
{
    distributionSpacing_ = spacing;
    for (const auto& view : views)
        addSubview(view);
    setNeedsLayout();
}

void WFView::layout()
{
    // Views never given a distribution leave their subviews' frames untouched.
    if (!distributionSpacing_)
        return;
    const auto& views = subviews();
    if (views.empty())
        return;
    const double spacing = *distributionSpacing_;
    const double count = static_cast<double>(views.size());
    const plat::Rect area = bounds();
    // Three views in 300 points with spacing 10 get (300 − 40) / 3 ≈ 86.7 points each, at x 10,
    // 106.7 and 203.3; a view too narrow for its spacing gives zero widths.
    const double width = std::max(0.0, (area.width() - spacing * (count + 1)) / count);
    double x = spacing;
    for (const auto& view : views) {
        view->setFrame(plat::Rect(x, 0, width, area.height()));
        x += width + spacing;
    }
}

plat::Size WFView::intrinsicContentSize() const
{
    if (!distributionSpacing_)
        return plat::ui::View::intrinsicContentSize();
    // Wide enough for the widest view in every slot, as high as the highest.
    double widest = 0;
    double highest = 0;
    for (const auto& view : subviews()) {
        const plat::Size size = view->intrinsicContentSize();
        widest = std::max(widest, size.width);
        highest = std::max(highest, size.height);
    }
    const double count = static_cast<double>(subviews().size());
    // Three views at most 50 wide with spacing 10 ask for 50 × 3 + 10 × 4 = 190 points.
    return {widest * count + *distributionSpacing_ * (count + 1), highest};
}

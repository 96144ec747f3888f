/*
 * A button cell that draws its normal button and then a one-pixel chevron stroked in its text
 * colour, plus a borderless, untitled button built around that cell.
 */
#include "Interface/WFButton.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <cmath>

WFButtonCell::WFButtonCell()
{
    setBackgroundColor(plat::gfx::Color::clear());
}

// Uses only the size, so points are in the frame's own coordinates from zero. Example: 16 by 12
// gives (4.5, 4), (8, 8), (11.5, 4), since 4.25 and 7.75 round to 4 and 8; x stays on half points.
std::array<plat::Point, 3> WFButtonCell::menuIconPoints(plat::Size size)
{
    const double w = size.width;
    const double h = size.height;
    // std::round rounds halves away from zero.
    return {plat::Point{w * 0.5 - 3.5, std::round(h * 0.5 - 1.75)}, plat::Point{w * 0.5, std::round(h * 0.5 + 1.75)},
            plat::Point{w * 0.5 + 3.5, std::round(h * 0.5 - 1.75)}};
}

void WFButtonCell::drawWithFrame(const plat::Rect& frame, plat::ui::View& view, plat::gfx::GraphicsContext& context)
{
    ButtonCell::drawWithFrame(frame, view, context);
    drawMenuIconInFrame(frame, context);
}

void WFButtonCell::drawMenuIconInFrame(const plat::Rect& frame, plat::gfx::GraphicsContext& context) const
{
    // Saved and restored so the stroke's state does not leak into the view's later drawing.
    context.saveGState();
    const auto points = menuIconPoints(frame.size);
    plat::gfx::BezierPath path;
    path.moveTo(points[0]);
    path.lineTo(points[1]);
    path.lineTo(points[2]);
    // The thinnest line the device draws: one pixel.
    context.stroke(path, textColor_, 1 / context.deviceScale());
    context.restoreGState();
}

// The cell is installed at construction, which is what makes the static_cast in buttonCell()
// valid.
WFButton::WFButton() : plat::ui::Button(std::make_unique<WFButtonCell>())
{
    setBordered(false);
    // An empty title, so only the chevron shows.
    setTitle({});
}

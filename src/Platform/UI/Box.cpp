/*
 * Measures and draws a Box. The title band's height comes from measuring the title text. The
 * border rectangle fills the bounds below that band, and the content rectangle is the border inset
 * by one point and then by the margins. The setters mark layout or display as needed, so `layout`
 * later sets the content view's frame to `contentRect`. Because the box is flipped, y grows
 * downward from the title band.
 */
#include "Platform/UI/Box.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"

#include <cmath>

namespace plat::ui {

namespace {

gfx::Font titleFont() { return gfx::Font::systemFont(11); }

} // namespace

void Box::setTitle(std::string title)
{
    title_ = std::move(title);
    setNeedsLayout();
    setNeedsDisplay();
}

void Box::setContentViewMargins(Size margins)
{
    margins_ = margins;
    setNeedsLayout();
}

void Box::setContentView(std::shared_ptr<View> view)
{
    if (contentView_)
        contentView_->removeFromSuperview();
    contentView_ = std::move(view);
    if (contentView_)
        addSubview(contentView_);
    setNeedsLayout();
}

double Box::titleHeight() const
{
    // The height is rounded up and padded by 2. For example, a title measuring 13.2 high gives
    // ceil(13.2) + 2 = 16; an empty title takes no space.
    return title_.empty() ? 0 : std::ceil(gfx::TextMeasurer::current().sizeOf(title_, titleFont()).height) + 2;
}

Rect Box::borderRect() const
{
    const double top = titleHeight();
    // The clamp keeps the border height at zero, never negative, when the box is shorter than its
    // title band.
    return {0, top, bounds().width(), std::max(0.0, bounds().height() - top)};
}

Rect Box::contentRect() const
{
    const Rect border = borderRect().insetBy(1, 1);
    return border.insetBy(margins_.width, margins_.height);
}

void Box::layout()
{
    if (contentView_)
        contentView_->setFrame(contentRect());
}

void Box::draw(const Rect&, gfx::GraphicsContext& context)
{
    using gfx::Color;
    using gfx::SystemColor;
    // The half-point inset keeps the whole 1-wide stroke inside `borderRect`.
    const auto border = gfx::BezierPath::roundedRect(borderRect().insetBy(0.5, 0.5), 5);
    context.fill(border, Color::calibratedRGB(0, 0, 0, 0.03));
    context.stroke(border, Color::calibratedRGB(0, 0, 0, 0.15), 1);
    if (!title_.empty())
        context.drawText(title_, titleFont(), Color::system(SystemColor::Label), {4, 0});
}

} // namespace plat::ui

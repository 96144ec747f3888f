/*
 * Stores a minimum, maximum, value and tick-mark settings, and maps values to horizontal positions
 * and back. Every setter that changes the range or the tick rules runs the stored value through
 * setDoubleValue again, so the value always meets the current constraints. xOfValue drives both
 * the knob and the tick marks, and mouseDown inverts it.
 */
#include "Platform/UI/Slider.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

void Slider::setMinValue(double value)
{
    min_ = value;
    // Re-constraining keeps the stored value inside the new range.
    setDoubleValue(value_);
}

void Slider::setMaxValue(double value)
{
    max_ = value;
    setDoubleValue(value_);
}

void Slider::setNumberOfTickMarks(int count)
{
    // A negative count means no tick marks.
    tickMarks_ = std::max(0, count);
    setDoubleValue(value_);
}

void Slider::setAllowsTickMarkValuesOnly(bool only)
{
    ticksOnly_ = only;
    setDoubleValue(value_);
}

void Slider::setDoubleValue(double value)
{
    value_ = constrained(value);
    setNeedsDisplay();
}

double Slider::constrained(double value) const
{
    // NaN would pass through std::clamp, so it becomes the minimum.
    if (std::isnan(value))
        value = min_;
    // Ordering the bounds lets a reversed range (min above max) still clamp, as std::clamp needs
    // low ≤ high.
    value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return ticksOnly_ && tickMarks_ > 0 ? closestTickMarkValueToValue(value) : value;
}

double Slider::tickMarkValueAtIndex(int index) const
{
    if (tickMarks_ <= 1)
        return min_;
    // With min 0, max 10 and 5 marks, index 2 is 0 + 10 · 2 / 4 = 5.
    return min_ + (max_ - min_) * index / (tickMarks_ - 1);
}

double Slider::closestTickMarkValueToValue(double value) const
{
    // A single mark sits at the minimum; with no marks or an empty range, the value stays as it
    // is.
    if (tickMarks_ <= 1 || max_ == min_)
        return tickMarks_ == 1 ? min_ : value;
    const double step = (max_ - min_) / (tickMarks_ - 1);
    // With min 0, max 10 and 5 marks the step is 2.5; value 3.4 gives 1.36, rounded to index 1, so
    // 2.5.
    const int index = std::clamp(static_cast<int>(std::lround((value - min_) / step)), 0, tickMarks_ - 1);
    return tickMarkValueAtIndex(index);
}

double Slider::xOfValue(double value) const
{
    // The knob's centre travels the width minus the knob: at width 112, value 0.25 of the range
    // sits at 6 + 100 · 0.25 = 31.
    const double track = std::max(0.0, bounds().width() - kKnobWidth);
    const double fraction = max_ == min_ ? 0 : (value - min_) / (max_ - min_);
    return kKnobWidth / 2 + track * fraction;
}

double Slider::xOfTickMark(int index) const { return xOfValue(tickMarkValueAtIndex(index)); }

Rect Slider::knobRect() const
{
    // The knob is at most 20 high and centred vertically.
    const double height = std::min(bounds().height(), 20.0);
    return {xOfValue(value_) - kKnobWidth / 2, (bounds().height() - height) / 2, kKnobWidth, height};
}

void Slider::draw(const Rect&, gfx::GraphicsContext& context)
{
    using gfx::Color;
    using gfx::SystemColor;
    const double trackY = bounds().height() / 2;
    const Rect track(kKnobWidth / 2, trackY - 2, std::max(0.0, bounds().width() - kKnobWidth), 4);
    const Color lineColor = Color::system(isEnabled() ? SystemColor::SecondaryLabel : SystemColor::TertiaryLabel);
    context.fill(gfx::BezierPath::roundedRect(track, 2), lineColor);
    if (isEnabled())
        context.fill(Rect(track.minX(), track.minY(), xOfValue(value_) - track.minX(), track.height()),
                     Color::system(SystemColor::Blue));
    for (int i = 0; i < tickMarks_; ++i) {
        const double x = xOfTickMark(i);
        // Each mark is 4 high and stands a few points below the track in both flipped and
        // unflipped views.
        context.fill(Rect(x - 0.5, isFlipped() ? trackY + 5 : trackY - 9, 1, 4), lineColor);
    }
    const Rect knob = knobRect();
    const auto shape = gfx::BezierPath::roundedRect(knob.insetBy(0.5, 0.5), 5);
    context.fill(shape, Color::system(SystemColor::White));
    context.stroke(shape, lineColor, 1);
}

void Slider::mouseDown(const Event& event)
{
    if (!isEnabled())
        return;
    const double x = convertPointFromView(event.locationInWindow, nullptr).x;
    // A floor of 1 avoids dividing by zero when the slider is no wider than its knob.
    const double track = std::max(1.0, bounds().width() - kKnobWidth);
    // This inverts xOfValue; setDoubleValue clamps clicks beyond the ends to the minimum or
    // maximum and snaps to tick marks when needed.
    setDoubleValue(min_ + (max_ - min_) * (x - kKnobWidth / 2) / track);
    sendAction();
}

} // namespace plat::ui

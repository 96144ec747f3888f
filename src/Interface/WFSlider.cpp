/*
 * Wraps a platform slider in a view that lays it out by hand and puts small titles under chosen
 * tick marks. setTickMarkLabelTitles rebuilds the labels, keyed by tick index. leadingInset,
 * xOfTickMark and sliderWidth feed both intrinsicContentSize and layout, so the setters invalidate
 * both.
 */
#include "Interface/WFSlider.h"

#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<WFSlider> WFSlider::sliderWithMinValue(double minValue, double maxValue, int numberOfTickMarks,
                                                       const WFInterfaceOptions& tickMarkLabelTitles)
{
    auto slider = View::create<WFSlider>();
    slider->slider()->setMinValue(minValue);
    slider->slider()->setMaxValue(maxValue);
    slider->slider()->setNumberOfTickMarks(numberOfTickMarks);
    slider->setTickMarkLabelTitles(tickMarkLabelTitles);
    return slider;
}

void WFSlider::didInit()
{
    View::didInit();
    slider_ = View::create<plat::ui::Slider>();
    slider_->setSliderType(plat::ui::SliderType::Linear);
    // The knob snaps to ticks, so currentValue only gives tick values.
    slider_->setAllowsTickMarkValuesOnly(true);
    std::weak_ptr<WFSlider> weak = weakAs<WFSlider>();
    slider_->setAction([weak](plat::ui::Control&) {
        if (auto self = weak.lock())
            self->valueUpdated();
    });
    addSubview(slider_);
}

void WFSlider::setTickMarkLabelTitles(const WFInterfaceOptions& titles)
{
    for (const auto& [index, label] : tickMarkLabels_)
        label->removeFromSuperview();
    tickMarkLabels_.clear();
    tickMarkLabelTitles_ = titles;
    for (const auto& option : titles) {
        if (!option)
            continue;
        double tick = -1;
        // A value must be a whole number from 0 to 10000. For example, 2 labels tick 2, while 2.5
        // or -1 is logged and skipped.
        if (!option->value().numberValue(tick) || tick < 0 || tick > 10000 || std::trunc(tick) != tick) {
            plat::Log::warning("Slider label \"", option->title(), "\" names no tick mark");
            continue;
        }
        auto label = WFLabel::labelWithString(option->title());
        label->setFont(plat::gfx::Font::systemFont(kLabelFontSize));
        addSubview(label);
        // A second title for the same tick replaces the first; the earlier label leaves both the
        // view and the map.
        if (auto previous = tickMarkLabels_.find(static_cast<int>(tick)); previous != tickMarkLabels_.end())
            previous->second->removeFromSuperview();
        tickMarkLabels_[static_cast<int>(tick)] = label;
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void WFSlider::setTickMarksDistance(double distance)
{
    tickMarksDistance_ = distance;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

double WFSlider::leadingInset() const
{
    const auto first = tickMarkLabels_.find(0);
    if (first == tickMarkLabels_.end())
        return 0;
    // The first tick sits 6 points in from the slider's left edge, so only the part of the title's
    // half-width beyond 6 needs room. For example, a title 40 wide gives 20 - 6 = 14.
    return std::max(0.0, first->second->intrinsicContentSize().width * 0.5 - 6);
}

double WFSlider::xOfTickMark(unsigned index) const
{
    return leadingInset() + 6 + tickMarksDistance_ * index;
}

double WFSlider::sliderWidth() const
{
    // With 5 ticks and the default spacing of 24, the width is 24 × 4 + 12 = 108. The 12 matches
    // the 6-point offset in xOfTickMark at both ends. Fewer than 2 ticks give 12.
    return tickMarksDistance_ * std::max(0, slider_->numberOfTickMarks() - 1) + 12;
}

plat::Value WFSlider::currentValue() const
{
    return static_cast<double>(slider_->floatValue());
}

void WFSlider::setCurrentValue(const plat::Value& value)
{
    double number = 0;
    if (value.numberValue(number))
        slider_->setFloatValue(static_cast<float>(number));
}

plat::Size WFSlider::intrinsicContentSize() const
{
    double width = leadingInset() + sliderWidth();
    double labelHeight = 0;
    for (const auto& [index, label] : tickMarkLabels_) {
        const plat::Size size = label->intrinsicContentSize();
        // A label centred on its tick reaches half its width past it, so the last tick's title can
        // widen the view beyond the slider.
        width = std::max(width, xOfTickMark(static_cast<unsigned>(index)) + size.width / 2);
        labelHeight = std::max(labelHeight, size.height);
    }
    return {width, kSliderHeight + (tickMarkLabels_.empty() ? 0 : kLabelGap + labelHeight)};
}

void WFSlider::layout()
{
    slider_->setFrame(plat::Rect(leadingInset(), 0, sliderWidth(), kSliderHeight));
    for (const auto& [index, label] : tickMarkLabels_) {
        const plat::Size size = label->intrinsicContentSize();
        label->setFrame(plat::Rect(xOfTickMark(static_cast<unsigned>(index)) - size.width / 2,
                                   kSliderHeight + kLabelGap, size.width, size.height));
    }
}

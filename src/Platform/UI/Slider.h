#pragma once

#include "Platform/UI/Control.h"

namespace plat::ui {

enum class SliderType { Linear, Circular };

// A horizontal slider: a knob on a track between a minimum and a maximum, with
// optional tick marks (evenly spread, the first at the minimum and the last at
// the maximum) that the value may be held to. A click moves the knob to the
// pointer and sends the action.
class Slider : public Control {
public:
    static constexpr double kKnobWidth = 12; // the knob's centre runs from 6 to width − 6

    using Control::Control;

    SliderType sliderType() const { return type_; }
    void setSliderType(SliderType type) { type_ = type; }
    double minValue() const { return min_; }
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);
    int numberOfTickMarks() const { return tickMarks_; }
    void setNumberOfTickMarks(int count);
    bool allowsTickMarkValuesOnly() const { return ticksOnly_; }
    void setAllowsTickMarkValuesOnly(bool only);

    // The value, kept in the range (and on a tick mark when only those are allowed).
    double doubleValue() const { return value_; }
    void setDoubleValue(double value);
    float floatValue() const { return static_cast<float>(value_); }
    void setFloatValue(float value) { setDoubleValue(value); }

    // The value of tick mark `index`, and the one nearest to a value.
    double tickMarkValueAtIndex(int index) const;
    double closestTickMarkValueToValue(double value) const;
    // Where a tick mark and the knob's centre stand, in the slider's coordinates.
    double xOfTickMark(int index) const;
    Rect knobRect() const;

    Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, 27}; }
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    void mouseDown(const Event& event) override;

private:
    double xOfValue(double value) const;
    double constrained(double value) const;

    SliderType type_ = SliderType::Linear;
    double min_ = 0;
    double max_ = 1;
    double value_ = 0;
    int tickMarks_ = 0;
    bool ticksOnly_ = false;
};

} // namespace plat::ui

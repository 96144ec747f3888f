#pragma once

#include "Interface/WFControl.h"
#include "Interface/WFInterfaceOption.h"
#include "Interface/WFLabel.h"
#include "Interface/WFViewProtocol.h"
#include "Platform/UI/Slider.h"

#include <map>
#include <memory>

// A slider bound to a number, stopping on its tick marks, with titles under
// chosen ticks. Layout is explicit: the inner slider stands at the top,
// `leadingInset` from the left, 27 points high and `sliderWidth` wide, so its
// ticks are at x = inset + 6 + 24 × index; each title is centred under its
// tick 2 points below the slider. The inset keeps the first tick's title from
// reaching left of the view; the view is as wide as the slider plus the inset,
// or as far as the rightmost title reaches when that is further.
class WFSlider : public plat::ui::View, public WFControl, public WFViewProtocol {
public:
    static constexpr double kSliderHeight = 27;
    static constexpr double kLabelGap = 2;
    static constexpr double kLabelFontSize = 10;

    static std::shared_ptr<WFSlider> sliderWithMinValue(double minValue, double maxValue, int numberOfTickMarks,
                                                        const WFInterfaceOptions& tickMarkLabelTitles);

    void didInit() override;
    bool isFlipped() const override { return true; }

    const std::shared_ptr<plat::ui::Slider>& slider() const { return slider_; }
    const WFInterfaceOptions& tickMarkLabelTitles() const { return tickMarkLabelTitles_; }
    // One label per option, under the tick its value names (a whole number
    // from 0; an option with another value is logged and gets no label).
    void setTickMarkLabelTitles(const WFInterfaceOptions& titles);
    const std::map<int, std::shared_ptr<WFLabel>>& tickMarkLabels() const { return tickMarkLabels_; }
    double tickMarksDistance() const { return tickMarksDistance_; }
    void setTickMarksDistance(double distance);

    // Half the width of tick 0's title less 6 (never below 0); 0 without one.
    double leadingInset() const override;
    double xOfTickMark(unsigned index) const;
    double sliderWidth() const;

    // The inner slider's position, as a single-precision number.
    plat::Value currentValue() const override;
    // A number moves the knob; anything else is ignored.
    void setCurrentValue(const plat::Value& value) override;
    bool isEnabled() const { return slider_->isEnabled(); }
    void setEnabled(bool enabled) { slider_->setEnabled(enabled); }

    plat::Size intrinsicContentSize() const override;
    void layout() override;

private:
    std::shared_ptr<plat::ui::Slider> slider_;
    WFInterfaceOptions tickMarkLabelTitles_;
    std::map<int, std::shared_ptr<WFLabel>> tickMarkLabels_;
    double tickMarksDistance_ = 24;
};

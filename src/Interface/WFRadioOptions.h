#pragma once

#include "Interface/WFControl.h"
#include "Interface/WFInterfaceOption.h"
#include "Interface/WFViewProtocol.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/StackView.h"

#include <memory>
#include <vector>

// A radio button standing for one option's value.
class WFRadioButton : public plat::ui::Button {
public:
    WFRadioButton();

    plat::Value currentValue() const { return currentValue_.load(); }
    void setCurrentValue(plat::Value value) { currentValue_.store(std::move(value)); }

private:
    plat::LockedValue<plat::Value> currentValue_;
};

// A group of radio buttons bound to one setting, one button per option, in a
// column (or a row). The buttons share the group as superview, so a click turns
// the others off before the group writes the value of the one that is on.
class WFRadioOptions : public plat::ui::StackView, public WFControl, public WFViewProtocol {
public:
    WFRadioOptions();

    static std::shared_ptr<WFRadioOptions> radioOptionsWithOptions(const WFInterfaceOptions& options);
    static std::shared_ptr<WFRadioOptions> horizontalRadioOptionsWithOptions(const WFInterfaceOptions& options);

    bool isFlipped() const override { return true; }
    const std::vector<std::shared_ptr<WFRadioButton>>& radioButtons() const { return radioButtons_; }
    void setOptions(const WFInterfaceOptions& options);
    void addOption(const WFInterfaceOption& option);

    // The first button that is on, or nullptr.
    std::shared_ptr<WFRadioButton> enabledButton() const;
    // The first button standing for `value`, or nullptr.
    std::shared_ptr<WFRadioButton> buttonForValue(const plat::Value& value) const;

    // The value of the button that is on; null when none is.
    plat::Value currentValue() const override;
    // Turns the button that is on off, then the one for `value` on (a value no
    // button has leaves every button off).
    void setCurrentValue(const plat::Value& value) override;
    double leadingInset() const override { return 0; }

private:
    std::vector<std::shared_ptr<WFRadioButton>> radioButtons_;
};

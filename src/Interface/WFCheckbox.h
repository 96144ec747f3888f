#pragma once

#include "Interface/WFControl.h"
#include "Interface/WFViewProtocol.h"
#include "Platform/UI/Button.h"

#include <memory>
#include <string>

// A checkbox bound to a boolean setting: its value is the number 1 when
// checked and 0 otherwise; every click writes it back.
class WFCheckbox : public plat::ui::Button, public WFControl, public WFViewProtocol {
public:
    WFCheckbox();

    static std::shared_ptr<WFCheckbox> checkboxWithTitle(const std::string& title);

    plat::Value currentValue() const override;
    // A number checks the box when it is true (non-zero); anything else is ignored.
    void setCurrentValue(const plat::Value& value) override;

    // The button's size, one point taller.
    plat::Size intrinsicContentSize() const override;
    double leadingInset() const override { return 0; }
};

/*
 * A two-state checkbox whose click action writes 1 or 0 back to the bound model, and which shows a
 * model number as checked when it is non-zero.
 */
#include "Interface/WFCheckbox.h"

using plat::ui::ControlState;

WFCheckbox::WFCheckbox()
{
    setButtonType(plat::ui::ButtonType::Switch);
    setState(ControlState::Off);
    // Without a mixed state the value can only be 1 or 0.
    setAllowsMixedState(false);
    cell()->setFont(plat::gfx::Font::systemFont(plat::gfx::Font::systemFontSize()));
    // The cast relies on this action being installed only on this checkbox.
    setAction([](plat::ui::Control& sender) { static_cast<WFCheckbox&>(sender).valueUpdated(); });
}

std::shared_ptr<WFCheckbox> WFCheckbox::checkboxWithTitle(const std::string& title)
{
    auto checkbox = View::create<WFCheckbox>();
    checkbox->setTitle(title);
    return checkbox;
}

plat::Value WFCheckbox::currentValue() const
{
    // An integer 1 or 0 rather than a boolean, matching what the model receives.
    return std::int64_t{state() == ControlState::On ? 1 : 0};
}

void WFCheckbox::setCurrentValue(const plat::Value& value)
{
    // Example: 0.5 checks the box, 0 unchecks it.
    double number = 0;
    if (value.numberValue(number))
        setState(number != 0 ? ControlState::On : ControlState::Off);
}

plat::Size WFCheckbox::intrinsicContentSize() const
{
    const plat::Size size = Button::intrinsicContentSize();
    return {size.width, size.height + 1};
}

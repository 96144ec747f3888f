/*
 * Builds a stack of radio buttons, one per non-null option, each holding its option's value. A
 * click only asks the group to report valueUpdated; the group's value is then read from whichever
 * button is on. setCurrentValue compares stored values, so of several options with equal values
 * only the first button is ever turned on.
 */
#include "Interface/WFRadioOptions.h"

using plat::ui::ControlState;
using plat::ui::Orientation;

WFRadioButton::WFRadioButton()
{
    setButtonType(plat::ui::ButtonType::Radio);
    setState(ControlState::Off);
    setAllowsMixedState(false);
    cell()->setFont(plat::gfx::Font::systemFont(plat::gfx::Font::systemFontSize()));
}

WFRadioOptions::WFRadioOptions()
{
    setOrientation(Orientation::Vertical);
    setContentHuggingPriority(plat::ui::LayoutPriorityDefaultHigh, Orientation::Horizontal);
    setContentHuggingPriority(plat::ui::LayoutPriorityDefaultHigh, Orientation::Vertical);
}

std::shared_ptr<WFRadioOptions> WFRadioOptions::radioOptionsWithOptions(const WFInterfaceOptions& options)
{
    auto group = View::create<WFRadioOptions>();
    group->setOptions(options);
    return group;
}

std::shared_ptr<WFRadioOptions> WFRadioOptions::horizontalRadioOptionsWithOptions(const WFInterfaceOptions& options)
{
    auto group = radioOptionsWithOptions(options);
    group->setOrientation(Orientation::Horizontal);
    return group;
}

void WFRadioOptions::setOptions(const WFInterfaceOptions& options)
{
    // Null entries are skipped, and the buttons are appended to any the group already has.
    for (const auto& option : options)
        if (option)
            addOption(*option);
}

void WFRadioOptions::addOption(const WFInterfaceOption& option)
{
    auto button = View::create<WFRadioButton>();
    button->setTitle(option.title());
    button->setCurrentValue(option.value());
    std::weak_ptr<WFRadioOptions> weak = weakAs<WFRadioOptions>();
    // The weak capture keeps the button's action from holding the group, which holds the button.
    button->setAction([weak](plat::ui::Control&) {
        if (auto group = weak.lock())
            group->valueUpdated();
    });
    addView(button, plat::ui::StackGravity::Center);
    radioButtons_.push_back(std::move(button));
}

std::shared_ptr<WFRadioButton> WFRadioOptions::enabledButton() const
{
    for (const auto& button : radioButtons_)
        if (button->state() == ControlState::On)
            return button;
    return nullptr;
}

std::shared_ptr<WFRadioButton> WFRadioOptions::buttonForValue(const plat::Value& value) const
{
    for (const auto& button : radioButtons_)
        if (button->currentValue().isEqual(value))
            return button;
    return nullptr;
}

plat::Value WFRadioOptions::currentValue() const
{
    const auto button = enabledButton();
    return button ? button->currentValue() : plat::Value();
}

void WFRadioOptions::setCurrentValue(const plat::Value& value)
{
    // The old button is turned off before the search, so passing the current value turns the same
    // button back on.
    if (auto on = enabledButton())
        on->setState(ControlState::Off);
    if (auto chosen = buttonForValue(value))
        chosen->setState(ControlState::On);
}

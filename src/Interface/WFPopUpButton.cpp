/*
 * Keeps a pop-up's items in step with a callback. setCurrentValue stores the value, calls the
 * callback again, rebuilds every item and selects the matching one. didInit arranges for the same
 * rebuild just before the menu opens. A user's choice runs chose, which maps the selected title
 * back to an option's value and reports it through valueUpdated.
 */
#include "Interface/WFPopUpButton.h"

#include "Platform/Foundation/Context.h"

std::shared_ptr<WFPopUpButton> WFPopUpButton::button()
{
    return View::create<WFPopUpButton>();
}

void WFPopUpButton::didInit()
{
    PopUpButton::didInit();
    setAction([](plat::ui::Control& sender) { static_cast<WFPopUpButton&>(sender).chose(); });
    // The token ends the observation when the button goes.
    std::weak_ptr<WFPopUpButton> weak = weakAs<WFPopUpButton>();
    willPopUp_ = plat::Context::current().defaultCenter().addObserver(
        plat::ui::PopUpButtonWillPopUpNotification, static_cast<const plat::ui::PopUpButton*>(this),
        [weak](const plat::Notification&) {
            // The weak capture matters because the button owns the token, and the token owns this
            // closure. A strong capture would let the button keep itself alive.
            if (auto self = weak.lock())
                self->setCurrentValue(self->currentValue());
        });
}

void WFPopUpButton::setCurrentValue(const plat::Value& value)
{
    currentValue_.store(value);
    // Without a callback the list is empty, so the menu is left with no items.
    currentOptions_ = options_ ? options_() : std::vector<Option>{};
    removeAllItems();
    for (const auto& option : currentOptions_)
        addItemWithTitle(option.title);
    for (const auto& option : currentOptions_)
        if (option.value.isEqual(value)) {
            selectItemWithTitle(option.title);
            break;
        }
    setTitle(titleOfSelectedItem());
}

void WFPopUpButton::chose()
{
    const std::string chosen = titleOfSelectedItem();
    for (const auto& option : currentOptions_)
        if (option.title == chosen)
            currentValue_.store(option.value);
    valueUpdated();
}

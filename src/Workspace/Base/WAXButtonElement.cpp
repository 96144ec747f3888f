/*
 * Presses a button through the interface's press action and gives each button class its own
 * one-sided equality test, so a plain element can equal a stored button while a button never
 * equals a plain element.
 */
#include "Workspace/Base/WAXButtonElement.h"

#include "Platform/Accessibility/Constants.h"

bool WAXButtonElement::performPress(std::shared_ptr<WAXError>* error) const
{
    return performAction(plat::ax::NSAccessibilityPressAction, error);
}

bool WAXButtonElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    // Radio and tab buttons pass this test too, because dynamic_cast accepts subclasses.
    return dynamic_cast<const WAXButtonElement*>(&other) != nullptr;
}

bool WAXRadioButtonElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    return dynamic_cast<const WAXRadioButtonElement*>(&other) != nullptr;
}

bool WAXTabButtonElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    return dynamic_cast<const WAXTabButtonElement*>(&other) != nullptr;
}

/*
 * Window operations on an accessibility element: setting the frame and the minimized state through
 * attributes, reading the window server's number, finding the close button, and raising. Each
 * takes an optional error slot and reports success through its result.
 */
#include "Workspace/Base/WAXWindowElement.h"

#include "Platform/Accessibility/Constants.h"
#include "Workspace/Base/WAXButtonElement.h"

namespace ax = plat::ax;

bool WAXWindowElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    // Any WAXWindowElement, subclasses included, counts as the receiver's class.
    return dynamic_cast<const WAXWindowElement*>(&other) != nullptr;
}

bool WAXWindowElement::setFrame(const plat::Rect& frame, std::shared_ptr<WAXError>* error) const
{
    // When setting the position fails, the error slot keeps that failure, because the size call
    // never runs.
    return setPointValueForAttribute(ax::NSAccessibilityPositionAttribute, frame.origin, error) &&
           setSizeValueForAttribute(ax::NSAccessibilitySizeAttribute, frame.size, error);
}

bool WAXWindowElement::setMinimized(bool minimized, std::shared_ptr<WAXError>* error) const
{
    return setBooleanValueForAttribute(ax::NSAccessibilityMinimizedAttribute, minimized, error);
}

std::optional<std::uint32_t> WAXWindowElement::windowId(std::shared_ptr<WAXError>* error) const
{
    std::uint32_t number = 0;
    // number stays 0 when the call fails, so the caller gets an empty result rather than a window
    // number of 0.
    if (!WAXError::successWithCode(ax::Interface::current().getWindow(elementRef(), number), error))
        return std::nullopt;
    return number;
}

std::shared_ptr<WAXButtonElement> WAXWindowElement::closeButtonElement(std::shared_ptr<WAXError>* error) const
{
    auto element = elementValueForAttribute(ax::NSAccessibilityCloseButtonAttribute, error);
    // An element whose role is not button is refused, so the result is a button element or
    // nullptr.
    if (!element || element->role(error) != ax::NSAccessibilityButtonRole)
        return nullptr;
    return elementWithElement<WAXButtonElement>(*element);
}

bool WAXWindowElement::performRaise(std::shared_ptr<WAXError>* error) const
{
    return performAction(ax::NSAccessibilityRaiseAction, error);
}

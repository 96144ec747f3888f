/*
 * Reads a Dock icon's running state, badge text and URL through the base element's typed reads,
 * and presses the icon; each method passes `error` straight through.
 */
#include "Workspace/Base/WAXDockItemElement.h"

#include "Platform/Accessibility/Constants.h"

bool WAXDockItemElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    // Only Dock item wrappers pass, so a Dock item never equals a plain element that refers to the
    // same icon.
    return dynamic_cast<const WAXDockItemElement*>(&other) != nullptr;
}

std::optional<bool> WAXDockItemElement::isApplicationRunning(std::shared_ptr<WAXError>* error) const
{
    return booleanValueForAttribute("AXIsApplicationRunning", error);
}

std::optional<std::string> WAXDockItemElement::statusLabel(std::shared_ptr<WAXError>* error) const
{
    return stringValueForAttribute("AXStatusLabel", error);
}

std::optional<std::string> WAXDockItemElement::url(std::shared_ptr<WAXError>* error) const
{
    return urlValueForAttribute(plat::ax::NSAccessibilityURLAttribute, error);
}

bool WAXDockItemElement::performPress(std::shared_ptr<WAXError>* error) const
{
    return performAction(plat::ax::NSAccessibilityPressAction, error);
}

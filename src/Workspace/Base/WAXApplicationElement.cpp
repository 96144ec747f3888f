#include "Workspace/Base/WAXApplicationElement.h"

#include "Platform/Accessibility/Constants.h"
#include "Workspace/Base/WAXWindowElement.h"

namespace ax = plat::ax;

WAXApplicationElement::WAXApplicationElement(ax::Pid processIdentifier)
    : WAXElement(ax::Interface::current().createApplication(processIdentifier)), processIdentifier_(processIdentifier)
{
}

bool WAXApplicationElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    return dynamic_cast<const WAXApplicationElement*>(&other) != nullptr;
}

std::optional<std::vector<std::shared_ptr<WAXWindowElement>>> WAXApplicationElement::windowElements(
    std::shared_ptr<WAXError>* error) const
{
    auto children = elementValueArrayForAttribute(ax::NSAccessibilityWindowsAttribute, error);
    if (!children)
        return std::nullopt;
    std::vector<std::shared_ptr<WAXWindowElement>> windows;
    for (const auto& child : *children) {
        // A child whose role cannot be read is skipped without failing the listing:
        // a window closing meanwhile must not spoil the others.
        if (child->role() == ax::NSAccessibilityWindowRole)
            windows.push_back(elementWithElement<WAXWindowElement>(*child));
    }
    return windows;
}

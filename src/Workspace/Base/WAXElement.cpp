/*
 * Implements the reads that every element wrapper shares, each a single attribute read through the
 * base class, with the frame joining two of them.
 */
#include "Workspace/Base/WAXElement.h"

#include "Platform/Accessibility/Constants.h"

namespace ax = plat::ax;

bool WAXElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    return dynamic_cast<const WAXElement*>(&other) != nullptr;
}

std::optional<plat::Rect> WAXElement::frame(std::shared_ptr<WAXError>* error) const
{
    // Both reads run so that `error` holds the last failure, as for every run of reads.
    auto position = pointValueForAttribute(ax::NSAccessibilityPositionAttribute, error);
    auto size = sizeValueForAttribute(ax::NSAccessibilitySizeAttribute, error);
    // A frame is dropped if either half fails; for example, position (10, 20) with a failed size
    // read gives nothing, not a rectangle at (10, 20).
    if (!position || !size)
        return std::nullopt;
    return plat::Rect(*position, *size);
}

std::optional<std::string> WAXElement::role(std::shared_ptr<WAXError>* error) const
{
    return stringValueForAttribute(ax::NSAccessibilityRoleAttribute, error);
}

std::optional<std::string> WAXElement::subrole(std::shared_ptr<WAXError>* error) const
{
    return stringValueForAttribute(ax::NSAccessibilitySubroleAttribute, error);
}

std::optional<std::vector<std::shared_ptr<WAXElement>>> WAXElement::childElements(
    std::shared_ptr<WAXError>* error) const
{
    return elementValueArrayForAttribute(ax::NSAccessibilityChildrenAttribute, error);
}

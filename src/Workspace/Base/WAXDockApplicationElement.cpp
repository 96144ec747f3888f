/*
 * Lists the Dock's icons of running applications. It reads the Dock's children, then the children
 * of the first child, and views each icon that matches as a WAXDockItemElement.
 */
#include "Workspace/Base/WAXDockApplicationElement.h"

#include "Workspace/Base/WAXDockItemElement.h"

bool WAXDockApplicationElement::isOfReceiverClass(const WAXBaseElement& other) const
{
    return dynamic_cast<const WAXDockApplicationElement*>(&other) != nullptr;
}

std::optional<std::vector<std::shared_ptr<WAXDockItemElement>>> WAXDockApplicationElement::applicationDockItemElements(
    std::shared_ptr<WAXError>* error) const
{
    auto children = childElements(error);
    if (!children)
        return std::nullopt;
    if (children->empty()) {
        // A Dock without its list of icons has no value to give.
        WAXError::successWithCode(plat::ax::Error::NoValue, error);
        return std::nullopt;
    }
    auto icons = children->front()->childElements(error);
    if (!icons)
        return std::nullopt;
    std::vector<std::shared_ptr<WAXDockItemElement>> items;
    for (const auto& icon : *icons) {
        // role() and subrole() are read without `error`, so an unreadable role compares as unequal
        // and the icon is skipped.
        if (icon->role() != "AXDockItem" || icon->subrole() != "AXApplicationDockItem")
            continue;
        auto item = elementWithElement<WAXDockItemElement>(*icon);
        // Comparing with true skips icons whose running state cannot be read, as well as those
        // that report NO.
        if (item->isApplicationRunning() == true)
            items.push_back(std::move(item));
    }
    return items;
}

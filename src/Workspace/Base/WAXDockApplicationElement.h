#pragma once

#include "Workspace/Base/WAXApplicationElement.h"

class WAXDockItemElement;

// The Dock's application element.
class WAXDockApplicationElement : public WAXApplicationElement {
public:
    using WAXApplicationElement::WAXApplicationElement;

    // The icons of running applications, in Dock order: the children of the Dock's
    // first child (its list of icons) with role "AXDockItem", subrole
    // "AXApplicationDockItem" and "AXIsApplicationRunning" YES.
    std::optional<std::vector<std::shared_ptr<WAXDockItemElement>>> applicationDockItemElements(
        std::shared_ptr<WAXError>* error = nullptr) const;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

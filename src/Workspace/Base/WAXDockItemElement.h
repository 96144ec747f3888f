/*
 * Declares the Dock icon wrapper, whose reads answer nothing, and set `error` when it is given, if
 * the interface read fails.
 */
#pragma once

#include "Workspace/Base/WAXElement.h"

// One icon in the Dock.
class WAXDockItemElement : public WAXElement {
public:
    using WAXElement::WAXElement;

    // Nothing when the attribute is unread or not a boolean; applicationDockItemElements treats
    // that as not running.
    std::optional<bool> isApplicationRunning(std::shared_ptr<WAXError>* error = nullptr) const;
    // The badge text of the icon.
    std::optional<std::string> statusLabel(std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::string> url(std::shared_ptr<WAXError>* error = nullptr) const;
    bool performPress(std::shared_ptr<WAXError>* error = nullptr) const;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

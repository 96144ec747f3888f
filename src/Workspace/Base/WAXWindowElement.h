#pragma once

#include "Workspace/Base/WAXElement.h"

#include <cstdint>

class WAXButtonElement;

// A window of another application: its number, close button and actions.
class WAXWindowElement : public WAXElement {
public:
    using WAXElement::WAXElement;

    // Sets the position and, only when that worked, the size.
    bool setFrame(const plat::Rect& frame, std::shared_ptr<WAXError>* error = nullptr) const;
    bool setMinimized(bool minimized, std::shared_ptr<WAXError>* error = nullptr) const;
    // The window server's number of the window.
    std::optional<std::uint32_t> windowId(std::shared_ptr<WAXError>* error = nullptr) const;
    std::shared_ptr<WAXButtonElement> closeButtonElement(std::shared_ptr<WAXError>* error = nullptr) const;
    bool performRaise(std::shared_ptr<WAXError>* error = nullptr) const;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

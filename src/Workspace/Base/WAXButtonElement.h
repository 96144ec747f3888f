#pragma once

#include "Workspace/Base/WAXElement.h"

// A button, and the radio and tab buttons that are kinds of it.
class WAXButtonElement : public WAXElement {
public:
    using WAXElement::WAXElement;

    bool performPress(std::shared_ptr<WAXError>* error = nullptr) const;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

class WAXRadioButtonElement : public WAXButtonElement {
public:
    using WAXButtonElement::WAXButtonElement;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

// The button of one native tab in a window's tab bar.
class WAXTabButtonElement : public WAXRadioButtonElement {
public:
    using WAXRadioButtonElement::WAXRadioButtonElement;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

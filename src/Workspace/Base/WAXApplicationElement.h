#pragma once

#include "Workspace/Base/WAXElement.h"

class WAXWindowElement;

// The root element of one application, made from its process identifier.
class WAXApplicationElement : public WAXElement {
public:
    explicit WAXApplicationElement(plat::ax::Pid processIdentifier);

    plat::ax::Pid processIdentifier() const { return processIdentifier_; }

    // The windows attribute (at most 100), in order, keeping only window-role elements.
    std::optional<std::vector<std::shared_ptr<WAXWindowElement>>> windowElements(
        std::shared_ptr<WAXError>* error = nullptr) const;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;

private:
    const plat::ax::Pid processIdentifier_;
};

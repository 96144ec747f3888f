#pragma once

#include "Workspace/Base/WAXBaseElement.h"

#include <type_traits>

// An element with the reads every kind of element answers.
class WAXElement : public WAXBaseElement {
public:
    using WAXBaseElement::WAXBaseElement;

    // A new wrapper of class T for another wrapper's reference: how a plain element
    // is viewed as a window, button, tab button or Dock item.
    template <class T> static std::shared_ptr<T> elementWithElement(const WAXBaseElement& element)
    {
        static_assert(std::is_base_of_v<WAXElement, T> && std::is_constructible_v<T, plat::ax::ElementRef>);
        return std::make_shared<T>(element.elementRef());
    }

    // Position and size in top-left screen coordinates; nothing when either read fails.
    std::optional<plat::Rect> frame(std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::string> role(std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::string> subrole(std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::vector<std::shared_ptr<WAXElement>>> childElements(
        std::shared_ptr<WAXError>* error = nullptr) const;

protected:
    bool isOfReceiverClass(const WAXBaseElement& other) const override;
};

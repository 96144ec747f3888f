#pragma once

#include "Platform/Accessibility/Interface.h"
#include "Workspace/Base/WAXError.h"
#include "Workspace/Base/WAXValue.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WAXElement;

// An element reference of the accessibility interface with typed reads and
// writes. Every operation that can fail answers nothing (or false) and, when
// `error` is given, stores a WAXError for the interface's code there; a value of
// an unexpected type answers nothing and leaves `error` untouched.
//
// Equality is one-sided on purpose: an element equals another when the other is
// of its class or a subclass and both refer to the same element. Callers compare
// a fresh plain element with a stored, more specific one in that order, so keep
// these wrappers out of hashed containers that assume symmetric equality.
class WAXBaseElement {
public:
    using Dictionary = std::map<std::string, WAXValue>;
    // Element arrays are read at most this many values at a time, from index 0.
    static constexpr long kMaxValues = 100;

    explicit WAXBaseElement(plat::ax::ElementRef elementRef);
    virtual ~WAXBaseElement() = default;

    const plat::ax::ElementRef& elementRef() const { return elementRef_; }
    // Cleared by callers that learned the element is gone; may be written from an
    // application's queue while the main thread reads it.
    bool isValid() const { return valid_.load(); }
    void setValid(bool valid) { valid_.store(valid); }

    std::size_t hash() const;
    bool isEqual(const WAXBaseElement& other) const;

    // Value conversion.
    static std::optional<WAXValue> nsObjectFromCFTypeRef(const plat::ax::Value& value);
    static std::optional<WAXValue> nsObjectFromAXValueRef(const plat::ax::Value& value);

    // Raw access.
    std::optional<plat::ax::Value> copyValueForAttribute(const std::string& attribute,
                                                         std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<plat::ax::Value::Array> copyValuesForAttribute(const std::string& attribute,
                                                                 std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<plat::ax::Value::Array> copyValuesForMultipleAttributes(
        const std::vector<std::string>& attributes, std::shared_ptr<WAXError>* error = nullptr) const;
    bool setValueForAttribute(const std::string& attribute, const plat::ax::Value& valueRef,
                              std::shared_ptr<WAXError>* error = nullptr) const;
    bool performAction(const std::string& action, std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<plat::ax::Value> nsObjectForAttribute(const std::string& attribute, plat::ax::Value::Kind typeId,
                                                        std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<WAXValue> nsValueForAttribute(const std::string& attribute, plat::ax::Value::Kind type,
                                                std::shared_ptr<WAXError>* error = nullptr) const;

    // Typed reads and writes.
    std::optional<bool> booleanValueForAttribute(const std::string& attribute,
                                                 std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::string> stringValueForAttribute(const std::string& attribute,
                                                       std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::string> urlValueForAttribute(const std::string& attribute,
                                                    std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<plat::Point> pointValueForAttribute(const std::string& attribute,
                                                      std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<plat::Size> sizeValueForAttribute(const std::string& attribute,
                                                    std::shared_ptr<WAXError>* error = nullptr) const;
    std::shared_ptr<WAXElement> elementValueForAttribute(const std::string& attribute,
                                                         std::shared_ptr<WAXError>* error = nullptr) const;
    std::optional<std::vector<std::shared_ptr<WAXElement>>> elementValueArrayForAttribute(
        const std::string& attribute, std::shared_ptr<WAXError>* error = nullptr) const;
    bool setBooleanValueForAttribute(const std::string& attribute, bool value,
                                     std::shared_ptr<WAXError>* error = nullptr) const;
    bool setPointValueForAttribute(const std::string& attribute, plat::Point point,
                                   std::shared_ptr<WAXError>* error = nullptr) const;
    bool setSizeValueForAttribute(const std::string& attribute, plat::Size size,
                                  std::shared_ptr<WAXError>* error = nullptr) const;

    // Several attributes in one call: each name to its converted value, the null
    // marker for a value that converts to nothing, a WAXError for one that failed.
    std::optional<Dictionary> dictionaryWithValuesForAttributes(const std::vector<std::string>& attributes,
                                                                std::shared_ptr<WAXError>* error = nullptr) const;
    // The rectangle of the position and size entries, or the null rectangle.
    static plat::Rect frameFromAttributes(const Dictionary& attributes);

protected:
    // True when `other` is an instance of this object's class or of a subclass.
    virtual bool isOfReceiverClass(const WAXBaseElement& other) const;

private:
    plat::ax::ElementRef elementRef_;
    std::atomic<bool> valid_{true};
};

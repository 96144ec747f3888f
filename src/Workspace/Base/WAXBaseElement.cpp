/*
 * Wraps one accessibility element reference and turns its attribute values into WAXValue objects.
 * Reads go through the three copy methods, which return nullopt when the platform call's code is
 * not a success; the code and the caller's error pointer go to `WAXError::successWithCode`. The
 * typed getters then check the value's kind and unwrap it. A kind mismatch also gives nullopt, but
 * this code sets no error for it. Setters box the value and report only success. Equality needs
 * the receiver's class check and equal references, while the hash uses only the reference.
 */
#include "Workspace/Base/WAXBaseElement.h"

#include "Platform/Accessibility/Constants.h"
#include "Workspace/Base/WAXElement.h"

namespace ax = plat::ax;

WAXBaseElement::WAXBaseElement(ax::ElementRef elementRef) : elementRef_(std::move(elementRef)) {}

std::size_t WAXBaseElement::hash() const
{
    return ax::hash(elementRef_);
}

bool WAXBaseElement::isEqual(const WAXBaseElement& other) const
{
    // The receiver's own class check runs first, so a subclass can refuse to equal another kind of
    // wrapper around the same reference.
    return isOfReceiverClass(other) && ax::equal(elementRef_, other.elementRef_);
}

bool WAXBaseElement::isOfReceiverClass(const WAXBaseElement&) const
{
    // The base class accepts any element.
    return true;
}

std::optional<WAXValue> WAXBaseElement::nsObjectFromAXValueRef(const ax::Value& value)
{
    // Only point, size, rect and error are converted; an error value becomes a WAXError carrying
    // its code.
    switch (value.kind()) {
    case ax::Value::Kind::Point:
        return WAXValue(*value.asPoint());
    case ax::Value::Kind::Size:
        return WAXValue(*value.asSize());
    case ax::Value::Kind::Rect:
        return WAXValue(*value.asRect());
    case ax::Value::Kind::Error:
        return WAXValue(WAXError::create(ax::code(*value.asError())));
    default:
        return std::nullopt; // a range, or no boxed value at all
    }
}

std::optional<WAXValue> WAXBaseElement::nsObjectFromCFTypeRef(const ax::Value& value)
{
    // Boxed values go to the converter above; other values are converted by kind.
    if (value.isBoxed())
        return nsObjectFromAXValueRef(value);
    switch (value.kind()) {
    case ax::Value::Kind::Element:
        return WAXValue(std::make_shared<WAXElement>(*value.asElement()));
    case ax::Value::Kind::String:
        return WAXValue(*value.asString());
    case ax::Value::Kind::Boolean:
        return WAXValue(*value.asBoolean());
    case ax::Value::Kind::Number:
        return WAXValue(*value.asNumber());
    case ax::Value::Kind::Array: {
        WAXValue::Array converted;
        for (const ax::Value& element : *value.asArray())
            converted.push_back(nsObjectFromCFTypeRef(element).value_or(WAXValue()));
        return WAXValue(std::move(converted));
    }
    default:
        return std::nullopt;
    }
}

std::optional<ax::Value> WAXBaseElement::copyValueForAttribute(const std::string& attribute,
                                                               std::shared_ptr<WAXError>* error) const
{
    ax::Value value;
    // On a failed read the caller gets nullopt, and the code goes out through `error`.
    if (!WAXError::successWithCode(ax::Interface::current().copyAttributeValue(elementRef_, attribute, value), error))
        return std::nullopt;
    return value;
}

std::optional<ax::Value::Array> WAXBaseElement::copyValuesForAttribute(const std::string& attribute,
                                                                       std::shared_ptr<WAXError>* error) const
{
    ax::Value::Array values;
    // The read starts at index 0 and takes at most `kMaxValues` items; any further values are not
    // returned.
    ax::Error code = ax::Interface::current().copyAttributeValues(elementRef_, attribute, 0, kMaxValues, values);
    if (!WAXError::successWithCode(code, error))
        return std::nullopt;
    return values;
}

std::optional<ax::Value::Array> WAXBaseElement::copyValuesForMultipleAttributes(
    const std::vector<std::string>& attributes, std::shared_ptr<WAXError>* error) const
{
    ax::Value::Array values;
    ax::Error code = ax::Interface::current().copyMultipleAttributeValues(elementRef_, attributes, values);
    if (!WAXError::successWithCode(code, error))
        return std::nullopt;
    return values;
}

bool WAXBaseElement::setValueForAttribute(const std::string& attribute, const ax::Value& valueRef,
                                          std::shared_ptr<WAXError>* error) const
{
    return WAXError::successWithCode(ax::Interface::current().setAttributeValue(elementRef_, attribute, valueRef),
                                     error);
}

bool WAXBaseElement::performAction(const std::string& action, std::shared_ptr<WAXError>* error) const
{
    return WAXError::successWithCode(ax::Interface::current().performAction(elementRef_, action), error);
}

std::optional<ax::Value> WAXBaseElement::nsObjectForAttribute(const std::string& attribute, ax::Value::Kind typeId,
                                                              std::shared_ptr<WAXError>* error) const
{
    auto value = copyValueForAttribute(attribute, error);
    // A value of another kind counts as absent even though the read succeeded.
    if (!value || value->kind() != typeId)
        return std::nullopt;
    return value;
}

std::optional<WAXValue> WAXBaseElement::nsValueForAttribute(const std::string& attribute, ax::Value::Kind type,
                                                            std::shared_ptr<WAXError>* error) const
{
    auto value = copyValueForAttribute(attribute, error);
    // The value must also be boxed; an element or a string of the same kind tag is rejected.
    if (!value || !value->isBoxed() || value->kind() != type)
        return std::nullopt;
    return nsObjectFromAXValueRef(*value);
}

std::optional<bool> WAXBaseElement::booleanValueForAttribute(const std::string& attribute,
                                                             std::shared_ptr<WAXError>* error) const
{
    auto value = nsObjectForAttribute(attribute, ax::Value::Kind::Boolean, error);
    return value ? std::optional<bool>(*value->asBoolean()) : std::nullopt;
}

std::optional<std::string> WAXBaseElement::stringValueForAttribute(const std::string& attribute,
                                                                   std::shared_ptr<WAXError>* error) const
{
    auto value = nsObjectForAttribute(attribute, ax::Value::Kind::String, error);
    return value ? std::optional<std::string>(*value->asString()) : std::nullopt;
}

std::optional<std::string> WAXBaseElement::urlValueForAttribute(const std::string& attribute,
                                                                std::shared_ptr<WAXError>* error) const
{
    auto value = nsObjectForAttribute(attribute, ax::Value::Kind::Url, error);
    // The URL is returned in its string form.
    return value ? std::optional<std::string>(value->asUrl()->string) : std::nullopt;
}

std::optional<plat::Point> WAXBaseElement::pointValueForAttribute(const std::string& attribute,
                                                                  std::shared_ptr<WAXError>* error) const
{
    auto value = nsValueForAttribute(attribute, ax::Value::Kind::Point, error);
    return value ? std::optional<plat::Point>(*value->asPoint()) : std::nullopt;
}

std::optional<plat::Size> WAXBaseElement::sizeValueForAttribute(const std::string& attribute,
                                                                std::shared_ptr<WAXError>* error) const
{
    auto value = nsValueForAttribute(attribute, ax::Value::Kind::Size, error);
    return value ? std::optional<plat::Size>(*value->asSize()) : std::nullopt;
}

std::shared_ptr<WAXElement> WAXBaseElement::elementValueForAttribute(const std::string& attribute,
                                                                     std::shared_ptr<WAXError>* error) const
{
    auto value = nsObjectForAttribute(attribute, ax::Value::Kind::Element, error);
    // A value that is an element but holds a null reference also yields nullptr.
    if (!value || !*value->asElement())
        return nullptr;
    return std::make_shared<WAXElement>(*value->asElement());
}

std::optional<std::vector<std::shared_ptr<WAXElement>>> WAXBaseElement::elementValueArrayForAttribute(
    const std::string& attribute, std::shared_ptr<WAXError>* error) const
{
    auto values = copyValuesForAttribute(attribute, error);
    if (!values)
        return std::nullopt;
    std::vector<std::shared_ptr<WAXElement>> elements;
    for (const ax::Value& value : *values) {
        // A value that is not an element is left out; the elements around it still count.
        if (value.asElement() && *value.asElement())
            elements.push_back(std::make_shared<WAXElement>(*value.asElement()));
    }
    return elements;
}

bool WAXBaseElement::setBooleanValueForAttribute(const std::string& attribute, bool value,
                                                 std::shared_ptr<WAXError>* error) const
{
    // The boolean is boxed into a platform value and the setter reports only success or failure.
    return setValueForAttribute(attribute, ax::Value(value), error);
}

bool WAXBaseElement::setPointValueForAttribute(const std::string& attribute, plat::Point point,
                                               std::shared_ptr<WAXError>* error) const
{
    return setValueForAttribute(attribute, ax::Value(point), error);
}

bool WAXBaseElement::setSizeValueForAttribute(const std::string& attribute, plat::Size size,
                                              std::shared_ptr<WAXError>* error) const
{
    return setValueForAttribute(attribute, ax::Value(size), error);
}

std::optional<WAXBaseElement::Dictionary> WAXBaseElement::dictionaryWithValuesForAttributes(
    const std::vector<std::string>& attributes, std::shared_ptr<WAXError>* error) const
{
    auto values = copyValuesForMultipleAttributes(attributes, error);
    if (!values)
        return std::nullopt;
    Dictionary dictionary;
    // Attributes and values are paired by index, up to the shorter list; 3 attributes with 2
    // values fill only the first two keys.
    for (std::size_t i = 0; i < attributes.size() && i < values->size(); ++i)
        dictionary[attributes[i]] = nsObjectFromCFTypeRef((*values)[i]).value_or(WAXValue());
    return dictionary;
}

plat::Rect WAXBaseElement::frameFromAttributes(const Dictionary& attributes)
{
    auto position = attributes.find(ax::NSAccessibilityPositionAttribute);
    auto size = attributes.find(ax::NSAccessibilitySizeAttribute);
    // If either key is missing, the result is the null rect rather than a partial frame.
    if (position == attributes.end() || size == attributes.end())
        return plat::Rect::null();
    // Entries of another kind of value object (a size under the position key, say)
    // have no coordinates to give: they count as missing as well.
    const plat::Point* origin = position->second.asPoint();
    const plat::Size* extent = size->second.asSize();
    if (!origin || !extent)
        return plat::Rect::null();
    return plat::Rect(*origin, *extent);
}

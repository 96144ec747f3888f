/*
 * Implements the null-aware equality and hashing of element references, the comparison and text
 * form of attribute values, and the lookup of the accessibility interface registered in the
 * current context.
 */
#include "Platform/Accessibility/Interface.h"

#include "Platform/Foundation/Context.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace plat::ax {

bool equal(const ElementRef& a, const ElementRef& b)
{
    // A null reference equals only another null one.
    if (!a || !b)
        return a == b;
    // Pointer identity is a shortcut; otherwise two references to the same element still compare
    // equal through the element's own equals.
    return a == b || a->equals(*b);
}

std::size_t hash(const ElementRef& element)
{
    // Null references hash to 0, which agrees with equal.
    return element ? element->hash() : 0;
}

bool Value::isBoxed() const
{
    // kind() is the variant's index, so this relies on Kind listing its kinds in the variant's
    // order.
    switch (kind()) {
    case Kind::Point:
    case Kind::Size:
    case Kind::Rect:
    case Kind::Range:
    case Kind::Error:
        return true;
    default:
        return false;
    }
}

const Value::Array* Value::asArray() const
{
    // Arrays are held through a shared pointer, so the array alternative is that pointer, not the
    // vector itself.
    auto* held = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return held ? held->get() : nullptr;
}

bool Value::operator==(const Value& other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Element:
        return equal(*asElement(), *other.asElement());
    case Kind::Array:
        // Comparing the stored shared pointers would only test identity; this compares the arrays
        // value by value.
        return *asArray() == *other.asArray();
    default:
        return storage_ == other.storage_;
    }
}

std::string describe(const Value& value)
{
    std::ostringstream out;
    switch (value.kind()) {
    case Value::Kind::Null:
        out << "null";
        break;
    case Value::Kind::Boolean:
        out << (*value.asBoolean() ? "true" : "false");
        break;
    case Value::Kind::Number:
        out << *value.asNumber();
        break;
    case Value::Kind::String:
        out << '"' << *value.asString() << '"';
        break;
    case Value::Kind::Url:
        out << "<" << value.asUrl()->string << ">";
        break;
    case Value::Kind::Point:
        out << *value.asPoint();
        break;
    case Value::Kind::Size:
        out << *value.asSize();
        break;
    case Value::Kind::Rect:
        out << *value.asRect();
        break;
    case Value::Kind::Range:
        out << "{" << value.asRange()->location << ", " << value.asRange()->length << "}";
        break;
    case Value::Kind::Element:
        out << "element";
        break;
    case Value::Kind::Array:
        // Arrays show only their length, not their contents.
        out << "[" << value.asArray()->size() << " values]";
        break;
    case Value::Kind::Error:
        out << "error " << code(*value.asError());
        break;
    }
    return out.str();
}

Interface& Interface::current()
{
    auto service = Context::current().service<Interface>();
    if (!service) {
        // The message goes to standard error first, so that the abort has a stated cause.
        std::fprintf(stderr, "plat::ax::Interface::current(): no accessibility interface in this context\n");
        std::abort();
    }
    // The context keeps the service alive for as long as it is current.
    return *service;
}

} // namespace plat::ax

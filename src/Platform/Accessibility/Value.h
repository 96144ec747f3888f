#pragma once

#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat::ax {

// The interface's error codes. Any other 32-bit code may appear as well.
enum class Error : std::int32_t {
    Success = 0,
    Failure = -25200,
    IllegalArgument = -25201,
    InvalidUIElement = -25202,
    InvalidUIElementObserver = -25203,
    CannotComplete = -25204,
    AttributeUnsupported = -25205,
    ActionUnsupported = -25206,
    NotificationUnsupported = -25207,
    NotImplemented = -25208,
    NotificationAlreadyRegistered = -25209,
    NotificationNotRegistered = -25210,
    APIDisabled = -25211,
    NoValue = -25212,
    ParameterizedAttributeUnsupported = -25213,
    NotEnoughPrecision = -25214,
};

inline std::int32_t code(Error error) { return static_cast<std::int32_t>(error); }

using Pid = std::int32_t;

// One user-interface element of another application. References made at different
// times for the same element are equal (and hash alike) without being the same
// object.
class Element {
public:
    virtual ~Element() = default;
    virtual std::size_t hash() const = 0;
    virtual bool equals(const Element& other) const = 0;
};

using ElementRef = std::shared_ptr<const Element>;

// Equality and hash of two references, as the interface defines them (null-safe).
bool equal(const ElementRef& a, const ElementRef& b);
std::size_t hash(const ElementRef& element);

struct Url {
    std::string string;
    bool operator==(const Url&) const = default;
};

struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const Range&) const = default;
};

// An attribute value as the interface hands it out: the plain kinds, the boxed
// geometry values (point, size, rectangle, range, error), element references and
// arrays of any of these.
class Value {
public:
    enum class Kind { Null, Boolean, Number, String, Url, Point, Size, Rect, Range, Element, Array, Error };
    using Array = std::vector<Value>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    Value(int value) : storage_(static_cast<double>(value)) {}
    Value(double value) : storage_(value) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(Url value) : storage_(std::move(value)) {}
    Value(plat::Point value) : storage_(value) {}
    Value(plat::Size value) : storage_(value) {}
    Value(plat::Rect value) : storage_(value) {}
    Value(Range value) : storage_(value) {}
    Value(ElementRef value) : storage_(std::move(value)) {}
    Value(Array value) : storage_(std::make_shared<const Array>(std::move(value))) {}
    Value(Error value) : storage_(value) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    // Point, size, rectangle, range and error: the interface's boxed value kinds.
    bool isBoxed() const;

    const bool* asBoolean() const { return std::get_if<bool>(&storage_); }
    const double* asNumber() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Url* asUrl() const { return std::get_if<Url>(&storage_); }
    const plat::Point* asPoint() const { return std::get_if<plat::Point>(&storage_); }
    const plat::Size* asSize() const { return std::get_if<plat::Size>(&storage_); }
    const plat::Rect* asRect() const { return std::get_if<plat::Rect>(&storage_); }
    const Range* asRange() const { return std::get_if<Range>(&storage_); }
    const ElementRef* asElement() const { return std::get_if<ElementRef>(&storage_); }
    const Array* asArray() const;
    const Error* asError() const { return std::get_if<Error>(&storage_); }

    // Elements compare by the interface's equality, arrays deeply.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, double, std::string, Url, plat::Point, plat::Size, plat::Rect, Range,
                 ElementRef, std::shared_ptr<const Array>, Error>
        storage_;
};

std::string describe(const Value& value);

} // namespace plat::ax

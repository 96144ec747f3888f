#pragma once

#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

class WAXElement;
class WAXError;

// An attribute value converted for the model: the null marker, a boolean, number
// or string, a point, size or rectangle value, an element, an error, or an array
// of these.
class WAXValue {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Array = std::vector<WAXValue>;
    enum class Kind { Null, Boolean, Number, String, Point, Size, Rect, Element, Error, Array };

    WAXValue() = default; // the null marker
    WAXValue(bool value) : storage_(value) {}
    WAXValue(double value) : storage_(value) {}
    WAXValue(std::string value) : storage_(std::move(value)) {}
    WAXValue(plat::Point value) : storage_(value) {}
    WAXValue(plat::Size value) : storage_(value) {}
    WAXValue(plat::Rect value) : storage_(value) {}
    WAXValue(std::shared_ptr<WAXElement> value) : storage_(std::move(value)) {}
    WAXValue(std::shared_ptr<WAXError> value) : storage_(std::move(value)) {}
    WAXValue(Array value) : storage_(std::make_shared<const Array>(std::move(value))) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    // A point, size or rectangle: what the platform boxes as a value object.
    bool isValueObject() const { return kind() == Kind::Point || kind() == Kind::Size || kind() == Kind::Rect; }

    const bool* asBoolean() const { return std::get_if<bool>(&storage_); }
    const double* asNumber() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const plat::Point* asPoint() const { return std::get_if<plat::Point>(&storage_); }
    const plat::Size* asSize() const { return std::get_if<plat::Size>(&storage_); }
    const plat::Rect* asRect() const { return std::get_if<plat::Rect>(&storage_); }
    std::shared_ptr<WAXElement> asElement() const;
    std::shared_ptr<WAXError> asError() const;
    const Array* asArray() const;

private:
    std::variant<Null, bool, double, std::string, plat::Point, plat::Size, plat::Rect, std::shared_ptr<WAXElement>,
                 std::shared_ptr<WAXError>, std::shared_ptr<const Array>>
        storage_;
};

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat {

// A property-list value: what the user defaults, archives and notification
// user-info dictionaries hold. Arrays and dictionaries are values too, compared
// deeply.
class Value {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    // Seconds since 2001-01-01 00:00:00 UTC, the platform's reference date.
    struct Date {
        double seconds = 0;
        bool operator==(const Date&) const = default;
    };
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    enum class Kind { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    Value(int value) : storage_(std::int64_t{value}) {}
    Value(std::int64_t value) : storage_(value) {}
    Value(double value) : storage_(value) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(Data value) : storage_(std::move(value)) {}
    Value(Date value) : storage_(value) {}
    Value(Array value) : storage_(std::make_shared<Array>(std::move(value))) {}
    Value(Dictionary value) : storage_(std::make_shared<Dictionary>(std::move(value))) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Bool || kind() == Kind::Integer || kind() == Kind::Real; }

    // Typed access: nullptr when the value holds another kind.
    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
    const double* asReal() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Data* asData() const { return std::get_if<Data>(&storage_); }
    const Date* asDate() const { return std::get_if<Date>(&storage_); }
    const Array* asArray() const;
    const Dictionary* asDictionary() const;

    // A number of any kind as a double (bools as 0 or 1); false for non-numbers.
    bool numberValue(double& out) const;

    // Dictionary lookup; a null value when this is no dictionary or lacks the key.
    const Value& operator[](const std::string& key) const;

    // Equal in kind and content: YES, 1 and 1.0 are three different values.
    bool operator==(const Value& other) const;
    // Equal as the platform's objects compare (`isEqual:`): numbers by their
    // numeric value whatever their kind (YES equals 1, 2 equals 2.0); anything
    // else as ==. What a control matches its option values with.
    bool isEqual(const Value& other) const;

private:
    std::variant<Null, bool, std::int64_t, double, std::string, Data, Date,
                 std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>>
        storage_;
};

} // namespace plat

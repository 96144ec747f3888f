/*
 * Reads and writes properties by name. Each name maps to a kind, a getter and an optional setter,
 * and every write is coerced to the property's kind before its setter runs. Writes and announced
 * changes post a notification named by the key, which addObserver turns back into a call that
 * receives the key. The typed register helpers wrap plain getters and setters into Value-based
 * ones.
 */
#include "Platform/Foundation/KeyValueCoding.h"

#include "Platform/Foundation/Log.h"

#include <cmath>

namespace plat {

namespace {

// Kind names used only in log messages.
const char* kindName(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "boolean";
    case Value::Kind::Integer: return "integer";
    case Value::Kind::Real: return "real";
    case Value::Kind::String: return "string";
    case Value::Kind::Data: return "data";
    case Value::Kind::Date: return "date";
    case Value::Kind::Array: return "array";
    case Value::Kind::Dictionary: return "dictionary";
    }
    return "?";
}

} // namespace

std::optional<Value> KeyValueCoding::valueForKey(const std::string& key) const
{
    const auto found = properties_.find(key);
    if (found == properties_.end()) {
        Log::warning("No property \"", key, "\" to read");
        return std::nullopt;
    }
    // The getter runs on every read; nothing is cached.
    return found->second.getter();
}

bool KeyValueCoding::setValueForKey(const Value& value, const std::string& key)
{
    const auto found = properties_.find(key);
    if (found == properties_.end() || !found->second.setter) {
        Log::warning("No writable property \"", key, "\"");
        return false;
    }
    // Coercion comes first, so a setter only ever receives a value of its property's own kind.
    const auto converted = coerced(value, found->second.kind);
    if (!converted) {
        Log::warning("Refused a value of kind ", kindName(value.kind()), " for the ", kindName(found->second.kind),
                     " property \"", key, "\"");
        return false;
    }
    found->second.setter(*converted);
    // Observers are told only after the setter has run, so they read the new value.
    didChangeValueForKey(key);
    return true;
}

std::optional<Value> KeyValueCoding::coerced(const Value& value, Value::Kind kind)
{
    double number = 0;
    const bool isNumber = value.numberValue(number);
    switch (kind) {
    case Value::Kind::Bool:
        // Any number counts for a boolean: nonzero is true and 0 is false.
        return isNumber ? std::optional<Value>(number != 0) : std::nullopt;
    case Value::Kind::Integer:
        if (value.asInteger())
            return value; // exact, however large: a double would round it
        // A real must be whole and no larger than 9e15 in size. Example: 3.0 gives 3, while 2.5
        // and 1e16 are refused.
        if (!isNumber || std::trunc(number) != number || std::abs(number) > 9.0e15)
            return std::nullopt;
        return Value(static_cast<std::int64_t>(number));
    case Value::Kind::Real:
        return isNumber ? std::optional<Value>(number) : std::nullopt;
    default:
        // Strings, data, dates and containers must match the kind exactly; nothing is converted.
        return value.kind() == kind ? std::optional<Value>(value) : std::nullopt;
    }
}

ObserverToken KeyValueCoding::addObserver(const std::string& key, Observer observer)
{
    return observers_.addObserver(key, this, [observer = std::move(observer)](const Notification& notification) {
        // The notification's name is the key it was posted under.
        observer(notification.name);
    });
}

void KeyValueCoding::didChangeValueForKey(const std::string& key)
{
    // The notification is posted with this model as its object, matching the object addObserver
    // registers with.
    observers_.post(Notification{key, {}, this, {}});
}

void KeyValueCoding::registerProperty(std::string key, Value::Kind kind, Getter getter, Setter setter)
{
    // Registering a key again replaces the earlier property.
    properties_[std::move(key)] = Property{kind, std::move(getter), std::move(setter)};
}

void KeyValueCoding::registerBool(std::string key, std::function<bool()> get, std::function<void(bool)> set)
{
    // Without a setter the property is read-only. The setter's dereference of asBool holds because
    // setValueForKey passes it only values already coerced to Bool.
    registerProperty(std::move(key), Value::Kind::Bool, [get = std::move(get)] { return Value(get()); },
                     set ? Setter([set = std::move(set)](const Value& v) { set(*v.asBool()); }) : nullptr);
}

void KeyValueCoding::registerInteger(std::string key, std::function<std::int64_t()> get,
                                     std::function<void(std::int64_t)> set)
{
    // The setter's dereference of asInteger holds because coerced() always answers an integer
    // Value for this kind.
    registerProperty(std::move(key), Value::Kind::Integer, [get = std::move(get)] { return Value(get()); },
                     set ? Setter([set = std::move(set)](const Value& v) { set(*v.asInteger()); }) : nullptr);
}

void KeyValueCoding::registerReal(std::string key, std::function<double()> get, std::function<void(double)> set)
{
    registerProperty(std::move(key), Value::Kind::Real, [get = std::move(get)] { return Value(get()); },
                     set ? Setter([set = std::move(set)](const Value& v) { set(*v.asReal()); }) : nullptr);
}

void KeyValueCoding::registerString(std::string key, std::function<std::string()> get,
                                    std::function<void(const std::string&)> set)
{
    registerProperty(std::move(key), Value::Kind::String, [get = std::move(get)] { return Value(get()); },
                     set ? Setter([set = std::move(set)](const Value& v) { set(*v.asString()); }) : nullptr);
}

} // namespace plat

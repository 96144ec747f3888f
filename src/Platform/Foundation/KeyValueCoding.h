#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace plat {

// Properties read and written by name, for controls and panes bound to a model
// by key. A model registers each property with its kind, a getter and (unless
// read-only) a setter. Booleans and integers travel as numbers: a number of any
// kind is accepted for a boolean, any integer or a whole real up to 9e15 (beyond,
// reals are not exact) for an integer, any number for a real. An unknown key or
// a value of another kind is refused and logged.
// Observers of a key hear every write through `setValueForKey` and every change
// the model announces with `didChangeValueForKey`.
class KeyValueCoding {
public:
    using Getter = std::function<Value()>;
    using Setter = std::function<void(const Value&)>;
    using Observer = std::function<void(const std::string& key)>;

    KeyValueCoding() = default;
    KeyValueCoding(const KeyValueCoding&) = delete;
    KeyValueCoding& operator=(const KeyValueCoding&) = delete;
    virtual ~KeyValueCoding() = default;

    bool hasKey(const std::string& key) const { return properties_.count(key) != 0; }
    // The property's value; nullopt for an unknown key.
    std::optional<Value> valueForKey(const std::string& key) const;
    // False when the key is unknown or read-only or the value is of another kind.
    bool setValueForKey(const Value& value, const std::string& key);

    [[nodiscard]] ObserverToken addObserver(const std::string& key, Observer observer);
    void didChangeValueForKey(const std::string& key);

protected:
    void registerProperty(std::string key, Value::Kind kind, Getter getter, Setter setter = nullptr);
    void registerBool(std::string key, std::function<bool()> get, std::function<void(bool)> set = nullptr);
    void registerInteger(std::string key, std::function<std::int64_t()> get,
                         std::function<void(std::int64_t)> set = nullptr);
    void registerReal(std::string key, std::function<double()> get, std::function<void(double)> set = nullptr);
    void registerString(std::string key, std::function<std::string()> get,
                        std::function<void(const std::string&)> set = nullptr);

private:
    struct Property {
        Value::Kind kind;
        Getter getter;
        Setter setter;
    };
    // The value in the property's own kind, or nullopt when it cannot be one.
    static std::optional<Value> coerced(const Value& value, Value::Kind kind);

    std::map<std::string, Property> properties_;
    NotificationCenter observers_;
};

} // namespace plat

#pragma once

#include "Platform/Foundation/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class KeyedArchiver;
class KeyedUnarchiver;

// An object that can be written to a keyed archive under its class name. Its
// class must be registered with `KeyedUnarchiver::registerClass` to be read back.
class Archivable {
public:
    virtual ~Archivable() = default;
    virtual std::string archiveClassName() const = 0;
    virtual void encode(KeyedArchiver& archiver) const = 0;
    // By default two objects are equal when they archive the same.
    virtual bool isEqual(const Archivable& other) const;
};

// One object of an archive: nil, a property-list scalar (bool, number, string,
// data, date), an array, a dictionary whose keys are objects too (strings, or
// archivable objects such as index paths), or an archivable object.
class ArchiveObject {
public:
    using Array = std::vector<ArchiveObject>;
    // Entries in the order they were added; looked up by equality of keys.
    using Dictionary = std::vector<std::pair<ArchiveObject, ArchiveObject>>;

    ArchiveObject() = default; // nil
    ArchiveObject(std::nullptr_t) {}
    ArchiveObject(bool value) : scalar_(value) {}
    ArchiveObject(int value) : scalar_(value) {}
    ArchiveObject(std::int64_t value) : scalar_(value) {}
    ArchiveObject(double value) : scalar_(value) {}
    ArchiveObject(const char* value) : scalar_(value) {}
    ArchiveObject(std::string value) : scalar_(std::move(value)) {}
    ArchiveObject(Value::Data value) : scalar_(std::move(value)) {}
    ArchiveObject(Value::Date value) : scalar_(value) {}
    // Property-list arrays and dictionaries become archive arrays and dictionaries.
    ArchiveObject(const Value& value);
    ArchiveObject(Array array) : array_(std::make_shared<const Array>(std::move(array))) {}
    ArchiveObject(Dictionary dictionary) : dictionary_(std::make_shared<const Dictionary>(std::move(dictionary))) {}
    ArchiveObject(std::shared_ptr<const Archivable> object) : object_(std::move(object)) {}
    template <class T>
    ArchiveObject(std::shared_ptr<T> object)
        requires std::is_base_of_v<Archivable, T>
        : object_(std::move(object))
    {
    }

    bool isNil() const { return scalar_.isNull() && !array_ && !dictionary_ && !object_; }
    // The scalar held, or nullptr for nil, containers and archivable objects.
    const Value* scalar() const { return isNil() || array_ || dictionary_ || object_ ? nullptr : &scalar_; }
    const std::string* asString() const { return scalar_.asString(); }
    const Array* asArray() const { return array_.get(); }
    const Dictionary* asDictionary() const { return dictionary_.get(); }
    const std::shared_ptr<const Archivable>& object() const { return object_; }
    template <class T> std::shared_ptr<const T> as() const { return std::dynamic_pointer_cast<const T>(object_); }

    // Dictionary entry under a string key; nullptr when absent or not a dictionary.
    const ArchiveObject* objectForKey(const std::string& key) const;
    // The property-list value, when the object holds nothing but property-list
    // values (dictionaries with string keys only).
    std::optional<Value> toValue() const;

    bool operator==(const ArchiveObject& other) const;

private:
    Value scalar_;
    std::shared_ptr<const Array> array_;
    std::shared_ptr<const Dictionary> dictionary_;
    std::shared_ptr<const Archivable> object_;
};

// Writes an object graph as JSON bytes: every archivable object and dictionary
// is a JSON object tagged with "$class", its keys as the object encoded them.
class KeyedArchiver {
public:
    // The archive of `root` (a nil root is allowed).
    static Value::Data archivedData(const ArchiveObject& root);

    // Called by `Archivable::encode`. Keys beginning with "$" are reserved.
    void encode(const std::string& key, const ArchiveObject& object);

    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

private:
    friend class Archivable;
    KeyedArchiver(nlohmann::ordered_json& record, int depth) : record_(record), depth_(depth) {}
    static nlohmann::ordered_json encodeNode(const ArchiveObject& object, int depth);
    static nlohmann::ordered_json encodeRecord(const Archivable& object, int depth);

    nlohmann::ordered_json& record_;
    int depth_;
};

// Reads archives back. Only registered classes are made; anything else in an
// archive (bad JSON, an unknown class, a value of the wrong type under a key,
// garbage nested anywhere) makes the whole archive "not decodable": the answer is
// nothing, the reason is logged and handed to `error`. Never throws.
class KeyedUnarchiver {
public:
    using Factory = std::function<std::shared_ptr<const Archivable>(KeyedUnarchiver&)>;

    // Registers the class that reads records named `className`. The system's
    // classes register themselves; "NSUUID" and "NSIndexPath" are registered by the platform.
    static void registerClass(const std::string& className, Factory factory);
    template <class T> static void registerClass(const std::string& className)
    {
        registerClass(className, [](KeyedUnarchiver& unarchiver) { return T::decode(unarchiver); });
    }

    // The root object (nil for an archive of nil), or nothing when not decodable.
    static std::optional<ArchiveObject> unarchivedObject(const Value::Data& data, std::string* error = nullptr);

    // Called by factories while they read their record. A missing key answers
    // nothing; a present key of the wrong type answers nothing and fails the archive.
    bool containsValue(const std::string& key) const;
    std::optional<ArchiveObject> decodeObject(const std::string& key);
    std::optional<bool> decodeBool(const std::string& key);
    std::optional<std::int64_t> decodeInteger(const std::string& key);
    std::optional<double> decodeDouble(const std::string& key);
    std::optional<std::string> decodeString(const std::string& key);
    std::optional<Value::Data> decodeData(const std::string& key);
    template <class T> std::shared_ptr<const T> decodeObjectOfClass(const std::string& key)
    {
        auto object = decodeObject(key);
        if (!object || object->isNil())
            return nullptr;
        auto typed = object->as<T>();
        if (!typed)
            fail("\"" + key + "\" holds an object of the wrong class");
        return typed;
    }
    // Marks the archive not decodable (a factory found its record unusable).
    void fail(const std::string& reason);

    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

private:
    KeyedUnarchiver(const nlohmann::ordered_json& record, std::string& error, int depth)
        : record_(record), error_(error), depth_(depth)
    {
    }
    static std::optional<ArchiveObject> decodeNode(const nlohmann::ordered_json& node, std::string& error, int depth);
    template <class T> std::optional<T> decodeScalar(const std::string& key, const char* kind);

    const nlohmann::ordered_json& record_;
    std::string& error_;
    int depth_;
};

} // namespace plat

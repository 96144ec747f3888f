/*
 * Writes object graphs to JSON keyed archives and reads them back. An ArchiveObject holds a
 * scalar, an array, a dictionary with object keys, or an archivable record. KeyedArchiver writes
 * it into an envelope whose root node is a scalar, an array, a dictionary record with parallel key
 * and value arrays, or a record carrying "$class" plus the fields the object's encode method
 * writes. KeyedUnarchiver parses and checks the envelope, then decodes nodes recursively, building
 * records through factories looked up by class name in a shared registry guarded by a mutex. Both
 * directions cap nesting depth, and decoding keeps the first error and stops there.
 */
#include "Platform/Foundation/KeyedArchiver.h"

#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UUID.h"

#include <map>
#include <mutex>

namespace plat {

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kArchiverName = "KeyedArchiver";
constexpr int kArchiveVersion = 1;
// The class name that marks a dictionary record; decodeNode handles it without the registry.
constexpr const char* kDictionaryClass = "NSDictionary";
// Deeper nesting than any of the system's archives has is treated as garbage.
constexpr int kMaxDepth = 64;

struct Registry {
    std::mutex mutex;
    std::map<std::string, KeyedUnarchiver::Factory> factories;
};

Registry& registry()
{
    // The registry is built once, on first use, and never destroyed; UUID and IndexPath come
    // already registered.
    static Registry* instance = [] {
        auto* made = new Registry;
        made->factories.emplace(UUID::kArchiveClassName,
                                [](KeyedUnarchiver& unarchiver) { return UUID::decode(unarchiver); });
        made->factories.emplace(IndexPath::kArchiveClassName,
                                [](KeyedUnarchiver& unarchiver) { return IndexPath::decode(unarchiver); });
        return made;
    }();
    return *instance;
}

KeyedUnarchiver::Factory factoryFor(const std::string& className)
{
    // The factory is copied out under the lock and run unlocked, so a factory that decodes nested
    // records can look classes up again without deadlock.
    std::lock_guard lock(registry().mutex);
    auto found = registry().factories.find(className);
    return found == registry().factories.end() ? nullptr : found->second;
}

} // namespace

// MARK: ArchiveObject

ArchiveObject::ArchiveObject(const Value& value)
{
    if (auto* array = value.asArray()) {
        // Each element converts to an ArchiveObject through this same constructor, recursively.
        Array elements(array->begin(), array->end());
        array_ = std::make_shared<const Array>(std::move(elements));
    } else if (auto* dictionary = value.asDictionary()) {
        Dictionary entries;
        for (auto& [key, element] : *dictionary)
            entries.emplace_back(ArchiveObject(key), ArchiveObject(element));
        dictionary_ = std::make_shared<const Dictionary>(std::move(entries));
    } else {
        scalar_ = value;
    }
}

const ArchiveObject* ArchiveObject::objectForKey(const std::string& key) const
{
    if (!dictionary_)
        return nullptr;
    for (auto& [entryKey, value] : *dictionary_) {
        // Only string-keyed entries can match; the scan is linear and the first match wins.
        if (auto* text = entryKey.scalar() ? entryKey.asString() : nullptr; text && *text == key)
            return &value;
    }
    return nullptr;
}

std::optional<Value> ArchiveObject::toValue() const
{
    // An archivable record has no property-list form.
    if (object_)
        return std::nullopt;
    if (array_) {
        Value::Array values;
        for (auto& element : *array_) {
            auto value = element.toValue();
            if (!value)
                return std::nullopt;
            values.push_back(std::move(*value));
        }
        return Value(std::move(values));
    }
    if (dictionary_) {
        Value::Dictionary values;
        for (auto& [key, element] : *dictionary_) {
            auto value = element.toValue();
            // A key that is not a string, or any value that cannot convert, fails the whole
            // conversion.
            if (!key.scalar() || !key.asString() || !value)
                return std::nullopt;
            // A repeated key keeps its last value.
            values.insert_or_assign(*key.asString(), std::move(*value));
        }
        return Value(std::move(values));
    }
    return scalar_;
}

bool ArchiveObject::operator==(const ArchiveObject& other) const
{
    // Two records are equal when they are the same object or when isEqual says so.
    if (object_ || other.object_)
        return object_ && other.object_ && (object_ == other.object_ || object_->isEqual(*other.object_));
    if (array_ || other.array_)
        return array_ && other.array_ && *array_ == *other.array_;
    if (dictionary_ || other.dictionary_)
        return dictionary_ && other.dictionary_ && *dictionary_ == *other.dictionary_;
    return scalar_ == other.scalar_;
}

bool Archivable::isEqual(const Archivable& other) const
{
    // Two records are equal when they encode to equal JSON, which means the same class name and
    // the same fields.
    return KeyedArchiver::encodeRecord(*this, 0) == KeyedArchiver::encodeRecord(other, 0);
}

// MARK: KeyedArchiver

Value::Data KeyedArchiver::archivedData(const ArchiveObject& root)
{
    // This is the envelope unarchivedObject checks: the archiver name, the version, and the root
    // under "$top".
    json archive = {{"$archiver", kArchiverName},
                    {"$version", kArchiveVersion},
                    {"$top", {{"root", encodeNode(root, 0)}}}};
    // dump replaces invalid UTF-8, so writing does not throw.
    std::string text = jsoncoding::dump(archive);
    return Value::Data(text.begin(), text.end());
}

void KeyedArchiver::encode(const std::string& key, const ArchiveObject& object)
{
    // A key starting with '$' could clash with "$class" in the same record, and containsValue
    // hides such keys when reading.
    if (key.starts_with("$")) {
        Log::error("KeyedArchiver: the key \"", key, "\" is reserved; not written");
        return;
    }
    // A repeated key overwrites the earlier field.
    record_[key] = encodeNode(object, depth_ + 1);
}

json KeyedArchiver::encodeRecord(const Archivable& object, int depth)
{
    // The child archiver writes straight into this record, which already names the class.
    json record = {{"$class", object.archiveClassName()}};
    KeyedArchiver archiver(record, depth);
    object.encode(archiver);
    return record;
}

json KeyedArchiver::encodeNode(const ArchiveObject& object, int depth)
{
    // A node that is too deep is written as null, so the archive keeps a whole shape.
    if (depth > kMaxDepth) {
        Log::error("KeyedArchiver: objects nest deeper than ", kMaxDepth, " levels; written as nil");
        return nullptr;
    }
    if (auto& archivable = object.object())
        return encodeRecord(*archivable, depth);
    if (auto* array = object.asArray()) {
        json elements = json::array();
        for (auto& element : *array)
            elements.push_back(encodeNode(element, depth + 1));
        return elements;
    }
    if (auto* dictionary = object.asDictionary()) {
        json keys = json::array();
        json values = json::array();
        for (auto& [key, value] : *dictionary) {
            keys.push_back(encodeNode(key, depth + 1));
            values.push_back(encodeNode(value, depth + 1));
        }
        // Keys can be any object, so a dictionary is kept as two parallel arrays rather than as a
        // JSON object.
        return {{"$class", kDictionaryClass}, {"NS.keys", std::move(keys)}, {"NS.objects", std::move(values)}};
    }
    if (auto* scalar = object.scalar())
        return jsoncoding::encodeScalar(*scalar);
    return nullptr;
}

// MARK: KeyedUnarchiver

void KeyedUnarchiver::registerClass(const std::string& className, Factory factory)
{
    std::lock_guard lock(registry().mutex);
    registry().factories.insert_or_assign(className, std::move(factory));
}

std::optional<ArchiveObject> KeyedUnarchiver::unarchivedObject(const Value::Data& data, std::string* error)
{
    std::string reason;
    std::optional<ArchiveObject> root;
    // The bytes are viewed as text without copying.
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto archive = jsoncoding::parse(text, &reason); // when not JSON, `reason` says why
    if (!archive.is_discarded()) {
        // Each check runs only when the earlier ones pass, and `reason` is still empty when
        // decodeNode starts, which decodeNode requires.
        if (!archive.is_object() || archive.value("$archiver", json()) != kArchiverName)
            reason = "not a keyed archive";
        else if (archive.value("$version", json()) != kArchiveVersion)
            reason = "unknown archive version";
        else if (!archive["$top"].is_object() || !archive["$top"].contains("root"))
            reason = "no root object";
        else
            root = decodeNode(archive["$top"]["root"], reason, 0);
    }

    // Every failure, whether in parsing or in decoding, is logged and reported the same way.
    if (!root) {
        Log::warning("KeyedUnarchiver: not decodable: ", reason);
        if (error)
            *error = reason;
    }
    return root;
}

std::optional<ArchiveObject> KeyedUnarchiver::decodeNode(const json& node, std::string& error, int depth)
{
    // An earlier error stops all further decoding, so the first reason is the one that gets
    // reported.
    if (!error.empty())
        return std::nullopt;
    if (depth > kMaxDepth) {
        error = "objects nest too deep";
        return std::nullopt;
    }
    if (node.is_array()) {
        ArchiveObject::Array elements;
        for (auto& element : node) {
            auto decoded = decodeNode(element, error, depth + 1);
            if (!decoded)
                return std::nullopt;
            elements.push_back(std::move(*decoded));
        }
        return ArchiveObject(std::move(elements));
    }
    // Non-object JSON and tagged scalars decode as scalars; any other object needs a class.
    if (!node.is_object() || !node.contains("$class")) {
        if (auto scalar = jsoncoding::decodeScalar(node))
            return ArchiveObject(*scalar);
        error = "an object without a class";
        return std::nullopt;
    }
    if (!node["$class"].is_string()) {
        error = "a class name that is not a string";
        return std::nullopt;
    }
    const auto& className = node["$class"].get_ref<const std::string&>();
    if (className == kDictionaryClass) {
        const auto& keys = node.value("NS.keys", json());
        const auto& values = node.value("NS.objects", json());
        // Keys and values pair up by position, so their counts must match.
        if (!keys.is_array() || !values.is_array() || keys.size() != values.size()) {
            error = "a dictionary without matching keys and objects";
            return std::nullopt;
        }
        ArchiveObject::Dictionary entries;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            auto key = decodeNode(keys[i], error, depth + 1);
            // A value is decoded only when its key decoded.
            auto value = key ? decodeNode(values[i], error, depth + 1) : std::nullopt;
            if (!value)
                return std::nullopt;
            // A key that decodes to nil is refused.
            if (key->isNil()) {
                error = "a dictionary with a nil key";
                return std::nullopt;
            }
            entries.emplace_back(std::move(*key), std::move(*value));
        }
        return ArchiveObject(std::move(entries));
    }
    auto factory = factoryFor(className);
    if (!factory) {
        error = "the class \"" + className + "\" is not decodable";
        return std::nullopt;
    }
    // The unarchiver shares `error`, so a failure the factory reports through fail() shows up
    // here.
    KeyedUnarchiver unarchiver(node, error, depth);
    std::shared_ptr<const Archivable> object = factory(unarchiver);
    // A factory's reported failure wins even when the factory also returned an object.
    if (!error.empty())
        return std::nullopt;
    // A null object with no reason given gets a generic reason.
    if (!object) {
        error = "a \"" + className + "\" record that its class cannot read";
        return std::nullopt;
    }
    return ArchiveObject(std::move(object));
}

void KeyedUnarchiver::fail(const std::string& reason)
{
    // Only the first reason is kept.
    if (error_.empty())
        error_ = reason;
}

bool KeyedUnarchiver::containsValue(const std::string& key) const
{
    // Reserved keys starting with '$', such as "$class", never read as values.
    return !key.starts_with("$") && record_.contains(key);
}

std::optional<ArchiveObject> KeyedUnarchiver::decodeObject(const std::string& key)
{
    // A missing key answers nothing without setting an error, so each caller decides whether the
    // key was required.
    if (!containsValue(key) || !error_.empty())
        return std::nullopt;
    return decodeNode(record_[key], error_, depth_ + 1);
}

template <class T> std::optional<T> KeyedUnarchiver::decodeScalar(const std::string& key, const char* kind)
{
    // Nothing comes back here for a missing key or after an earlier error, and neither case adds a
    // new reason.
    auto object = decodeObject(key);
    if (!object)
        return std::nullopt;
    const Value* scalar = object->scalar();
    std::optional<T> result;
    if constexpr (std::is_same_v<T, bool>) {
        if (scalar && scalar->asBool())
            result = *scalar->asBool();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (scalar && scalar->asInteger())
            result = *scalar->asInteger();
    } else if constexpr (std::is_same_v<T, double>) {
        double number = 0;
        // Booleans are refused as numbers here, while integers and reals are both accepted.
        if (scalar && !scalar->asBool() && scalar->numberValue(number))
            result = number;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (scalar && scalar->asString())
            result = *scalar->asString();
    } else {
        if (scalar && scalar->asData())
            result = *scalar->asData();
    }
    // This is reached only when the key holds something of another kind.
    if (!result)
        fail("\"" + key + "\" does not hold " + kind);
    return result;
}

std::optional<bool> KeyedUnarchiver::decodeBool(const std::string& key)
{
    return decodeScalar<bool>(key, "a boolean");
}

std::optional<std::int64_t> KeyedUnarchiver::decodeInteger(const std::string& key)
{
    return decodeScalar<std::int64_t>(key, "an integer");
}

std::optional<double> KeyedUnarchiver::decodeDouble(const std::string& key)
{
    return decodeScalar<double>(key, "a number");
}

std::optional<std::string> KeyedUnarchiver::decodeString(const std::string& key)
{
    return decodeScalar<std::string>(key, "a string");
}

std::optional<Value::Data> KeyedUnarchiver::decodeData(const std::string& key)
{
    return decodeScalar<Value::Data>(key, "data");
}

} // namespace plat

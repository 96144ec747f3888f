/*
 * Converts between property-list values and JSON, and reads JSON text within a depth limit.
 * Parsing first scans the raw text for nesting depth. It then feeds the library's event reader
 * into OrderedBuilder, which builds an ordered JSON tree and keeps a name index for each open
 * object, so large objects stay linear. encodeValue and decodeValue map whole values recursively
 * and hand scalars to encodeScalar and decodeScalar, which write the kinds JSON lacks as one-key
 * tagged objects, with data carried as base64 by the local encoder and decoder. A dictionary whose
 * JSON would look like a tag is wrapped in a "$dict" object, so decoding can tell the two apart.
 */
#include "Platform/Foundation/JsonCoding.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace plat::jsoncoding {

using json = Json;

namespace {

// The base64 alphabet: a character's place is its six-bit value, and alphabetIndex maps a
// character back to that place.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Six-bit value of a base64 character, or -1 for anything outside the alphabet, '=' included, so
// callers must handle padding before calling this.
int alphabetIndex(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// True only for an object with exactly one member, and that member named `tag`; a larger object
// that holds the same key is an ordinary dictionary.
bool isTag(const json& object, const char* tag)
{
    return object.is_object() && object.size() == 1 && object.contains(tag);
}

// Builds the parsed value from the reader's events. The JSON library's own builder
// finds each object member by walking the ones before it (the ordered object is a
// list), which makes a large object quadratic to read; this one keeps an index of
// the members of each open object. Like the library's, it keeps a repeated key at
// its first place with its last value.
class OrderedBuilder {
public:
    explicit OrderedBuilder(json& result) : result_(result) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool string(json::string_t& value) { return add(std::move(value)); }
    bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }
    // The size hint is ignored, because members are indexed only when they first arrive out of
    // order.
    bool start_object(std::size_t) { return open(json::object()); }
    bool key(json::string_t& name)
    {
        Open& object = open_.back();
        auto& members = static_cast<json::object_t::Container&>(object.value->get_ref<json::object_t&>());
        // Members in order, as the program writes them, need no index: a name after
        // the last one is new. The first one out of order indexes those before it.
        if (object.index.empty() && (members.empty() || members.back().first < name)) {
            object.member = &appendNewMember(*object.value, std::move(name), nullptr);
            return true;
        }
        // A repeated or out-of-order key gets here. Example: after "a" and "b", a second "a" is
        // not greater than "b", so both existing names are indexed and "a" resolves to place 0,
        // whose value the next event overwrites.
        if (object.index.empty()) {
            for (std::size_t at = 0; at < members.size(); ++at)
                object.index.emplace(members[at].first, at);
        }
        // A new name takes the next place, which appendNewMember then fills; an existing name
        // keeps its place, so the last value read for it wins.
        auto [found, isNew] = object.index.try_emplace(name, members.size());
        object.member = isNew ? &appendNewMember(*object.value, std::move(name), nullptr) : &members[found->second].second;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }
    // Returning false stops sax_parse, which then reports failure to parse().
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // One open array or object. `value` points into the tree being built and stays valid, because
    // only the innermost open container grows while it is open.
    struct Open {
        json* value;
        std::unordered_map<std::string, std::size_t> index; // objects: member name to place
        json* member = nullptr;                             // objects: where the next value goes
    };

    // Where a value read now belongs: the document, an array's end or the object
    // member whose key came last.
    json* place(json&& value)
    {
        // With nothing open, the value is the whole document.
        if (open_.empty()) {
            result_ = std::move(value);
            return &result_;
        }
        Open& parent = open_.back();
        if (parent.value->is_array()) {
            auto& elements = parent.value->get_ref<json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *parent.member = std::move(value);
        return parent.member;
    }
    bool add(json&& value)
    {
        place(std::move(value));
        return true;
    }
    bool open(json&& container)
    {
        // The container is placed in its parent first, and its new address is what later events
        // fill.
        open_.push_back({place(std::move(container)), {}});
        return true;
    }
    bool close()
    {
        open_.pop_back();
        return true;
    }

    json& result_;
    std::vector<Open> open_;
};

} // namespace

std::optional<std::size_t> tooDeepNesting(std::string_view text, int maxDepth)
{
    // Brackets count only outside strings. Example: with maxDepth 1, the text [[1]] returns 1, the
    // offset of the second '['.
    int depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\')
                ++at; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return at;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer with nothing open is ignored, because the text need not be well-formed.
            --depth;
        }
    }
    return std::nullopt;
}

std::string tooDeepNestingReason()
{
    return "arrays and objects nest deeper than " + std::to_string(kMaxNesting) + " levels";
}

Json& appendNewMember(Json& object, std::string key, Json value)
{
    // The ordered object's own emplace searches; the list beneath it does not.
    auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    // No duplicate check is made here, so a name that is already present would end up listed
    // twice.
    members.emplace_back(std::move(key), std::move(value));
    return members.back().second;
}

void reserveMembers(Json& object, std::size_t count)
{
    // This only reserves room in the underlying list; it adds no members.
    static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>()).reserve(count);
}

Json parse(std::string_view text, std::string* error)
{
    // The depth scan runs before the library parses, so text that nests too deep never reaches the
    // library's recursive code.
    if (tooDeepNesting(text)) {
        if (error)
            *error = tooDeepNestingReason();
        // A discarded value is the library's marker for a failed read; callers test it with
        // is_discarded().
        return Json(Json::value_t::discarded);
    }
    Json parsed;
    OrderedBuilder builder(parsed);
    // On any syntax error the builder stops, and its partly built tree is dropped.
    if (!Json::sax_parse(text, &builder)) {
        if (error)
            *error = "not JSON";
        return Json(Json::value_t::discarded);
    }
    return parsed;
}

std::string base64Encode(const Value::Data& data)
{
    std::string out;
    // Four characters are written for each started group of three bytes. Example: 4 bytes give
    // (4+2)/3*4 = 8 characters.
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Up to three bytes are packed into the low 24 bits, and missing bytes stay zero.
        std::uint32_t chunk = std::uint32_t(data[i]) << 16;
        if (i + 1 < data.size())
            chunk |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size())
            chunk |= data[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        // A group short by one byte ends in one '=', and a group short by two ends in two.
        // Example: 4 bytes leave a last group of one byte, so it ends in two '='.
        out += i + 1 < data.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

std::optional<Value::Data> base64Decode(const std::string& text)
{
    // Only whole four-character groups are read, so unpadded text is refused; empty text gives
    // empty data.
    if (text.size() % 4 != 0)
        return std::nullopt;
    Value::Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int padding = 0;
        std::uint32_t chunk = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            int index = 0;
            // '=' counts as padding only in the third or fourth place of the last group; anywhere
            // else it fails alphabetIndex and is refused.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
            } else {
                // Once padding has started, a real character after it is refused.
                if (padding > 0 || (index = alphabetIndex(c)) < 0)
                    return std::nullopt;
            }
            // Padding adds six zero bits, so every group fills 24 bits before its bytes are taken
            // out.
            chunk = (chunk << 6) | std::uint32_t(index);
        }
        // One padding character drops the last byte of the group, and two drop the last two.
        out.push_back(std::uint8_t(chunk >> 16));
        if (padding < 2)
            out.push_back(std::uint8_t(chunk >> 8));
        if (padding < 1)
            out.push_back(std::uint8_t(chunk));
    }
    return out;
}

json encodeScalar(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return nullptr;
    case Value::Kind::Bool:
        return *value.asBool();
    case Value::Kind::Integer:
        return *value.asInteger();
    case Value::Kind::Real: {
        double real = *value.asReal();
        if (std::isfinite(real))
            return real;
        // JSON has no infinities or NaN.
        return json{{"$real", std::isnan(real) ? "nan" : (real > 0 ? "inf" : "-inf")}};
    }
    case Value::Kind::String:
        return *value.asString();
    case Value::Kind::Data:
        // Bytes are written as base64 text inside a tag, because JSON strings hold text.
        return json{{"$data", base64Encode(*value.asData())}};
    case Value::Kind::Date:
        // Dates are written as their seconds, tagged so that they do not read back as reals.
        return json{{"$date", value.asDate()->seconds}};
    case Value::Kind::Array:
    case Value::Kind::Dictionary:
        // Containers are not scalars and fall through to null here; encodeValue handles them
        // before it ever calls this.
        break;
    }
    return nullptr;
}

std::optional<Value> decodeScalar(const json& node)
{
    switch (node.type()) {
    case json::value_t::null:
        return Value();
    case json::value_t::boolean:
        return Value(node.get<bool>());
    case json::value_t::number_integer:
        return Value(node.get<std::int64_t>());
    case json::value_t::number_unsigned: {
        auto number = node.get<std::uint64_t>();
        // Unsigned numbers above the signed 64-bit maximum become reals, which may round; smaller
        // ones stay integers.
        if (number > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return Value(double(number));
        return Value(std::int64_t(number));
    }
    case json::value_t::number_float:
        return Value(node.get<double>());
    case json::value_t::string:
        return Value(node.get<std::string>());
    // Arrays and objects go on to the tag checks below, which answer nothing for untagged objects.
    default:
        break;
    }
    if (isTag(node, "$data") && node["$data"].is_string()) {
        // Invalid base64 makes the whole tag undecodable, rather than giving empty data.
        if (auto data = base64Decode(node["$data"].get<std::string>()))
            return Value(std::move(*data));
        return std::nullopt;
    }
    // Any JSON number is read as seconds in a double, integers included.
    if (isTag(node, "$date") && node["$date"].is_number())
        return Value(Value::Date{node["$date"].get<double>()});
    if (isTag(node, "$real") && node["$real"].is_string()) {
        const auto& name = node["$real"].get_ref<const std::string&>();
        if (name == "nan")
            return Value(std::numeric_limits<double>::quiet_NaN());
        if (name == "inf")
            return Value(std::numeric_limits<double>::infinity());
        if (name == "-inf")
            return Value(-std::numeric_limits<double>::infinity());
    }
    // An unknown "$real" name, a tag whose value has the wrong type, or any other object answers
    // nothing.
    return std::nullopt;
}

json encodeValue(const Value& value)
{
    if (auto* array = value.asArray()) {
        json out = json::array();
        for (auto& element : *array)
            out.push_back(encodeValue(element));
        return out;
    }
    if (auto* dictionary = value.asDictionary()) {
        json out = json::object();
        for (auto& [key, element] : *dictionary)
            out[key] = encodeValue(element);
        // A dictionary that would read as a tag is wrapped.
        if (out.size() == 1 && out.begin().key().starts_with("$"))
            return json{{"$dict", std::move(out)}};
        return out;
    }
    return encodeScalar(value);
}

std::optional<Value> decodeValue(const json& node, int maxDepth)
{
    // Each level spends one from the budget. With maxDepth 1, an empty array decodes but [1] does
    // not, because its element gets 0.
    if (maxDepth <= 0)
        return std::nullopt;
    if (node.is_array()) {
        Value::Array array;
        array.reserve(node.size());
        for (auto& element : node) {
            auto decoded = decodeValue(element, maxDepth - 1);
            if (!decoded)
                return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return Value(std::move(array));
    }
    if (node.is_object()) {
        // This is the same test encodeValue uses for wrapping: only a one-member object whose key
        // starts with '$' is a tag.
        bool tagged = node.size() == 1 && node.begin().key().starts_with("$");
        if (tagged && node.begin().key() != "$dict")
            return decodeScalar(node);
        const auto& members = tagged ? node.begin().value() : node;
        // A "$dict" tag must wrap an object.
        if (!members.is_object())
            return std::nullopt;
        Value::Dictionary dictionary;
        for (auto& [key, element] : members.items()) {
            auto decoded = decodeValue(element, maxDepth - 1);
            if (!decoded)
                return std::nullopt;
            dictionary.emplace(key, std::move(*decoded));
        }
        return Value(std::move(dictionary));
    }
    return decodeScalar(node);
}

std::string dump(const json& node, int indent)
{
    // Invalid UTF-8 is replaced instead of throwing, and non-ASCII text is kept as UTF-8 rather
    // than escaped.
    return node.dump(indent, ' ', false, json::error_handler_t::replace);
}

} // namespace plat::jsoncoding

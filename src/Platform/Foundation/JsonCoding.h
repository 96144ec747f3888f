#pragma once

// How property-list values are written as JSON by the defaults file and the keyed
// archives: JSON's own types where they fit, and one-key tagged objects for the
// kinds JSON lacks ({"$data": base64}, {"$date": seconds}, {"$real": "nan"}).
// Internal to the platform layer.

#include "Platform/Foundation/Value.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace plat::jsoncoding {

// Objects keep their members in the order they were written.
using Json = nlohmann::ordered_json;

// How deep arrays and objects may nest in JSON text the program reads: far deeper
// than anything it writes, and far shallower than what overflows the stack (the
// JSON library copies, compares and prints a value by recursion, a call per level).
constexpr int kMaxNesting = 512;

// Where arrays and objects in JSON text first nest deeper than `maxDepth` (the
// offset of the bracket that goes too deep), or nothing. Strings are skipped; the
// text need not be well-formed.
std::optional<std::size_t> tooDeepNesting(std::string_view text, int maxDepth = kMaxNesting);
// Why such text is refused, in words.
std::string tooDeepNestingReason();

// Appends a member to `object` without first looking for one of the same name,
// which the ordered object does by walking all of its members: only for a key the
// caller knows is not there yet. Answers the member's value.
Json& appendNewMember(Json& object, std::string key, Json value);
// Room for `count` members in all, so that appending them moves none (the ordered
// object copies its members, values and all, when it grows).
void reserveMembers(Json& object, std::size_t count);

// Reads JSON text that nests at most `kMaxNesting` levels: a discarded value
// (`is_discarded()`) when it is not JSON or nests deeper, with why in `error`.
Json parse(std::string_view text, std::string* error = nullptr);

// Scalars only (null, bool, integer, real, string, data, date).
Json encodeScalar(const Value& value);
// A JSON scalar or a tagged scalar object; nothing for anything else.
std::optional<Value> decodeScalar(const Json& node);

// Whole values, dictionaries as JSON objects (the defaults file). Answers nothing
// for input that is not such a value or nests deeper than `maxDepth`.
Json encodeValue(const Value& value);
std::optional<Value> decodeValue(const Json& node, int maxDepth = kMaxNesting);

// JSON text that survives invalid UTF-8 in strings (replaced, never thrown).
std::string dump(const Json& node, int indent = -1);

std::string base64Encode(const Value::Data& data);
std::optional<Value::Data> base64Decode(const std::string& text);

} // namespace plat::jsoncoding

#pragma once

// How property-list values are written as JSON by the defaults file and the keyed
// archives: JSON's own types where they fit, and one-key tagged objects for the
// kinds JSON lacks ({"$data": base64}, {"$date": seconds}, {"$real": "nan"}).
// Internal to the platform layer.

#include "Platform/Foundation/Value.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace plat::jsoncoding {

// Objects keep their members in the order they were written.
using Json = nlohmann::ordered_json;

// Scalars only (null, bool, integer, real, string, data, date).
Json encodeScalar(const Value& value);
// A JSON scalar or a tagged scalar object; nothing for anything else.
std::optional<Value> decodeScalar(const Json& node);

// Whole values, dictionaries as JSON objects (the defaults file). Answers nothing
// for input that is not such a value or nests deeper than `maxDepth`.
Json encodeValue(const Value& value);
std::optional<Value> decodeValue(const Json& node, int maxDepth = 64);

// JSON text that survives invalid UTF-8 in strings (replaced, never thrown).
std::string dump(const Json& node, int indent = -1);

std::string base64Encode(const Value::Data& data);
std::optional<Value::Data> base64Decode(const std::string& text);

} // namespace plat::jsoncoding

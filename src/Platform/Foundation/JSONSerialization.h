#pragma once

#include "Platform/Foundation/Value.h"

#include <optional>
#include <string>

namespace plat {

// JSON text of a property-list value (compact, or indented when `prettyPrint`).
// Nothing when the value cannot be written as JSON, such as text that is not
// valid UTF-8; `error` then says why.
std::optional<std::string> jsonText(const Value& value, bool prettyPrint, std::string* error = nullptr);

// `text` as a JSON string literal, quotes included; invalid UTF-8 becomes U+FFFD.
std::string jsonStringLiteral(const std::string& text);

} // namespace plat

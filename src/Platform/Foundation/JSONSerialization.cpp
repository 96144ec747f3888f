/*
 * Turns property-list values into JSON text, and strings into JSON string literals, both through
 * the shared JSON coding helpers.
 */
#include "Platform/Foundation/JSONSerialization.h"

#include "Platform/Foundation/JsonCoding.h"

namespace plat {

std::optional<std::string> jsonText(const Value& value, bool prettyPrint, std::string* error)
{
    try {
        // Indent 2 pretty-prints and -1 writes compactly; invalid UTF-8 throws here.
        return jsoncoding::encodeValue(value).dump(prettyPrint ? 2 : -1);
    } catch (const nlohmann::json::exception& failure) {
        if (error)
            *error = failure.what();
        return std::nullopt;
    }
}

std::string jsonStringLiteral(const std::string& text)
{
    return jsoncoding::dump(jsoncoding::Json(text));
}

} // namespace plat

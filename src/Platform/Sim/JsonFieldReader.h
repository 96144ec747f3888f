#pragma once

#include "Platform/Foundation/Files.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/WindowServer/WindowServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::sim {

// Reads the typed fields of the simulated desktop's JSON files (scenarios and
// scripts) and remembers the first problem with the path of its field.
class JsonFieldReader {
public:
    using Json = nlohmann::json;

    std::string problem;
    std::string problemPath; // the field the problem is in

    // "FILE: line N: <problem>", the line being where the field with the
    // problem is written (for a missing one, where the nearest enclosing field is).
    std::string error(const std::string& text, const std::string& fileName) const
    {
        return fileName + ": line " + std::to_string(lineOf(text, problemPath)) + ": " + problem;
    }

    // The line (1-based) where the value at `path` ("steps[2].action") begins in
    // the JSON text; for a path that is not there, the line of its nearest parent.
    static int lineOf(const std::string& text, std::string path)
    {
        // A byte-order mark, which the parser reads past, is no part of the first value.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        LineScanner scanner{text, text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0, 1, {}, {}};
        for (std::string ancestor = path;;) { // the path and every field above it
            scanner.wanted.insert(ancestor);
            const auto cut = ancestor.find_last_of(".[");
            if (cut == std::string::npos || ancestor.empty())
                break;
            ancestor.resize(cut);
        }
        scanner.wanted.insert("");
        scanner.value("");
        while (true) {
            if (auto found = scanner.lines.find(path); found != scanner.lines.end())
                return found->second;
            const auto cut = path.find_last_of(".[");
            if (cut == std::string::npos || path.empty())
                return 1;
            path.resize(cut);
        }
    }

    // The file's text; nothing when it is not a regular file of at most
    // `maxBytes` ("FILE: is not a regular file" in `error`).
    static std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes, std::string& error)
    {
        std::string reason;
        auto text = readInputFile(path, maxBytes, reason);
        if (!text)
            error = path + ": " + reason;
        return text;
    }

    // Parses JSON text; false with "FILE: reason" in `error`. Parse errors name the
    // line; a number too large for a double ("1e400") is refused the same way, and
    // so is nesting deeper than the program reads anywhere.
    static bool parse(const std::string& text, const std::string& fileName, Json& out, std::string& error)
    {
        if (auto tooDeep = jsoncoding::tooDeepNesting(text)) {
            const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*tooDeep), '\n');
            error = fileName + ": line " + std::to_string(line) + ": " + jsoncoding::tooDeepNestingReason();
            return false;
        }
        try {
            out = Json::parse(text);
            return true;
        } catch (const Json::exception& exception) {
            error = fileName + ": line " + std::to_string(ProblemLocator::lineOf(text)) + ": " + reason(exception);
            return false;
        }
    }

    // The library's words for a parse failure, without its "[json.exception.…] "
    // tag or its own "parse error at line N, column M: " (the line is said before it).
    static std::string reason(const Json::exception& exception)
    {
        std::string what = exception.what();
        if (what.starts_with("[json.exception."))
            if (const auto tagEnd = what.find("] "); tagEnd != std::string::npos)
                what.erase(0, tagEnd + 2);
        if (what.starts_with("parse error at line "))
            if (const auto positionEnd = what.find(": "); positionEnd != std::string::npos)
                what.erase(0, positionEnd + 2);
        return what;
    }

    // Finds the line where a text that does not parse goes wrong: the library's
    // event parser reports where each failure is, a number too large among them.
    class ProblemLocator final : public nlohmann::json_sax<Json> {
    public:
        static std::size_t lineOf(const std::string& text)
        {
            ProblemLocator locator;
            Json::sax_parse(text, &locator);
            const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(locator.offset_, text.size()));
            return 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
        }

        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        // `offset` is the count of characters read when the failure was found:
        // the token in error is the last one read, so its line ends there.
        bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception&) override
        {
            offset_ = offset == 0 ? 0 : offset - 1;
            return false;
        }

    private:
        std::size_t offset_ = 0;
    };

    bool ok() const { return problem.empty(); }

    void fail(const std::string& path, const std::string& what)
    {
        if (!problem.empty())
            return;
        problem = "field " + path + ": " + what;
        problemPath = path;
    }

    // The value under `key`, or nullptr when it is absent or null.
    static const Json* field(const Json& object, const char* key)
    {
        auto found = object.find(key);
        if (found == object.end() || found->is_null())
            return nullptr;
        return &*found;
    }

    void string(const Json& object, const std::string& path, const char* key, std::string& out, bool required = false)
    {
        const Json* value = field(object, key);
        if (!value) {
            if (required)
                fail(path + "." + key, "missing");
            return;
        }
        if (!value->is_string())
            return fail(path + "." + key, "expected a string");
        out = value->get<std::string>();
    }

    void boolean(const Json& object, const std::string& path, const char* key, bool& out)
    {
        const Json* value = field(object, key);
        if (!value)
            return;
        if (!value->is_boolean())
            return fail(path + "." + key, "expected true or false");
        out = value->get<bool>();
    }

    bool number(const Json& object, const std::string& path, const char* key, double& out)
    {
        const Json* value = field(object, key);
        if (!value)
            return false;
        if (!value->is_number()) {
            fail(path + "." + key, "expected a number");
            return false;
        }
        out = value->get<double>();
        return true;
    }

    // A whole number within [low, high] (`what` names it in the error); a number
    // out of range is an error, never a cast that wraps or is undefined.
    template <class Integer>
    bool wholeNumber(const Json& object, const std::string& path, const char* key, const char* what, Integer& out)
    {
        const Json* value = field(object, key);
        if (!value)
            return false;
        constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
        constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max());
        double number = value->is_number() ? value->get<double>() : std::nan("");
        if (!(number >= low && number <= high) || std::trunc(number) != number) {
            fail(path + "." + key, std::string("expected ") + what + " (a whole number from " +
                                       std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                                       std::to_string(std::numeric_limits<Integer>::max()) + ")");
            return false;
        }
        out = static_cast<Integer>(number);
        return true;
    }

    bool spaceNumber(const Json& value, const std::string& path, SpaceId& out)
    {
        if (!value.is_number_unsigned()) {
            fail(path, "expected a space number (a whole number, 0 or more)");
            return false;
        }
        out = value.get<SpaceId>();
        return true;
    }

    void stringList(const Json& object, const std::string& path, const char* key, std::vector<std::string>& out)
    {
        const Json* list = field(object, key);
        if (!list)
            return;
        if (!list->is_array())
            return fail(path + "." + key, "expected an array of strings");
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].is_string())
                fail(path + "." + key + "[" + std::to_string(i) + "]", "expected a string");
            else
                out.push_back((*list)[i].get<std::string>());
        }
    }

    void spaceList(const Json& object, const std::string& path, const char* key, std::vector<SpaceId>& out)
    {
        const Json* list = field(object, key);
        if (!list)
            return;
        if (!list->is_array())
            return fail(path + "." + key, "expected an array of space numbers");
        for (std::size_t i = 0; i < list->size(); ++i) {
            SpaceId space = 0;
            if (spaceNumber((*list)[i], path + "." + key + "[" + std::to_string(i) + "]", space))
                out.push_back(space);
        }
    }

    // Four numbers [x, y, width, height] with no negative size.
    // Notes the line each value of a JSON text begins on, by its field path. The
    // text has already been parsed, so it is well-formed; the scanner only walks it.
    struct LineScanner {
        const std::string& text;
        std::size_t at = 0;
        int line = 1;
        std::map<std::string, int> lines;   // where each wanted path begins
        std::set<std::string> wanted;        // the field asked for and the fields above it

        void skipSpace()
        {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
                if (text[at] == '\n')
                    ++line;
                ++at;
            }
        }
        std::string string()
        {
            std::string value;
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                if (text[at] == '\\')
                    ++at;
                if (at < text.size())
                    value += text[at];
            }
            ++at;
            return value;
        }
        // Deeper than any field the readers name: walked over without recursing.
        static constexpr int kMaxDepth = 64;

        // Walks over one value without noting anything in it.
        void skipValue()
        {
            int depth = 0;
            do {
                skipSpace();
                if (at >= text.size())
                    return;
                if (text[at] == '"') {
                    string();
                    continue;
                }
                if (text[at] == '{' || text[at] == '[') {
                    ++depth;
                } else if (text[at] == '}' || text[at] == ']') {
                    --depth;
                } else if (depth == 0) { // a number, true, false or null
                    while (at < text.size() && !std::strchr(",]} \t\r\n", text[at]))
                        ++at;
                    return;
                }
                ++at;
            } while (depth > 0);
        }
        void value(const std::string& path, int depth = 0)
        {
            skipSpace();
            if (!wanted.count(path)) { // nothing asked for lies inside it
                skipValue();
                return;
            }
            lines.emplace(path, line);
            if (at >= text.size())
                return;
            const char first = text[at];
            if ((first == '{' || first == '[') && depth >= kMaxDepth) {
                skipValue();
            } else if (first == '"') {
                string();
            } else if (first == '{' || first == '[') {
                const char close = first == '{' ? '}' : ']';
                ++at;
                for (std::size_t index = 0;; ++index) {
                    skipSpace();
                    if (at >= text.size() || text[at] == close)
                        break;
                    if (first == '{') {
                        const std::string key = string();
                        skipSpace();
                        ++at; // the colon
                        value(path.empty() ? key : path + "." + key, depth + 1);
                    } else {
                        value(path + "[" + std::to_string(index) + "]", depth + 1);
                    }
                    skipSpace();
                    if (at < text.size() && text[at] == ',')
                        ++at;
                }
                ++at;
            } else {
                while (at < text.size() && !std::strchr(",]} \t\r\n", text[at]))
                    ++at;
            }
        }
    };

    bool frame(const Json& json, const std::string& path, plat::Rect& out)
    {
        bool fourNumbers = json.is_array() && json.size() == 4;
        for (std::size_t i = 0; fourNumbers && i < 4; ++i)
            fourNumbers = json[i].is_number();
        if (!fourNumbers) {
            fail(path, "expected [x, y, width, height]");
            return false;
        }
        out = plat::Rect(json[0].get<double>(), json[1].get<double>(), json[2].get<double>(), json[3].get<double>());
        if (out.size.width < 0 || out.size.height < 0) {
            fail(path, "width and height must not be negative");
            return false;
        }
        return true;
    }
};

} // namespace plat::sim

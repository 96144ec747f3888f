#include "Platform/Foundation/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::jsoncoding::Json;

// A large object, its members out of order and one of them repeated far apart.
std::string largeObject(bool repeated)
{
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string((i * 7) % 40) + "\": " + std::to_string(i) + ",";
    text += repeated ? "\"k3\": \"last\"}" : "\"z\": 0}";
    return text;
}

// The reader builds what the JSON library's own reader builds: members in the
// order written, a repeated key at its first place with its last value.
TEST(JsonCodingTest, ParseReadsWhatTheLibraryReads)
{
    const std::vector<std::string> texts{
        R"({"b": 1, "a": {"y": [1, 2, {"x": null}], "x": true}, "c": "text"})",
        R"({"a": 1, "b": 2, "a": 3})",
        R"({"a": {"x": 1}, "b": 2, "a": [4]})",
        R"({"a": 1, "b": 2, "c": {"d": 1, "d": {"e": 2}}, "b": "again"})",
        largeObject(false),
        largeObject(true),
        R"([{"a": 1}, [], {}, "s", -1, 1.5, 18446744073709551615])",
        R"("just text")",
        "42",
    };
    for (auto& text : texts) {
        SCOPED_TRACE(text);
        const Json read = plat::jsoncoding::parse(text);
        const Json expected = Json::parse(text);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read.dump(), expected.dump());
    }
    for (const char* bad : {"{\"a\": 1,}", "[1, 2", "{\"a\" 1}", "", "{} {}"}) {
        std::string error;
        EXPECT_TRUE(plat::jsoncoding::parse(bad, &error).is_discarded()) << bad;
        EXPECT_EQ(error, "not JSON");
    }
}

} // namespace

/*
 * Tests KeyValueCoding through a Model whose fields are registered under string keys with getter
 * and setter closures. setValueForKey converts between the bool, integer and real kinds where the
 * value stays exact, and it refuses and logs other kinds as well as unknown or read-only keys.
 * Observers added per key hear each accepted write or announced change until their token is
 * destroyed.
 */
#include "Platform/Foundation/KeyValueCoding.h"
#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace plat;

namespace {

class Model : public KeyValueCoding {
public:
    bool enabled = false;
    std::int64_t width = 3;
    double ratio = 0.5;
    std::string name = "first";

    Model()
    {
        registerBool("enabled", [this] { return enabled; }, [this](bool v) { enabled = v; });
        registerInteger("width", [this] { return width; }, [this](std::int64_t v) { width = v; });
        registerReal("ratio", [this] { return ratio; }, [this](double v) { ratio = v; });
        registerString("name", [this] { return name; }, [this](const std::string& v) { name = v; });
        // Registered with a getter only, so version can be read but any write is refused as having
        // no writable property.
        registerString("version", [] { return std::string("1.0"); });
    }
};

} // namespace

TEST(KeyValueCodingTests, ReadsAndWritesPropertiesByNameWithNumbersForBooleansAndIntegers)
{
    Model model;
    EXPECT_EQ(model.valueForKey("width"), Value(3));
    EXPECT_TRUE(model.setValueForKey(Value(1), "enabled")) << "a number turns a boolean on";
    EXPECT_TRUE(model.enabled);
    // true is taken as the integer 1.
    EXPECT_TRUE(model.setValueForKey(Value(true), "width"));
    EXPECT_EQ(model.width, 1);
    EXPECT_TRUE(model.setValueForKey(Value(6.0), "width")) << "a whole real is an integer";
    EXPECT_EQ(model.width, 6);
    // The integer 2 widens to the real 2.0.
    EXPECT_TRUE(model.setValueForKey(Value(2), "ratio"));
    EXPECT_EQ(model.ratio, 2.0);
    EXPECT_TRUE(model.setValueForKey(Value("second"), "name"));
    EXPECT_EQ(model.valueForKey("name"), Value("second"));
}

// A value read from the settings as stored is taken back as it is, however large.
TEST(KeyValueCodingTests, AnIntegerReadBackIsWrittenBackExactly)
{
    Model model;
    for (std::int64_t large : {std::int64_t(9'000'000'000'000'001), std::numeric_limits<std::int64_t>::max(),
                               std::numeric_limits<std::int64_t>::min()}) {
        model.width = large;
        // valueForKey returns an optional, so the value read is dereferenced and written straight
        // back. Passing through a double would lose 9,000,000,000,000,001, which needs more than
        // 53 bits.
        EXPECT_TRUE(model.setValueForKey(*model.valueForKey("width"), "width")) << large;
        EXPECT_EQ(model.width, large);
    }
    // 1.0e16 is whole but lies above 2^53 (about 9.007e15), where doubles no longer hold every
    // integer.
    EXPECT_FALSE(model.setValueForKey(Value(1.0e16), "width")) << "a real that large is not exact";
}

TEST(KeyValueCodingTests, RefusesAndLogsBadKeysAndValuesOfAnotherKind)
{
    ScopedLogCapture log;
    Model model;
    int heard = 0;
    // The token keeps the observer for the whole test, so heard would count any write that got
    // through.
    auto token = model.addObserver("width", [&](const std::string&) { ++heard; });
    struct Case {
        Value value;
        const char* key;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {Value(1), "missing", "No writable property \"missing\""},
        {Value("wide"), "width", "Refused a value of kind string for the integer property \"width\""},
        {Value(2.5), "width", "Refused a value of kind real"},
        {Value(nullptr), "enabled", "Refused a value of kind null"},
        {Value(7), "name", "Refused a value of kind integer for the string property"},
        {Value("2.0"), "version", "No writable property \"version\""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(model.setValueForKey(c.value, c.key)) << c.key;
        // Each logged text is matched as a substring, so some cases check only the start of the
        // message.
        EXPECT_TRUE(log.sink().contains(c.logged)) << c.logged;
    }
    EXPECT_EQ(model.width, 3);
    EXPECT_FALSE(model.enabled);
    EXPECT_EQ(model.name, "first");
    EXPECT_EQ(heard, 0) << "a refused write is no change";
    // A missing key reads as nullopt and logs a message of its own.
    EXPECT_EQ(model.valueForKey("missing"), std::nullopt);
    EXPECT_TRUE(log.sink().contains("No property \"missing\" to read"));
}

TEST(KeyValueCodingTests, ObserversHearTheirKeyUntilTheirTokenGoes)
{
    Model model;
    std::vector<std::string> heard;
    auto width = model.addObserver("width", [&](const std::string& key) { heard.push_back(key); });
    {
        // This token is destroyed at the closing brace, after which a write to name reaches no
        // observer.
        auto name = model.addObserver("name", [&](const std::string& key) { heard.push_back(key); });
        model.setValueForKey(Value(4), "width");
        model.setValueForKey(Value("x"), "name");
        // enabled has no observer, so this write records nothing.
        model.setValueForKey(Value(true), "enabled");
    }
    model.width = 9; // a change the model makes itself, then announces
    // The direct field write above notifies no one; only didChangeValueForKey reaches the width
    // observer.
    model.didChangeValueForKey("width");
    model.setValueForKey(Value("y"), "name");
    EXPECT_EQ(heard, (std::vector<std::string>{"width", "name", "width"}));
}

/*
 * Tests KeyedArchiver and KeyedUnarchiver with two Archivable classes registered by name in SetUp.
 * Archiving a root gives bytes whose text is JSON, unarchiving them must give an equal object, and
 * archiving that object again must give the same bytes. Decoding builds objects through each
 * class's static decode, whose typed reads return an empty optional for an absent key. Malformed
 * or mistyped archives give nullopt, an error text and a "not decodable" log line.
 */
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UUID.h"
#include "Support/SimulatedWorld.h"

#include <limits>

using plat::ArchiveObject;
using plat::KeyedArchiver;
using plat::KeyedUnarchiver;
using plat::Value;

namespace {

// Stand-ins for the system's own archived classes: a value with two integer
// keys, and a record with optional keys and a nested object.
class TestShortcut final : public plat::Archivable {
public:
    TestShortcut(std::int64_t keyCode, std::int64_t flags) : keyCode(keyCode), flags(flags) {}
    std::int64_t keyCode;
    std::int64_t flags;

    // The name written as $class; it must match the name given to registerClass for the unarchiver
    // to find decode.
    std::string archiveClassName() const override { return "TestShortcut"; }
    void encode(KeyedArchiver& archiver) const override
    {
        archiver.encode("KeyCode", keyCode);
        archiver.encode("ModifierFlags", flags);
    }
    static std::shared_ptr<const TestShortcut> decode(KeyedUnarchiver& unarchiver)
    {
        auto keyCode = unarchiver.decodeInteger("KeyCode");
        auto flags = unarchiver.decodeInteger("ModifierFlags");
        // Absent keys fall back to -1 and 0, yet a key of the wrong type still fails the whole
        // unarchive, as the malformed cases show.
        return std::make_shared<const TestShortcut>(keyCode.value_or(-1), flags.value_or(0));
    }
};

class TestSwitcher final : public plat::Archivable {
public:
    std::optional<bool> enabled;
    std::shared_ptr<const TestShortcut> next;
    std::optional<std::string> spacesOption;

    std::string archiveClassName() const override { return "TestSwitcher"; }
    // Only set fields are encoded, so an absent optional stays absent after a round trip instead
    // of decoding as false or empty.
    void encode(KeyedArchiver& archiver) const override
    {
        if (enabled)
            archiver.encode("enabled", *enabled);
        if (next)
            archiver.encode("nextShortcut", next);
        if (spacesOption)
            archiver.encode("spacesOption", *spacesOption);
    }
    static std::shared_ptr<const TestSwitcher> decode(KeyedUnarchiver& unarchiver)
    {
        auto switcher = std::make_shared<TestSwitcher>();
        switcher->enabled = unarchiver.decodeBool("enabled");
        // Only a TestShortcut is accepted here; a nested object of another class makes the whole
        // archive undecodable.
        switcher->next = unarchiver.decodeObjectOfClass<TestShortcut>("nextShortcut");
        switcher->spacesOption = unarchiver.decodeString("spacesOption");
        return switcher;
    }
};

class KeyedArchiverTest : public wftest::WorldTest {
protected:
    // Registers both classes before each test, so unarchiving can map each $class name to its
    // decode.
    void SetUp() override
    {
        KeyedUnarchiver::registerClass<TestShortcut>("TestShortcut");
        KeyedUnarchiver::registerClass<TestSwitcher>("TestSwitcher");
    }
};

// Copies the data's bytes into a string, used to print an archive when a check fails.
std::string text(const Value::Data& data)
{
    return std::string(data.begin(), data.end());
}

// Turns text into archive bytes, used to feed the hand-written malformed cases to the unarchiver.
Value::Data bytes(const std::string& text)
{
    return Value::Data(text.begin(), text.end());
}

TEST_F(KeyedArchiverTest, RoundTripsAreExact)
{
    auto full = std::make_shared<TestSwitcher>();
    full->enabled = false;
    // The flags combine to 0x900000, which must come back exactly.
    full->next = std::make_shared<TestShortcut>(48, 0x100000 | 0x800000);
    full->spacesOption = "WFSpacesOptionVisible";
    auto bare = std::make_shared<TestSwitcher>();
    auto uuid = std::make_shared<plat::UUID>(*plat::UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));

    // The roots cover nil, a non-ASCII string, mixed arrays, objects with and without their
    // optional keys, a dictionary holding a UUID object, and dictionaries keyed by objects. They
    // also cover each scalar kind, including the most negative 64-bit integer, raw bytes and a
    // date.
    const std::vector<std::pair<const char*, ArchiveObject>> roots{
        {"nil", ArchiveObject()},
        {"string", "Caf\u00e9"},
        {"drag payload", ArchiveObject::Array{"Group", "Title \xF0\x9F\x98\x80"}},
        {"switchers", ArchiveObject::Array{full, bare}},
        {"shortcut without a key", std::make_shared<TestShortcut>(-1, 0)},
        {"rules", ArchiveObject::Array{ArchiveObject::Dictionary{
                      {"ApplicationName", "Safari"}, {"BundleIdentifier", "com.apple.Safari"},
                      {"Type", "WFWorkspaceRuleExclude"}, {"UUID", uuid}, {"TitlePattern", "(draft"}}}},
        // Like group reservations: index-path keys, dictionary values.
        {"object keys",
         ArchiveObject::Dictionary{
             {std::make_shared<TestShortcut>(0, 2), Value(Value::Dictionary{{"bundleIdentifier", "a.b"}})},
             {std::make_shared<TestShortcut>(1, 0), Value(Value::Dictionary{})}}},
        {"scalars", ArchiveObject::Array{true, std::numeric_limits<std::int64_t>::min(), 0.1, 2.0,
                                         Value::Data{0, 255}, Value::Date{-1.5}, ArchiveObject()}},
    };
    for (auto& [name, root] : roots) {
        SCOPED_TRACE(name);
        Value::Data archive = KeyedArchiver::archivedData(root);
        auto decoded = KeyedUnarchiver::unarchivedObject(archive);
        ASSERT_TRUE(decoded.has_value()) << text(archive);
        EXPECT_EQ(*decoded, root);
        // Re-archiving the decoded copy must reproduce the bytes exactly, not just give an equal
        // object.
        EXPECT_EQ(KeyedArchiver::archivedData(*decoded), archive);
    }
}

TEST_F(KeyedArchiverTest, DecodedObjectsCarryTheirFieldsAndAbsentKeysStayAbsent)
{
    auto written = std::make_shared<TestSwitcher>();
    written->next = std::make_shared<TestShortcut>(50, 0x120000);
    auto decoded = KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(ArchiveObject::Array{written}));
    ASSERT_TRUE(decoded && decoded->asArray() && decoded->asArray()->size() == 1);

    auto switcher = decoded->asArray()->front().as<TestSwitcher>();
    ASSERT_TRUE(switcher);
    // Neither field was set, so encode skipped both and decode left them nullopt.
    EXPECT_EQ(switcher->enabled, std::nullopt);
    EXPECT_EQ(switcher->spacesOption, std::nullopt);
    ASSERT_TRUE(switcher->next);
    EXPECT_EQ(switcher->next->keyCode, 50);
    EXPECT_EQ(switcher->next->flags, 0x120000);
    // The archived text names the object's class under "$class".
    EXPECT_NE(text(KeyedArchiver::archivedData(written)).find("\"$class\":\"TestSwitcher\""), std::string::npos);

    auto rule = KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(
        ArchiveObject::Dictionary{{"UUID", std::make_shared<plat::UUID>(plat::UUID::random())}, {"Type", "x"}}));
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->objectForKey("UUID")->as<plat::UUID>());
    EXPECT_EQ(*rule->objectForKey("Type")->asString(), "x");
    EXPECT_EQ(rule->toValue(), std::nullopt); // holds an object, not only property-list values
}

TEST_F(KeyedArchiverTest, MalformedArchivesAreNotDecodable)
{
    // Wraps a root in a header with the expected archiver name and version, so each case below
    // changes only one part.
    auto archive = [](const std::string& root) {
        return R"({"$archiver":"KeyedArchiver","$version":1,"$top":{"root":)" + root + "}}";
    };
    std::string deep;
    // 500 nested empty arrays: valid JSON, but nested deeper than the unarchiver accepts.
    for (int i = 0; i < 500; ++i)
        deep += "[";
    deep += std::string(500, ']');
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"bad JSON", archive("[1, 2")},
        {"not an object", "[1]"},
        {"another archiver", R"({"$archiver":"Other","$version":1,"$top":{"root":1}})"},
        {"another version", R"({"$archiver":"KeyedArchiver","$version":9,"$top":{"root":1}})"},
        {"no root", R"({"$archiver":"KeyedArchiver","$version":1,"$top":{}})"},
        {"unknown class", archive(R"({"$class":"NSWindow"})")},
        {"class name of the wrong type", archive(R"({"$class":7})")},
        {"object without a class", archive(R"({"KeyCode":1})")},
        {"wrong key type", archive(R"({"$class":"TestShortcut","KeyCode":"48","ModifierFlags":0})")},
        {"real where an integer belongs", archive(R"({"$class":"TestShortcut","KeyCode":4.5})")},
        {"nested object of the wrong class",
         archive(R"({"$class":"TestSwitcher","nextShortcut":{"$class":"TestSwitcher"}})")},
        {"nested garbage", archive(R"([1, {"$class":"TestSwitcher","nextShortcut":{"$class":"NSWindow"}}])")},
        {"dictionary keys and objects differ",
         archive(R"({"$class":"NSDictionary","NS.keys":["a","b"],"NS.objects":[1]})")},
        {"dictionary with a nil key", archive(R"({"$class":"NSDictionary","NS.keys":[null],"NS.objects":[1]})")},
        {"bad data", archive(R"({"$data":"***"})")},
        {"UUID with three bytes", archive(R"({"$class":"NSUUID","NS.uuidbytes":{"$data":"AAEC"}})")},
        {"too deep", archive(deep)},
        {"deeper than the stack holds", // copied whole while it was read, it overflowed the stack
         R"({"$archiver":)" + std::string(100000, '[') + std::string(100000, ']') +
             R"(,"$version":1,"$top":{"root":1}})"},
    };
    for (auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        // A fresh capture for each case, so each failure must log "not decodable" itself.
        plat::ScopedLogCapture log;
        std::string error;
        EXPECT_EQ(KeyedUnarchiver::unarchivedObject(bytes(data), &error), std::nullopt);
        // Every failure must also fill in the error text.
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(log.sink().contains("not decodable"));
    }
}

} // namespace

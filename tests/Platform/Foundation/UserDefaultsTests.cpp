#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/SimulatedWorld.h"
#include "Support/TemporaryDirectory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using plat::UserDefaults;
using plat::Value;
namespace fs = std::filesystem;
using wftest::readText;

namespace {

std::size_t countLines(const plat::CapturingLogSink& sink, const std::string& fragment)
{
    auto entries = sink.entries();
    return std::size_t(std::count_if(entries.begin(), entries.end(),
                                     [&](auto& entry) { return entry.message.find(fragment) != std::string::npos; }));
}

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class UserDefaultsTest : public wftest::WorldTest {
protected:
    fs::path file() const { return world.home().configHome() / "wayfold" / "defaults.json"; }
    // What a later launch of the program would read.
    Value::Dictionary storedDomain() const { return UserDefaults::create(file())->persistentDomain(); }
};

TEST_F(UserDefaultsTest, EveryValueKindRoundTripsThroughTheFile)
{
    auto defaults = UserDefaults::standard();
    EXPECT_EQ(defaults->filePath(), file());
    EXPECT_EQ(UserDefaults::standard(), defaults); // one per world

    Value::Dictionary values{
        {"bool", true},
        {"integer", std::numeric_limits<std::int64_t>::min()},
        {"real", 2.5},
        {"whole real", 3.0}, // stays a real, not an integer
        {"infinite", std::numeric_limits<double>::infinity()},
        {"string", "Caf\u00e9 \xF0\x9F\x98\x80"},
        {"data", Value::Data{0, 1, 254, 255}},
        {"empty data", Value::Data{}},
        {"date", Value::Date{788918400.25}},
        {"array", Value::Array{1, "two", Value::Array{}, Value::Dictionary{{"x", false}}}},
        {"dictionary", Value::Dictionary{{"nested", Value::Dictionary{{"k", "v"}}}, {"n", 1}}},
        // Dictionaries shaped like the file's own type tags.
        {"looks like data", Value::Dictionary{{"$data", "AAEC"}}},
        {"looks like a wrapper", Value::Dictionary{{"$dict", Value::Dictionary{}}}},
    };
    for (auto& [key, value] : values)
        defaults->set(key, value);
    ASSERT_TRUE(defaults->synchronize());

    EXPECT_EQ(storedDomain(), values);
    auto reread = UserDefaults::create(file());
    EXPECT_EQ(reread->object("whole real").kind(), Value::Kind::Real);
    EXPECT_EQ(reread->dataForKey("data"), (Value::Data{0, 1, 254, 255}));
}

TEST_F(UserDefaultsTest, RegisteredValuesAreAFallbackAndAreNeverWritten)
{
    auto defaults = UserDefaults::standard();
    defaults->registerDefaults({{"WFPreferencePanelWidth", 2}, {"WFPreferenceLaunchAtLogin", true}});
    EXPECT_EQ(defaults->integerForKey("WFPreferencePanelWidth"), 2);

    defaults->set("WFPreferencePanelWidth", 4);
    defaults->set("WFPreferenceLaunchAtLogin", false);
    EXPECT_EQ(defaults->integerForKey("WFPreferencePanelWidth"), 4);
    EXPECT_FALSE(defaults->boolForKey("WFPreferenceLaunchAtLogin"));
    defaults->remove("WFPreferenceLaunchAtLogin");
    defaults->set("WFPreferencePanelWidth", nullptr); // a null value removes too
    EXPECT_TRUE(defaults->boolForKey("WFPreferenceLaunchAtLogin"));
    EXPECT_EQ(defaults->integerForKey("WFPreferencePanelWidth"), 2);
    defaults->set("other", "x");
    ASSERT_TRUE(defaults->synchronize());

    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"other", "x"}}));
    EXPECT_EQ(defaults->integerForKey("never registered"), 0);
    EXPECT_EQ(defaults->stringForKey("never registered"), std::nullopt);
    EXPECT_EQ(defaults->dataForKey("other"), std::nullopt);
}

TEST_F(UserDefaultsTest, WritesReachTheFileAfterTheDelayOnSynchronizeAndAtTheEnd)
{
    auto defaults = UserDefaults::standard();
    defaults->set("a", 1);
    world.advance(UserDefaults::kWriteDelay / 2);
    defaults->set("b", 2); // rides along with the first change's write
    EXPECT_FALSE(fs::exists(file()));
    world.advance(UserDefaults::kWriteDelay / 2);
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"a", 1}, {"b", 2}}));

    defaults->set("c", 3);
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(storedDomain()["c"], Value(3)); // on disk when the call returns
    for (auto& entry : fs::directory_iterator(file().parent_path())) // no temporary file left behind
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // Unsaved changes are written when the defaults go away (the end of the program).
    auto other = UserDefaults::create(world.home().path() / "other.json");
    other->set("d", 4);
    other.reset();
    EXPECT_EQ(UserDefaults::create(world.home().path() / "other.json")->persistentDomain(),
              (Value::Dictionary{{"d", 4}}));
}

TEST_F(UserDefaultsTest, CoercionsFollowThePlatformAndFallBackToTheRegisteredValue)
{
    struct Row {
        Value stored;
        bool asBool;
        std::int64_t asInteger;
        double asDouble;
        std::optional<std::string> asString;
    };
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Registered: true, 42, 0.5, "fallback" (what an uncoercible stored value answers).
    const std::vector<Row> rows{
        {true, true, 1, 1.0, "1"},
        {false, false, 0, 0.0, "0"},
        {0, false, 0, 0.0, "0"},
        {7, true, 7, 7.0, "7"},
        {2.9, true, 2, 2.9, "2.9"},
        {-2.9, true, -2, -2.9, "-2.9"},
        {1e30, true, kMax, 1e30, "1e+30"},
        {"YES", true, 42, 0.5, "YES"},
        {"no", false, 42, 0.5, "no"},
        {"True", true, 42, 0.5, "True"},
        {"FALSE", false, 42, 0.5, "FALSE"},
        {" 12 ", true, 12, 12.0, " 12 "},
        {"0", false, 0, 0.0, "0"},
        {"3.75", true, 3, 3.75, "3.75"},
        {"abc", true, 42, 0.5, "abc"},
        {Value::Data{1}, true, 42, 0.5, "fallback"},
        {Value::Array{1}, true, 42, 0.5, "fallback"},
    };
    auto defaults = UserDefaults::standard();
    defaults->registerDefaults({{"b", true}, {"i", 42}, {"d", 0.5}, {"s", "fallback"}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        for (auto key : {"b", "i", "d", "s"})
            defaults->set(key, rows[i].stored);
        EXPECT_EQ(defaults->boolForKey("b"), rows[i].asBool);
        EXPECT_EQ(defaults->integerForKey("i"), rows[i].asInteger);
        EXPECT_EQ(defaults->doubleForKey("d"), rows[i].asDouble);
        EXPECT_EQ(defaults->stringForKey("s"), rows[i].asString);
    }
    // Registered values are coerced the same way.
    defaults->registerDefaults({{"registered text", "5"}});
    EXPECT_EQ(defaults->integerForKey("registered text"), 5);
    EXPECT_TRUE(defaults->boolForKey("registered text"));
}

TEST_F(UserDefaultsTest, ABadFileIsKeptAsideAndTheSettingsStartFromTheRegisteredValues)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases{
        {"not JSON", [](const fs::path& f) { writeText(f, "{\"version\": 1, \"values\": {"); }},
        {"not a defaults file", [](const fs::path& f) { writeText(f, "[1, 2, 3]"); }},
        {"empty", [](const fs::path& f) { writeText(f, ""); }},
        {"nested beyond reason",
         [](const fs::path& f) {
             writeText(f, R"({"values": {"k": )" + std::string(1000, '[') + std::string(1000, ']') + "}}");
         }},
        {"nested past what the stack holds", // a newer file's value is kept, and printing it overflowed the stack
         [](const fs::path& f) {
             writeText(f, R"({"version": 2, "values": {"deep": )" + std::string(100000, '[') +
                              std::string(100000, ']') + "}}");
         }},
        {"a lone surrogate as the values",
         [](const fs::path& f) { writeText(f, R"({"version": 1, "values": "\ud83d2ude00"})"); }},
        {"unreadable", [](const fs::path& f) { fs::create_directories(f / "a folder, not a file"); }},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(file().parent_path());
        test.make(file());
        bool wasFolder = fs::is_directory(file());
        std::string original = wasFolder ? "" : readText(file());

        plat::ScopedLogCapture log;
        auto defaults = UserDefaults::create(file());
        defaults->registerDefaults({{"k", "registered"}});
        EXPECT_EQ(defaults->stringForKey("k"), "registered");
        EXPECT_TRUE(log.sink().contains("kept as " + file().string() + ".corrupt"));
        if (test.name == std::string("nested past what the stack holds")) {
            EXPECT_TRUE(log.sink().contains(file().string() + " is not a defaults file (" +
                                            plat::jsoncoding::tooDeepNestingReason() + ");"));
        }

        fs::path aside = fs::path(file()) += ".corrupt";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(fs::is_directory(aside), wasFolder);
        if (!wasFolder) {
            EXPECT_EQ(readText(aside), original);
        }

        // New settings go to a new file; the bad one stays where it was put.
        defaults->set("k", "new");
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(storedDomain(), (Value::Dictionary{{"k", "new"}}));
        EXPECT_TRUE(fs::exists(aside));
    }
}

TEST_F(UserDefaultsTest, ASecondBadFileDoesNotReplaceTheFirstOneKeptAside)
{
    plat::ScopedLogCapture log;
    writeText(file(), "first");
    UserDefaults::create(file());
    writeText(file(), "second");
    UserDefaults::create(file());
    EXPECT_EQ(readText(fs::path(file()) += ".corrupt"), "first");
    EXPECT_EQ(readText(fs::path(file()) += ".corrupt-2"), "second");
}

TEST_F(UserDefaultsTest, AFileThatIsNotRegularOrTooLargeIsMovedAsideWithoutBeingRead)
{
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"is not a regular file", [&] { ASSERT_EQ(mkfifo(file().c_str(), 0600), 0); }}, // would block a read
        {"is larger than 16 MiB",
         [&] {
             writeText(file(), "{}");
             fs::resize_file(file(), UserDefaults::kMaxFileBytes + 1);
         }},
    };
    for (auto& [reason, make] : cases) {
        SCOPED_TRACE(reason);
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        make();
        plat::ScopedLogCapture log;
        auto defaults = UserDefaults::create(file());
        EXPECT_TRUE(log.sink().contains(file().string() + " " + reason + "; kept as"));
        defaults->set("k", 1);
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(storedDomain(), (Value::Dictionary{{"k", 1}}));
    }
}

TEST_F(UserDefaultsTest, TextThatIsNotValidUtf8IsRefusedAtTheSetterAndLogged)
{
    auto defaults = UserDefaults::create(file());
    defaults->set("kept", "valid");
    const std::vector<std::pair<std::string, Value>> cases{
        {"string", Value("caf\xC3")},
        {"nested", Value(Value::Array{Value::Dictionary{{"k", Value("\xFF")}}})},
        {"dictionary key", Value(Value::Dictionary{{"\xC0\x80", 1}})}, // an overlong NUL
        {"surrogate", Value("\xED\xA0\x80")},
        {"kept", Value("\x80")}, // does not replace the stored value
        {"\xFE", Value("fine")},
    };
    for (auto& [key, value] : cases) {
        plat::ScopedLogCapture log;
        defaults->set(key, value);
        EXPECT_TRUE(log.sink().contains("not valid UTF-8")) << key;
    }
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"kept", "valid"}}));
}

TEST_F(UserDefaultsTest, AWriteMergesOnlyItsOwnChangesIntoWhatAnotherWriterStored)
{
    auto first = UserDefaults::create(file());
    auto second = UserDefaults::create(file());
    first->set("shared", "first");
    first->set("first only", 1);
    ASSERT_TRUE(first->synchronize());
    second->set("second only", 2);
    ASSERT_TRUE(second->synchronize()); // knew nothing of the first's keys, loses none of them
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"shared", "first"}, {"first only", 1}, {"second only", 2}}));
    EXPECT_EQ(second->persistentDomain(), storedDomain()); // and now sees them

    second->remove("shared");
    ASSERT_TRUE(second->synchronize());
    first->set("first only", 10);
    ASSERT_TRUE(first->synchronize()); // does not bring back the key the second removed
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"first only", 10}, {"second only", 2}}));
}

TEST_F(UserDefaultsTest, AFileOfANewerVersionKeepsWhatThisVersionDoesNotRead)
{
    writeText(file(), R"({"version": 7, "format": {"compressed": false},
      "values": {"old": 1, "future": {"$color": "#ff0000"}, "changed": "a"}})");
    plat::ScopedLogCapture log;
    auto defaults = UserDefaults::create(file());
    EXPECT_TRUE(log.sink().contains("written by a newer version (7)"));
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".corrupt"));
    EXPECT_EQ(defaults->persistentDomain(), (Value::Dictionary{{"old", 1}, {"changed", "a"}}));

    defaults->set("changed", "b");
    ASSERT_TRUE(defaults->synchronize());
    auto stored = nlohmann::json::parse(readText(file()));
    EXPECT_EQ(stored["version"], 7);
    EXPECT_EQ(stored["format"], nlohmann::json::parse(R"({"compressed": false})"));
    EXPECT_EQ(stored["values"]["future"], nlohmann::json::parse(R"({"$color": "#ff0000"})"));
    EXPECT_EQ(stored["values"]["changed"], "b");
    EXPECT_EQ(stored["values"]["old"], 1);
}

TEST_F(UserDefaultsTest, ALoneSurrogateCostsOnlyTheSettingThatHoldsIt)
{
    const std::string original = R"({"version": 1, "values": {
      "a": "fine", "b": "bad \ud800 here", "c": ["x", {"d\udc00": 1}], "e": 5,
      "pair": "\ud83d\ude00", "escaped": "\\ud800", "high then high": "\udbff\ud800"}})";
    writeText(file(), original);
    plat::ScopedLogCapture log;
    auto defaults = UserDefaults::create(file());
    const Value::Dictionary readable{{"a", "fine"}, {"e", 5}, {"pair", "\xF0\x9F\x98\x80"}, {"escaped", "\\ud800"}};
    EXPECT_EQ(defaults->persistentDomain(), readable);
    const fs::path aside = fs::path(file()) += ".corrupt";
    EXPECT_TRUE(log.sink().contains(" holds what cannot be read under \"b\", \"c\", \"high then high\"; "
                                    "kept as " + aside.string()));
    EXPECT_EQ(readText(aside), original);

    // The next write leaves them out of the file, so the next start reads it whole.
    ASSERT_TRUE(defaults->synchronize());
    {
        plat::ScopedLogCapture nextStart;
        EXPECT_EQ(storedDomain(), readable);
        EXPECT_FALSE(nextStart.sink().contains("cannot be read"));
    }

    // They are not this object's changes: a good value that another writer stores
    // meanwhile is not this one's to remove.
    writeText(file(), original);
    defaults = UserDefaults::create(file());
    auto other = UserDefaults::create(file());
    other->set("b", "mended");
    ASSERT_TRUE(other->synchronize());
    ASSERT_TRUE(defaults->synchronize());
    Value::Dictionary stored = readable;
    stored.emplace("b", "mended");
    EXPECT_EQ(storedDomain(), stored);
}

TEST_F(UserDefaultsTest, AnOddMemberCostsOnlyWhatHoldsItAndTheFileIsMendedOnce)
{
    auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    Value deep510 = 1;
    for (int i = 0; i < 510; ++i)
        deep510 = Value(Value::Array{deep510});
    struct Case {
        const char* name;
        std::string text;
        Value::Dictionary survivors;
        bool copyKept;
    };
    const std::vector<Case> cases{
        {"a newer version's member", R"({"version": 2, "note": "\ud800", "values": {"a": 1, "b": "x"}})",
         {{"a", 1}, {"b", "x"}}, true},
        {"a member of this version's file", R"({"version": 1, "values": {"a": 1}, "extra": ["\udc00"]})",
         {{"a", 1}}, true},
        {"a member's name", R"({"version": 1, "no\udc00te": 1, "values": {"a": 1}})", {{"a", 1}}, true},
        {"a member and a setting", R"({"version": 3, "note": "\ud800", "values": {"a": 1, "b": "\ud800"}})",
         {{"a", 1}}, true},
        {"a bad tagged value", R"({"values": {"a": 1, "k": {"$data": "!!"}}})", {{"a", 1}}, true},
        {"a setting nested 100 deep", R"({"version": 1, "values": {"a": 1, "deep": )" + nested(100) + "}}",
         {{"a", 1}, {"deep", plat::jsoncoding::decodeValue(nlohmann::ordered_json::parse(nested(100))).value()}},
         false},
        {"a setting nested as deep as a file is read", R"({"version": 1, "values": {"a": 1, "deep": )" +
                                                           nested(510) + "}}",
         {{"a", 1}, {"deep", deep510}}, false},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(file().parent_path());
        writeText(file(), test.text);
        plat::ScopedLogCapture log;
        EXPECT_EQ(UserDefaults::create(file())->persistentDomain(), test.survivors);
        const fs::path aside = fs::path(file()) += ".corrupt";
        EXPECT_EQ(fs::exists(aside), test.copyKept);
        if (test.copyKept) {
            EXPECT_EQ(readText(aside), test.text);
        }
        EXPECT_EQ(storedDomain(), test.survivors);
        EXPECT_FALSE(fs::exists(fs::path(file()) += ".corrupt-2"));
    }
}

TEST_F(UserDefaultsTest, ALeftOutSettingIsWrittenOutAtOnceAndTheLogNamesAFewKeys)
{
    std::string text = R"({"version": 1, "values": {"good": 1)";
    for (int i = 0; i < 25; ++i)
        text += ", \"bad" + std::to_string(100 + i) + "\": \"\\ud800\"";
    text += "}}";
    writeText(file(), text);

    // A run that is killed before it writes anything of its own.
    plat::ScopedLogCapture log;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto killed = UserDefaults::create(file());
        _exit(0); // before its destructor: no end-of-run write
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_EQ(readText(fs::path(file()) += ".corrupt"), text);
    EXPECT_EQ(nlohmann::json::parse(readText(file()))["values"], nlohmann::json::parse(R"({"good": 1})"));
    // Later starts find nothing left to leave out, and keep no further copy.
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"good", 1}}));
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".corrupt-2"));

    // The log line names the first keys and counts the rest.
    writeText(file(), text);
    UserDefaults::create(file());
    EXPECT_TRUE(log.sink().contains(R"(under "bad100", "bad101", "bad102", "bad103", "bad104", "bad105", "bad106", )"
                                    R"("bad107", "bad108", "bad109" and 15 more; kept as)"));
    EXPECT_FALSE(log.sink().contains("bad110"));
}

TEST_F(UserDefaultsTest, ALockHeldByAnotherProcessPostponesTheWriteAndLosesNothing)
{
    auto defaults = UserDefaults::create(file());
    defaults->setLockPause([](int) {});
    defaults->set("first", 1);
    ASSERT_TRUE(defaults->synchronize());
    // flock locks of two descriptors conflict even in one process: this one stands
    // in for another process that holds the lock and does not let go.
    auto holdLock = [&] {
        int holder = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        return holder;
    };
    int holder = holdLock();
    plat::ScopedLogCapture log;
    defaults->set("second", 2);
    EXPECT_FALSE(defaults->synchronize()); // at once, not after the holder lets go
    EXPECT_TRUE(log.sink().contains(".lock is held by another process; waited 0.1 s; the changes are written later"));
    world.advance(UserDefaults::kLockRetryDelay); // still held: tried again, in vain
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"first", 1}}));

    ::close(holder);
    world.advance(UserDefaults::kLockRetryDelay);
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"first", 1}, {"second", 2}}));
    EXPECT_TRUE(log.sink().contains("written after waiting for its lock"));

}

// Files next to the defaults file whose names start with `infix`'s form.
std::vector<fs::path> filesNamed(const fs::path& file, const std::string& infix)
{
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + infix))
            found.push_back(entry.path());
    }
    return found;
}

// The last write has no later one. Written past a held lock, it would lose the
// holder's change or its own: it keeps its changes in a pending file instead,
// which the next start, or the next write, merges in under the lock.
TEST_F(UserDefaultsTest, TheLastWriteNeverWritesPastAHeldLock)
{
    for (bool mergedByAWriter : {false, true}) {
        SCOPED_TRACE(mergedByAWriter ? "merged by the next write" : "merged by the next start");
        fs::remove_all(file().parent_path());
        auto defaults = UserDefaults::create(file());
        defaults->setLockPause([](int) {});
        defaults->set("kept", 1);
        defaults->set("removed", 2);
        defaults->set("overridden", "old");
        ASSERT_TRUE(defaults->synchronize());
        auto writer = UserDefaults::create(file()); // another run, still going

        int holder = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        const std::string before = readText(file());
        plat::ScopedLogCapture log;
        defaults->set("last", 3);
        defaults->set("overridden", "pending");
        defaults->remove("removed");
        defaults.reset();
        EXPECT_EQ(readText(file()), before);
        ASSERT_EQ(filesNamed(file(), ".pending-").size(), 1u);
        EXPECT_TRUE(log.sink().contains("is still held by another process; the changes are kept in " +
                                        filesNamed(file(), ".pending-")[0].string()));
        ::close(holder);

        const Value::Dictionary expected{{"kept", 1}, {"last", 3}, {"overridden", "pending"}};
        if (mergedByAWriter) {
            world.advance(1);
            writer->set("overridden", "newer");
            ASSERT_TRUE(writer->synchronize());
            const Value::Dictionary newer{{"kept", 1}, {"last", 3}, {"overridden", "newer"}};
            EXPECT_EQ(writer->persistentDomain(), newer);
        } else {
            EXPECT_EQ(storedDomain(), expected);
        }
        EXPECT_TRUE(filesNamed(file(), ".pending-").empty());
        EXPECT_TRUE(filesNamed(file(), ".tmp-").empty());
    }

    // One that cannot be read is kept aside and costs nothing else.
    const fs::path damaged = fs::path(file()) += ".pending-Bad001";
    writeText(damaged, R"({"values": {"k": 1}, "remo)"); // cut short
    plat::ScopedLogCapture log;
    EXPECT_EQ(storedDomain().count("kept"), 1u);
    EXPECT_TRUE(log.sink().contains(damaged.string() + " is not a file of pending changes; kept as " +
                                    damaged.string() + ".corrupt"));
    EXPECT_FALSE(fs::exists(damaged));
}

TEST_F(UserDefaultsTest, PendingFilesAreMergedOldestFirstEvenWithoutADefaultsFile)
{
    fs::create_directories(file().parent_path());
    const auto pendingFile = [&](const char* suffix, const std::string& text, int age) {
        const fs::path path = fs::path(file()) += std::string(".pending-") + suffix;
        writeText(path, text);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
        return path;
    };
    pendingFile("Older1", R"({"version": 1, "values": {"k": "older", "a": 1}, "removed": []})", 20);
    pendingFile("Newer1", R"({"version": 1, "values": {"k": "newer"}, "removed": ["a"]})", 10);
    const fs::path newerVersion =
        pendingFile("Later9", R"({"version": 2, "values": {"k": {"$kind": "new"}}, "removed": []})", 5);

    // The defaults file itself is gone (or was damaged): the runs' last changes still count.
    EXPECT_EQ(UserDefaults::create(file())->persistentDomain(), (Value::Dictionary{{"k", "newer"}}));
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"k", "newer"}}));
    // A newer version's pending changes are left for it.
    EXPECT_EQ(filesNamed(file(), ".pending-"), std::vector<fs::path>{newerVersion});
}

TEST_F(UserDefaultsTest, AWriteKeepsACopyOfWhatAnotherWriterStoredThatCannotBeRead)
{
    auto defaults = UserDefaults::create(file());
    defaults->set("mine", 1);
    ASSERT_TRUE(defaults->synchronize());
    const std::string other = R"({"version": 1, "values": {"mine": 1, "theirs": {"$data": "!!"}}})";
    writeText(file(), other); // another process, since

    plat::ScopedLogCapture log;
    defaults->set("mine", 2);
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(readText(fs::path(file()) += ".corrupt"), other);
    EXPECT_TRUE(log.sink().contains("holds what cannot be read under \"theirs\""));
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"mine", 2}}));
}

// A pause of the wait for the lock stands in for the other writer: it replaces the
// file (a sign of life) and, when told, lets go of the lock.
struct OtherWriter {
    fs::path file;
    int lockFd = -1;
    int pauses = 0;
    int pausedMs = 0;
    bool makesProgress = true;
    int letsGoAfterPauses = -1; // never

    void hold()
    {
        lockFd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
    }
    void letGo()
    {
        if (lockFd >= 0)
            ::close(lockFd);
        lockFd = -1;
    }
    void pause(int milliseconds)
    {
        ++pauses;
        pausedMs += milliseconds;
        if (makesProgress) { // a new file in place of the old one, as a write makes it
            fs::path next = file;
            next += ".next";
            fs::copy_file(file, next, fs::copy_options::overwrite_existing);
            fs::rename(next, file);
        }
        if (pauses == letsGoAfterPauses || pausedMs > 4 * int(UserDefaults::kLastLockWait.limit * 1000))
            letGo(); // the last, so that a wait without an end still ends the test
    }
};

// Writes while the program runs are on the main queue: another process's lock may
// pause it for a moment per try, never for the whole wait, however long the lock
// is held and however busy its holder is; each change is still written soon after
// the holder lets go. Only the last write waits longer, bounded.
TEST_F(UserDefaultsTest, AHeldLockNeverStallsTheMainQueueAndEachChangeIsWrittenSoonAfter)
{
    auto defaults = UserDefaults::create(file());
    defaults->set("first", 1);
    ASSERT_TRUE(defaults->synchronize());
    OtherWriter other{file()};
    other.hold();
    defaults->setLockPause([&](int milliseconds) { other.pause(milliseconds); });
    const int mostPerTryMs = int(UserDefaults::kRunningLockWait.limit * 1000);

    plat::ScopedLogCapture log;
    int longestMs = 0;
    auto step = [&](const std::function<void()>& work) {
        const int before = other.pausedMs;
        work();
        longestMs = std::max(longestMs, other.pausedMs - before);
    };
    // Thirty seconds of a held lock, with saves now and then, in steps that each
    // run at most one task of the main queue.
    for (int i = 0; i < 600; ++i) {
        if (i % 20 == 0) {
            defaults->set("save " + std::to_string(i), i);
            step([&] { EXPECT_FALSE(defaults->synchronize()); });
        }
        step([&] { world.advance(0.05); });
    }
    EXPECT_LE(longestMs, mostPerTryMs);
    // A live writer's moment is waited for, by the first try only: the retries
    // after it found the lock held do not wait.
    EXPECT_GT(other.pausedMs, 0);
    EXPECT_LE(other.pausedMs, mostPerTryMs);
    EXPECT_EQ(countLines(log.sink(), "is held by another process"), 1u);
    EXPECT_EQ(storedDomain().size(), 1u);

    other.letGo();
    world.advance(UserDefaults::kLastLockWait.limit);
    EXPECT_EQ(storedDomain().size(), 31u);
    EXPECT_TRUE(log.sink().contains("written after waiting for its lock"));

    // The last write waits while the holder makes progress, bounded in all, and
    // then keeps the change pending.
    other.hold();
    defaults->set("last", 1);
    const int before = other.pausedMs;
    defaults.reset();
    EXPECT_EQ(other.pausedMs - before, int(UserDefaults::kLastLockWait.limit * 1000));
    EXPECT_EQ(filesNamed(file(), ".pending-").size(), 1u);
    other.letGo();
}

// Once a try found the lock held, the tries that follow do not wait for it:
// neither the retry every second nor a synchronize meanwhile costs the main
// queue the try's moment again, however long the lock stays held. Once the
// changes got through, the next held lock is waited for a moment again.
TEST_F(UserDefaultsTest, RetriesAfterTheLockWasFoundHeldDoNotWait)
{
    auto defaults = UserDefaults::create(file());
    defaults->set("first", 1);
    ASSERT_TRUE(defaults->synchronize());
    OtherWriter other{file()};
    other.hold();
    defaults->setLockPause([&](int milliseconds) { other.pause(milliseconds); });

    defaults->set("second", 2);
    EXPECT_FALSE(defaults->synchronize());
    const int firstTryMs = other.pausedMs;
    EXPECT_GT(firstTryMs, 0);
    defaults->set("third", 3);
    EXPECT_FALSE(defaults->synchronize());
    world.advance(10 * UserDefaults::kLockRetryDelay);
    EXPECT_EQ(other.pausedMs, firstTryMs) << "a retry waited for the lock";

    other.letGo();
    world.advance(UserDefaults::kLockRetryDelay);
    EXPECT_EQ(storedDomain().size(), 3u);
    other.hold();
    defaults->set("fourth", 4);
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_GT(other.pausedMs, firstTryMs);
    other.letGo();
}

// Another run of the program on the same file, whose waits for the lock take no time.
std::shared_ptr<UserDefaults> run(const fs::path& file)
{
    auto defaults = UserDefaults::create(file);
    defaults->setLockPause([](int) {});
    return defaults;
}

// A third process that holds the lock and does nothing.
OtherWriter idleHolder(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    OtherWriter holder{file};
    holder.makesProgress = false;
    holder.hold();
    return holder;
}

// Per setting, the change made last wins, however late the earlier one is merged.
TEST_F(UserDefaultsTest, AnOlderChangeNeverLandsOnANewerOne)
{
    auto fresh = [&] {
        fs::remove_all(file().parent_path());
        world.advance(1);
    };
    // A save put off by a held lock, retried after another run wrote a later change.
    {
        fresh();
        auto early = run(file());
        auto late = run(file());
        OtherWriter holder = idleHolder(file());
        early->set("width", 1);
        EXPECT_FALSE(early->synchronize());
        world.advance(5);
        holder.letGo();
        late->set("width", 5);
        ASSERT_TRUE(late->synchronize());
        world.advance(2 * UserDefaults::kLockRetryDelay); // the early one's retry gets through
        EXPECT_EQ(storedDomain().at("width"), Value(5));
        EXPECT_EQ(early->integerForKey("width"), 5);
    }
    // A pending file that a later writer did not see yet, merged after its write.
    {
        fresh();
        auto early = run(file());
        auto late = run(file());
        OtherWriter holder = idleHolder(file());
        early->set("width", 1);
        early.reset();
        holder.letGo();
        ASSERT_EQ(filesNamed(file(), ".pending-").size(), 1u);
        const fs::path pending = filesNamed(file(), ".pending-")[0];
        const fs::path unseen = pending.string() + ".unseen";
        fs::rename(pending, unseen); // listed before it was there
        world.advance(1);
        late->set("width", 5);
        ASSERT_TRUE(late->synchronize());
        fs::rename(unseen, pending);
        EXPECT_EQ(storedDomain().at("width"), Value(5));
        EXPECT_TRUE(filesNamed(file(), ".pending-").empty());
    }
    // The defaults file gone: an old reading of a setting does not beat a later
    // pending change of it.
    {
        fresh();
        auto reader = run(file());
        reader->set("width", 1);
        ASSERT_TRUE(reader->synchronize());
        world.advance(1);
        auto other = run(file());
        OtherWriter holder = idleHolder(file());
        other->set("width", 5);
        other.reset();
        holder.letGo();
        fs::remove(file());
        reader->set("height", 2);
        ASSERT_TRUE(reader->synchronize());
        EXPECT_EQ(storedDomain(), (Value::Dictionary{{"width", 5}, {"height", 2}}));
    }
    // A writer killed after its rename, before it removed the pending file it merged.
    {
        fresh();
        auto exited = run(file());
        OtherWriter holder = idleHolder(file());
        exited->set("width", 1);
        exited.reset();
        holder.letGo();
        const fs::path pending = filesNamed(file(), ".pending-").at(0);
        const std::string left = readText(pending);
        EXPECT_EQ(storedDomain().at("width"), Value(1)); // merged, and removed
        world.advance(1);
        auto later = run(file());
        later->set("width", 5);
        ASSERT_TRUE(later->synchronize());
        writeText(pending, left); // as the killed writer left it
        EXPECT_EQ(storedDomain().at("width"), Value(5));
    }
    // A clock set back: pending files modified in the other order than their
    // changes were made.
    {
        fresh();
        const auto pendingFile = [&](const char* suffix, const std::string& text, int age) {
            const fs::path path = fs::path(file()) += std::string(".pending-") + suffix;
            writeText(path, text);
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
        };
        pendingFile("Later1", R"({"version": 1, "values": {"k": "later"}, "removed": [], "changed": {"k": 900}})",
                    20);
        pendingFile("Early1", R"({"version": 1, "values": {"k": "early"}, "removed": [], "changed": {"k": 800}})",
                    10);
        EXPECT_EQ(storedDomain(), (Value::Dictionary{{"k", "later"}}));
    }
    // A time no clock gives does not hold a setting against every later change.
    {
        fresh();
        writeText(file(), R"({"version": 1, "values": {"k": 1}, "changed": {"k": 1e300}})");
        auto defaults = run(file());
        defaults->set("k", 2);
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(storedDomain(), (Value::Dictionary{{"k", 2}}));
    }
}

// A start while another process holds the lock reads the pending files of the
// runs before it; their merge into the file waits for a write under the lock.
TEST_F(UserDefaultsTest, AStartUnderAHeldLockSeesTheLastRunsChanges)
{
    auto last = run(file());
    last->set("width", 1);
    ASSERT_TRUE(last->synchronize());
    OtherWriter holder = idleHolder(file());
    world.advance(1);
    last->set("width", 2);
    last->remove("gone");
    last.reset();

    auto next = run(file());
    EXPECT_EQ(next->integerForKey("width"), 2);
    const std::string file0 = readText(file());
    EXPECT_NE(file0.find("\"width\": 1"), std::string::npos); // not merged past the lock
    EXPECT_EQ(filesNamed(file(), ".pending-").size(), 1u);

    holder.letGo();
    world.advance(UserDefaults::kLockRetryDelay);
    EXPECT_TRUE(filesNamed(file(), ".pending-").empty());
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"width", 2}}));
}

// Mending the file and merging other runs' pending files are not this run's
// changes: a run that changed nothing leaves no pending file under a held lock.
TEST_F(UserDefaultsTest, ARunWithoutChangesLeavesNoPendingFile)
{
    writeText(file(), R"({"version": 1, "values": {"bad": {"$data": "!!"}, "k": 1}})");
    OtherWriter holder = idleHolder(file());
    auto earlier = run(file());
    earlier->set("k", 2);
    earlier.reset();
    ASSERT_EQ(filesNamed(file(), ".pending-").size(), 1u);

    plat::ScopedLogCapture log;
    for (int i = 0; i < 3; ++i) {
        auto quiet = run(file());
        EXPECT_EQ(quiet->integerForKey("k"), 2);
        world.advance(UserDefaults::kLockRetryDelay);
    }
    EXPECT_EQ(filesNamed(file(), ".pending-").size(), 1u);
    EXPECT_FALSE(log.sink().contains("the changes are kept"));
    EXPECT_FALSE(log.sink().contains("is held by another process"));

    // Once the lock is let go, the next start does both.
    holder.letGo();
    EXPECT_EQ(storedDomain(), (Value::Dictionary{{"k", 2}}));
    EXPECT_TRUE(filesNamed(file(), ".pending-").empty());
    EXPECT_EQ(filesNamed(file(), ".corrupt").size(), 1u);
}

// A wall clock `offset` seconds off the world's: a run whose clock is set wrong.
class OffsetClock final : public plat::Clock {
public:
    OffsetClock(const plat::Clock& world, double offset) : world_(world), offset_(offset) {}
    double now() const override { return world_.now(); }
    double absoluteTime() const override { return world_.absoluteTime() + offset_; }

private:
    const plat::Clock& world_;
    double offset_;
};

// Several runs on one settings folder, in a fixed random order of changes, saves,
// exits, kills (before a write, and after a write's rename but before it removed
// the pending files it merged), held locks and time passing: what the next start
// reads is never older than a change that was acknowledged. With the first run's
// clock `ahead` seconds ahead, only changes made within that difference may be
// ordered wrongly.
void severalRuns(wftest::SimulatedWorld& world, const fs::path& file, double ahead, double longestStep)
{
    constexpr int kRuns = 4;
    const std::vector<std::string> keys{"a", "b", "c"};
    std::mt19937 random(73);
    auto pick = [&](int count) { return int(random() % unsigned(count)); };

    OffsetClock clockAhead(world.context().clock(), ahead);
    auto start = [&](int at) {
        auto defaults = run(file);
        if (at == 0)
            defaults->setClock(clockAhead);
        return defaults;
    };
    std::vector<std::shared_ptr<UserDefaults>> runs;
    std::vector<std::map<std::string, int>> unsaved(kRuns);
    std::map<std::string, int> acknowledged;
    std::vector<double> madeAt{0}; // of each change, by its number
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(start(i));
    fs::create_directories(file.parent_path());
    OtherWriter holder{file};
    holder.makesProgress = false;
    int counter = 0;
    auto acknowledge = [&](int at) {
        for (auto& [key, value] : unsaved[at])
            acknowledged[key] = std::max(acknowledged[key], value);
        unsaved[at].clear();
    };
    auto pendingFiles = [&] {
        std::map<fs::path, std::string> files;
        for (auto& path : filesNamed(file, ".pending-"))
            files.emplace(path, readText(path));
        return files;
    };
    auto check = [&](int step) {
        const auto stored = run(file)->persistentDomain();
        for (auto& [key, value] : acknowledged) {
            auto found = stored.find(key);
            ASSERT_TRUE(found != stored.end()) << key << " at step " << step;
            const auto kept = std::size_t(*found->second.asInteger());
            EXPECT_GE(madeAt[kept], madeAt[std::size_t(value)] - ahead)
                << key << " at step " << step << ": " << kept << " kept, " << value << " acknowledged";
        }
    };

    for (int step = 0; step < 400 && !::testing::Test::HasFailure(); ++step) {
        world.advance(longestStep * (1 + pick(50)) / 50);
        const int at = pick(kRuns);
        switch (pick(8)) {
        case 0:
        case 1:
        case 2: { // a change
            const std::string& key = keys[std::size_t(pick(int(keys.size())))];
            runs[std::size_t(at)]->set(key, ++counter);
            madeAt.push_back(world.now());
            unsaved[std::size_t(at)][key] = counter;
            break;
        }
        case 3: // a save
            if (runs[std::size_t(at)]->synchronize())
                acknowledge(at);
            break;
        case 4: // an exit, and a new start
            runs[std::size_t(at)].reset();
            acknowledge(at);
            runs[std::size_t(at)] = start(at);
            break;
        case 5: { // a kill before the write: nothing of it is kept
            const bool wasHeld = holder.lockFd >= 0;
            const auto before = pendingFiles();
            if (!wasHeld)
                holder.hold();
            runs[std::size_t(at)].reset();
            for (auto& [path, text] : pendingFiles()) {
                if (!before.contains(path))
                    fs::remove(path);
            }
            if (!wasHeld)
                holder.letGo();
            unsaved[std::size_t(at)].clear();
            runs[std::size_t(at)] = start(at);
            break;
        }
        case 6: { // a save killed after its rename: the pending files it merged stay
            const auto before = pendingFiles();
            if (runs[std::size_t(at)]->synchronize())
                acknowledge(at);
            for (auto& [path, text] : before) {
                if (!fs::exists(path))
                    writeText(path, text);
            }
            break;
        }
        default: // the lock taken or let go by a third process
            if (holder.lockFd >= 0)
                holder.letGo();
            else
                holder.hold();
            break;
        }
        if (step % 10 == 0)
            check(step);
    }
    holder.letGo();
    for (int at = 0; at < kRuns; ++at) {
        runs[std::size_t(at)].reset();
        acknowledge(at);
    }
    check(-1);
    EXPECT_TRUE(filesNamed(file, ".pending-").empty());
}

TEST_F(UserDefaultsTest, SeveralRunsLoseNoAcknowledgedChangeToAnOlderOne)
{
    severalRuns(world, file(), 0, 0.5);
}

// Steps of up to 20 s, so that most changes are further apart than the clock
// difference.
TEST_F(UserDefaultsTest, SeveralRunsWithOneClockAheadLoseNoAcknowledgedChangeToAnOlderOne)
{
    severalRuns(world, file(), 30, 20);
}

// Sets when `path` was last modified, in seconds since the reference date.
void setModified(const fs::path& path, double seconds)
{
    const auto sinceEpoch = std::chrono::duration<double>(seconds + plat::kUnixSecondsAtReferenceDate);
    fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(
                                  std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch))));
}

// A run whose clock is 30 s ahead stamps its change 30 s late. The runs that read
// it and change the setting afterwards still win, in the order of their own
// changes: a time from the future moves none of their stamps, so two of them
// never tie.
TEST_F(UserDefaultsTest, ATimeFromTheFutureHoldsBackNoChangeMadeAfterItWasRead)
{
    OffsetClock ahead(world.context().clock(), 30);
    for (bool laterWritesFirst : {false, true}) {
        SCOPED_TRACE(laterWritesFirst ? "the later change written first" : "the earlier change written first");
        fs::remove_all(file().parent_path());
        auto fast = run(file());
        fast->setClock(ahead);
        fast->set("k", "fast");
        ASSERT_TRUE(fast->synchronize());
        world.advance(1);
        auto early = run(file());
        auto late = run(file());
        world.advance(0.1); // less than the write delay: the test writes each
        early->set("k", "early");
        world.advance(0.1);
        late->set("k", "late");
        std::vector<std::shared_ptr<UserDefaults>> order{early, late};
        if (laterWritesFirst)
            std::swap(order[0], order[1]);
        for (auto& defaults : order)
            ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(storedDomain().at("k"), Value("late"));
        EXPECT_EQ(order[1]->stringForKey("k"), "late"); // what the last writer shows now
    }
}

// The same for a change kept pending under a held lock, merged by the next start,
// and for an older version's pending file (it has no times) modified an hour ahead.
TEST_F(UserDefaultsTest, ATimeFromTheFutureHoldsBackNoPendingChangeMadeAfterItWasRead)
{
    {
        OffsetClock ahead(world.context().clock(), 30);
        auto fast = run(file());
        fast->setClock(ahead);
        fast->set("k", "fast");
        ASSERT_TRUE(fast->synchronize());
        world.advance(1);
        auto later = run(file());
        later->set("k", "later");
        OtherWriter holder = idleHolder(file());
        later.reset();
        holder.letGo();
        EXPECT_EQ(storedDomain().at("k"), Value("later"));
    }
    {
        // A change made after reading a pending change from the future, under a
        // lock held all along: the two pending files are merged together.
        fs::remove_all(file().parent_path());
        OtherWriter holder = idleHolder(file());
        writeText(fs::path(file()) += ".pending-Ahead1",
                  R"({"version": 1, "values": {"k": "ahead"}, "removed": [], "changed": {"k": )" +
                      std::to_string(world.context().clock().absoluteTime() + 3600) + "}}");
        auto later = run(file());
        EXPECT_EQ(later->stringForKey("k"), "ahead");
        later->set("k", "later");
        later.reset();
        holder.letGo();
        EXPECT_EQ(filesNamed(file(), ".pending-").size(), 2u);
        EXPECT_EQ(storedDomain().at("k"), Value("later"));
    }
    {
        fs::remove_all(file().parent_path());
        const fs::path pending = fs::path(file()) += ".pending-Old001";
        writeText(pending, R"({"version": 1, "values": {"k": "old"}, "removed": []})");
        setModified(pending, world.context().clock().absoluteTime() + 3600);
        auto early = run(file()); // merges it
        auto late = run(file());
        EXPECT_EQ(late->stringForKey("k"), "old");
        world.advance(0.1);
        early->set("k", "early");
        world.advance(0.1);
        late->set("k", "late");
        ASSERT_TRUE(early->synchronize());
        ASSERT_TRUE(late->synchronize());
        EXPECT_EQ(storedDomain().at("k"), Value("late"));
    }
}

// Times are taken within about a hundred years of the reference date, and no
// change is stamped past that: what is written is read back with its time, and
// an older pending change does not land on it.
TEST_F(UserDefaultsTest, NoChangeIsStampedPastTheTimesThatAreTaken)
{
    const double now = world.context().clock().absoluteTime();
    struct Case {
        const char* name;
        std::string file;
        double clockOffset;
    };
    const std::vector<Case> cases{
        {"a time just under the bound read", R"({"version": 1, "values": {"k": 1}, "changed": {"k": 3999999999.9999995}})",
         0},
        {"a clock past the bound", "", 4.1e9 - now},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(file().parent_path());
        if (!test.file.empty())
            writeText(file(), test.file);
        OffsetClock clock(world.context().clock(), test.clockOffset);
        auto defaults = run(file());
        defaults->setClock(clock);
        defaults->set("k", "new");
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_LT(std::abs(nlohmann::json::parse(readText(file()))["changed"]["k"].get<double>()), 4e9);

        writeText(fs::path(file()) += ".pending-Older1",
                  R"({"version": 1, "values": {"k": "older"}, "removed": [], "changed": {"k": )" +
                      std::to_string(now - 1) + "}}");
        EXPECT_EQ(storedDomain().at("k"), Value("new"));
    }
}

// A number beyond a real's range, or a lone surrogate in a key of "changed", costs
// only its own entry: the rest of the file, and every other change time, still
// count, so another run's older change does not land on a newer value.
TEST_F(UserDefaultsTest, ABadNumberOrChangeTimeCostsOnlyItsOwnEntry)
{
    struct Case {
        const char* name;
        std::string values;  // besides "a" and "c"
        std::string changed; // besides "a"
        Value::Dictionary stored;
    };
    const std::vector<Case> cases{
        {"a value beyond a real's range", R"(, "b": [1e400])", R"(, "c": TIME)", {{"a", "newer"}, {"c", "newer"}}},
        {"a change time beyond a real's range", R"(, "b": 1)", R"(, "c": -1e400)",
         {{"a", "newer"}, {"b", 1}, {"c", "older"}}},
        {"an exponent at the end of a long long's range", R"(, "b": [100000e9223372036854775807])", R"(, "c": TIME)",
         {{"a", "newer"}, {"c", "newer"}}},
        {"a lone surrogate in a key of the change times", R"(, "b": 1)", R"(, "c": TIME, "x\udc00": 1)",
         {{"a", "newer"}, {"b", 1}, {"c", "newer"}}},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(file().parent_path());
        auto older = run(file());
        older->set("a", "older");
        older->set("c", "older");
        world.advance(0.5); // before its write
        const std::string time = std::to_string(world.context().clock().absoluteTime());
        std::string changed = test.changed;
        if (auto at = changed.find("TIME"); at != std::string::npos)
            changed.replace(at, 4, time);
        writeText(file(), R"({"version": 1, "values": {"a": "newer", "c": "newer")" + test.values +
                              R"(}, "changed": {"a": )" + time + changed + "}}");
        plat::ScopedLogCapture log;
        ASSERT_TRUE(older->synchronize());
        EXPECT_EQ(storedDomain(), test.stored);
        EXPECT_FALSE(log.sink().contains("is not a defaults file"));
    }
}

// The same in a pending file: its other changes land, and the file is kept aside.
TEST_F(UserDefaultsTest, ABadEntryOfAPendingFileCostsOnlyItself)
{
    const std::vector<std::pair<const char*, std::string>> cases{
        {"a value beyond a real's range", R"("values": {"k": "pending", "b": [-1e400]}, "removed": [])"},
        {"a value that does not decode", R"("values": {"k": "pending", "b": {"$kind": "none"}}, "removed": [])"},
        {"a change time beyond a real's range",
         R"("values": {"k": "pending"}, "removed": ["b"], "changed": {"k": 1, "b": 1e400})"},
        {"a lone surrogate in a key of the replaced times",
         R"("values": {"k": "pending"}, "removed": [], "replaced": {"x\ud800": 1, "k": 2})"},
        {"a lone surrogate in a removed key", R"("values": {"k": "pending"}, "removed": ["x\udfff", "b"])"},
    };
    for (auto& [name, members] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(file().parent_path());
        writeText(fs::path(file()) += ".pending-Hostil", R"({"version": 1, )" + members + "}");
        plat::ScopedLogCapture log;
        EXPECT_EQ(storedDomain().at("k"), Value("pending"));
        EXPECT_EQ(filesNamed(file(), ".pending-Hostil.corrupt").size(), 1u);
    }
}

// A start stopped right after it read the file, while another process merges a
// pending file into the file and removes it: the start read the pending files
// before the file, so it has the change all the same.
TEST(UserDefaultsProcesses, AStartSeesAChangeMergedWhileItReads)
{
    wftest::TemporaryDirectory folder;
    const fs::path file = folder.path() / "defaults.json";
    {
        auto defaults = UserDefaults::create(file); // large enough to take a while to read
        for (int i = 0; i < 5000; ++i)
            defaults->set("filler." + std::to_string(i), i);
        defaults->set("k", "old");
        ASSERT_TRUE(defaults->synchronize());
    }
    writeText(fs::path(file) += ".pending-Merge1",
              R"({"version": 1, "values": {"k": "merged"}, "removed": [], "changed": {"k": 1e9}})");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CLOSE_NOWRITE), 0);

    pid_t start = fork();
    ASSERT_GE(start, 0);
    if (start == 0)
        _exit(UserDefaults::create(file)->stringForKey("k") == "merged" ? 0 : 1);
    // When the start has read the file, it is stopped and the merge made.
    bool fileRead = false;
    for (pollfd ready{watch, POLLIN, 0}; !fileRead && ::poll(&ready, 1, 10000) == 1;) {
        alignas(inotify_event) char events[4096];
        const ssize_t size = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            fileRead = fileRead || (event->len > 0 && std::string(event->name) == "defaults.json");
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    int status = 0;
    ASSERT_TRUE(fileRead);
    ASSERT_EQ(::kill(start, SIGSTOP), 0);
    ASSERT_EQ(::waitpid(start, &status, WUNTRACED), start);
    EXPECT_EQ(UserDefaults::create(file)->stringForKey("k"), "merged");
    EXPECT_TRUE(filesNamed(file, ".pending-").empty());
    ASSERT_EQ(::kill(start, SIGCONT), 0);
    ASSERT_EQ(::waitpid(start, &status, 0), start);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start missed the merged change";
}

TEST_F(UserDefaultsTest, TemporaryFilesOfInterruptedWritesAreRemovedWhenTheFileIsOpened)
{
    writeText(file(), R"({"version": 1, "values": {"k": 1}})");
    const fs::path folder = file().parent_path();
    const std::vector<std::string> stale{"defaults.json.tmp-AbC123", "defaults.json.tmp-000000"};
    const std::vector<std::string> notOurs{"defaults.json.tmp-AbC12", "defaults.json.tmp-AbC123.bak",
                                           "other.json.tmp-AbC123", "defaults.json.k.corrupt.tmp-AbC123",
                                           "defaults.json.tmp-AbC12!"};
    for (auto& name : stale)
        writeText(folder / name, "{\"half");
    for (auto& name : notOurs)
        writeText(folder / name, "keep");
    fs::create_directories(folder / "defaults.json.tmp-Folder");

    // A live writer's temporary file is never removed: it holds a lock on it.
    const fs::path live = folder / "defaults.json.tmp-Live01";
    writeText(live, "{\"being written");
    int liveWriter = ::open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(liveWriter, LOCK_EX | LOCK_NB), 0);

    // While another writer holds the lock, its temporary file may be live: none is removed.
    {
        int holder = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(UserDefaults::create(file())->integerForKey("k"), 1);
        ::close(holder);
        for (auto& name : stale)
            EXPECT_TRUE(fs::exists(folder / name)) << name;
    }

    plat::ScopedLogCapture log;
    EXPECT_EQ(UserDefaults::create(file())->integerForKey("k"), 1);
    EXPECT_TRUE(log.sink().contains("removed 2 temporary file(s) left by interrupted writes"));
    EXPECT_TRUE(fs::exists(live));
    ::close(liveWriter);
    for (auto& name : stale)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (auto& name : notOurs)
        EXPECT_EQ(readText(folder / name), "keep") << name;
    EXPECT_TRUE(fs::is_directory(folder / "defaults.json.tmp-Folder"));

    // A first write killed before its rename left no defaults file, only its temporary one.
    fs::remove(file());
    writeText(folder / stale[0], "{");
    UserDefaults::create(file());
    EXPECT_FALSE(fs::exists(folder / stale[0]));
}

// Two processes write the same file at once, each checking after every write that
// the file it reads is whole. Every key of both must be there at the end.
TEST(UserDefaultsProcesses, TwoProcessesWritingAtOnceLoseNoKeyAndTearNoRead)
{
    wftest::TemporaryDirectory folder;
    const fs::path file = folder.path() / "defaults.json";
    constexpr int kWrites = 100;
    enum Failure { kWriteFailed = 1, kTornRead = 2 };
    auto writer = [&](const std::string& name) {
        int failures = 0;
        auto defaults = UserDefaults::create(file);
        for (int i = 0; i < kWrites; ++i) {
            defaults->set(name + "." + std::to_string(i), i);
            // A try waits only briefly for the other's write, and is tried again.
            for (int tries = 1; !defaults->synchronize(); ++tries) {
                if (tries == 1000000)
                    failures |= kWriteFailed;
            }
            if (!nlohmann::json::accept(readText(file)))
                failures |= kTornRead;
        }
        return failures;
    };
    std::vector<pid_t> children;
    for (const char* name : {"a", "b"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(writer(name));
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) & kWriteFailed, 0) << "a write never got through";
        EXPECT_EQ(WEXITSTATUS(status) & kTornRead, 0) << "a read saw a torn file";
    }
    auto stored = UserDefaults::create(file)->persistentDomain();
    EXPECT_EQ(stored.size(), 2u * kWrites);
    for (const char* name : {"a", "b"}) {
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(stored[std::string(name) + "." + std::to_string(i)], Value(i)) << name << i;
    }
}

} // namespace

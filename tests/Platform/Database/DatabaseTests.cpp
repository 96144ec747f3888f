#include "Platform/Database/Database.h"
#include "Platform/Foundation/Log.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using plat::Value;
using plat::db::Comparison;
using plat::db::Database;
using plat::db::Object;

namespace {

// While a test watches: every fsync the process makes, by the path it flushed,
// and whether the copy of the store had its name then.
struct FlushWatch {
    std::filesystem::path copy;
    std::vector<std::pair<std::filesystem::path, bool>> flushes;
};
FlushWatch* flushWatch = nullptr;

} // namespace

// Stands in for the C library's fsync in this test program (SQLite's calls
// included), which it then calls.
extern "C" int fsync(int fd)
{
    static const auto flush = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (flushWatch) {
        std::error_code error;
        flushWatch->flushes.emplace_back(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error),
                                         std::filesystem::exists(flushWatch->copy, error));
    }
    return flush(fd);
}

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    plat::db::Configuration configuration()
    {
        plat::db::Configuration configuration;
        configuration.path = folder.file("default.realm");
        configuration.schemas = {{"Note",
                                  {{"query", plat::db::FieldType::String, true, true},
                                   {"lastUsedDate", plat::db::FieldType::Date, true, false},
                                   {"title", plat::db::FieldType::String, false, false}}}};
        return configuration;
    }

    std::shared_ptr<Object> note(const std::string& query, double date, Value title = Value())
    {
        auto object = std::make_shared<Object>("Note");
        object->set("query", query);
        object->set("lastUsedDate", Value::Date{date});
        object->set("title", title);
        return object;
    }

    // A store's tables and records as text, read with SQLite itself:
    // "CREATE TABLE Note (…)|kept,5.0,Old|".
    static std::string contents(const std::string& path)
    {
        sqlite3* handle = nullptr;
        std::string text;
        if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            auto add = [](void* into, int count, char** values, char**) {
                std::string& out = *static_cast<std::string*>(into);
                for (int i = 0; i < count; ++i)
                    out += (i ? "," : "") + std::string(values[i] ? values[i] : "NULL");
                out += "|";
                return 0;
            };
            sqlite3_exec(handle, "SELECT sql FROM sqlite_master WHERE type = 'table'", add, &text, nullptr);
            sqlite3_exec(handle, "SELECT * FROM Note", add, &text, nullptr);
        }
        sqlite3_close(handle);
        return text;
    }

    wftest::TemporaryDirectory folder;
};

} // namespace

TEST_F(DatabaseTest, StoresSelectsSortsAndDeletesAcrossReopening)
{
    {
        auto database = Database::open(configuration());
        ASSERT_TRUE(database);
        EXPECT_TRUE(database->transaction([&] {
            database->add(note("ma", 10, "Mail"));
            database->add(note("ma", 30, "Maps"));
            database->add(note("sa", 20));
        }));
    }
    auto database = Database::open(configuration());
    ASSERT_TRUE(database);
    auto newest = database->objects("Note", "query", Comparison::Equal, "ma").sortedBy("lastUsedDate", false).first();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->get("title"), Value("Maps"));
    EXPECT_TRUE(newest->get("lastUsedDate") == Value(Value::Date{30}));
    EXPECT_TRUE(database->objects("Note", "query", Comparison::Equal, "sa").first()->get("title").isNull());

    // The same stored record is always the same object.
    EXPECT_EQ(newest, database->objects("Note", "title", Comparison::Equal, "Maps").first());

    EXPECT_TRUE(database->transaction(
        [&] { database->deleteObjects(database->objects("Note", "lastUsedDate", Comparison::Less, Value::Date{25})); }));
    auto left = database->objects("Note", "lastUsedDate", Comparison::Less, Value::Date{1000}).all();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], newest);
}

TEST_F(DatabaseTest, LiveRecordsWriteThroughOnlyInsideATransaction)
{
    plat::ScopedLogCapture capture;
    auto database = Database::open(configuration());
    auto record = note("ab", 1, "Before");
    ASSERT_TRUE(database->transaction([&] { database->add(record); }));
    EXPECT_TRUE(record->isManaged());

    record->set("title", "Outside"); // refused
    EXPECT_EQ(record->get("title"), Value("Before"));
    EXPECT_TRUE(capture.sink().contains("outside a write transaction"));

    ASSERT_TRUE(database->transaction([&] { record->set("title", "After"); }));
    auto reread = Database::open(configuration())->objects("Note", "query", Comparison::Equal, "ab").first();
    EXPECT_EQ(reread->get("title"), Value("After"));
}

TEST_F(DatabaseTest, AFailedTransactionStoresNothingAndReportsTheError)
{
    plat::ScopedLogCapture capture;
    auto database = Database::open(configuration());
    auto kept = note("ke", 1, "Kept");
    ASSERT_TRUE(database->transaction([&] { database->add(kept); }));

    database->setQueryOnly(true);
    auto added = note("ne", 2);
    std::string error;
    EXPECT_FALSE(database->transaction(
        [&] {
            kept->set("title", "Changed");
            database->add(added);
        },
        &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(kept->get("title"), Value("Kept"));
    EXPECT_FALSE(added->isManaged());

    // A required field left empty fails the write as well.
    database->setQueryOnly(false);
    auto incomplete = std::make_shared<Object>("Note");
    incomplete->set("query", "x");
    EXPECT_FALSE(database->transaction([&] { database->add(incomplete); }));
    EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, "x").count(), 0u);

    // A delete rolled back leaves the record live.
    database->setQueryOnly(true);
    EXPECT_FALSE(database->transaction(
        [&] { database->deleteObjects(database->objects("Note", "query", Comparison::Equal, "ke")); }));
    database->setQueryOnly(false);
    EXPECT_FALSE(kept->isInvalidated());
    EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, "ke").first(), kept);
}

TEST_F(DatabaseTest, TheCompactionRuleSeesTotalAndUsedSizes)
{
    {
        auto database = Database::open(configuration());
        database->transaction([&] {
            for (int i = 0; i < 2000; ++i)
                database->add(note("q" + std::to_string(i), i, std::string(200, 'x')));
        });
        database->transaction(
            [&] { database->deleteObjects(database->objects("Note", "lastUsedDate", Comparison::Less, Value::Date{1e9})); });
    }
    std::uint64_t seenTotal = 0, seenUsed = 0;
    auto compacting = configuration();
    compacting.shouldCompactOnLaunch = [&](std::uint64_t total, std::uint64_t used) {
        seenTotal = total;
        seenUsed = used;
        return total > 100 * 1024 && used < total;
    };
    ASSERT_TRUE(Database::open(compacting));
    EXPECT_GT(seenTotal, 100u * 1024);
    EXPECT_LT(seenUsed, seenTotal);

    std::uint64_t afterTotal = 0;
    compacting.shouldCompactOnLaunch = [&](std::uint64_t total, std::uint64_t) {
        afterTotal = total;
        return false;
    };
    ASSERT_TRUE(Database::open(compacting));
    EXPECT_LT(afterTotal, seenTotal);
}

TEST_F(DatabaseTest, AnUnopenableFileAnswersNothingWithTheReason)
{
    auto bad = configuration();
    std::filesystem::create_directories(folder.file("a-folder.realm"));
    bad.path = folder.file("a-folder.realm");
    std::string error;
    EXPECT_FALSE(Database::open(bad, &error));
    EXPECT_FALSE(error.empty());
}

// A store damaged on disk is not read as an empty one: it is kept aside, a new
// one takes its place, and both steps are logged.
TEST_F(DatabaseTest, ADamagedStoreIsMovedAsideAndRecreated)
{
    auto fillStore = [&] {
        std::filesystem::remove(configuration().path);
        auto database = Database::open(configuration());
        ASSERT_TRUE(database);
        database->transaction([&] {
            for (int i = 0; i < 400; ++i)
                database->add(note("query " + std::to_string(i), i, std::string(200, 'x')));
        });
        // Closing the last connection moves the log's pages into the file.
    };
    auto overwrite = [&](std::streamoff offset, std::size_t length) {
        std::fstream file(configuration().path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        file << std::string(length, '\x5a');
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"header", [&] { overwrite(0, 100); }},          // no longer a database at all
        {"a page", [&] { overwrite(4096 * 3, 4096); }}, // one table page is garbage
    };
    for (auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        for (auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        fillStore();
        damage();
        plat::ScopedLogCapture log;
        std::string error;
        auto database = Database::open(configuration(), &error);
        ASSERT_TRUE(database) << error;
        EXPECT_TRUE(log.sink().contains("is damaged")) << name;
        EXPECT_TRUE(log.sink().contains("kept as " + configuration().path + ".corrupt"));
        EXPECT_TRUE(std::filesystem::exists(configuration().path + ".corrupt"));
        EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("query 1")).count(), 0u);
        EXPECT_TRUE(database->transaction([&] { database->add(note("fresh", 1)); })); // the new store works
    }
}

// A table that another version of the program made is fitted to this one's
// schema: no record it can keep is lost, new records are stored, and the store as
// it was stays in a copy beside it, for that version's columns and the records
// this one drops. SQLite's names ignore case, so a table named in another case
// fits as it is.
TEST_F(DatabaseTest, ATableOfAnotherShapeKeepsItsRecordsAndTakesNewOnes)
{
    struct Shape {
        const char* name;
        const char* table;
        const char* row;
        bool rebuilt;
        std::size_t kept;     // records of "kept"
        Value lastUsedDate;   // what the kept record reads
        Value title;
    };
    const Value kOld("Old");
    const Value kStored(Value::Date{5});
    const Value kFilled(Value::Date{7}); // the schema's fill
    const std::vector<Shape> shapes{
        {"names in another case", "CREATE TABLE note (QUERY TEXT NOT NULL, LastUsedDate REAL NOT NULL, TITLE TEXT)",
         "INSERT INTO note VALUES ('kept', 5, 'Old')", false, 1, kStored, kOld},
        {"older: no optional column", "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL)",
         "INSERT INTO Note VALUES ('kept', 5)", true, 1, kStored, Value()},
        {"older: no required column", "CREATE TABLE Note (Query TEXT NOT NULL, title TEXT)",
         "INSERT INTO Note VALUES ('kept', 'Old')", true, 1, kFilled, kOld},
        {"an empty required field", "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL, title TEXT, x TEXT NOT NULL)",
         "INSERT INTO Note VALUES ('kept', NULL, 'Old', 'x')", true, 1, kFilled, kOld},
        {"newer: a required column of its own",
         "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL, title TEXT, colour TEXT NOT NULL)",
         "INSERT INTO Note VALUES ('kept', 5, 'Old', 'red')", true, 1, kStored, kOld},
        {"newer: columns of its own with defaults or none required",
         "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL, title TEXT, colour TEXT NOT NULL "
         "DEFAULT 'red', size REAL)",
         "INSERT INTO Note VALUES ('kept', 5, 'Old', 'blue', 2)", false, 1, kStored, kOld},
        // Without a fill, a required field cannot be made up: only such records go.
        {"no column for a required field without a fill", "CREATE TABLE Note (lastUsedDate REAL NOT NULL, title TEXT)",
         "INSERT INTO Note VALUES (5, 'Old')", true, 0, Value(), Value()},
    };
    auto fitted = configuration();
    fitted.schemas[0].fields[1].fill = kFilled;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(fitted.path.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, shape.table, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, shape.row, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
        const std::string original = contents(fitted.path);
        const std::string copy = fitted.path + ".before-rebuild";

        plat::ScopedLogCapture log;
        std::string error;
        auto database = Database::open(fitted, &error);
        ASSERT_TRUE(database) << error;
        EXPECT_EQ(log.sink().contains("was of another shape"), shape.rebuilt);
        EXPECT_FALSE(log.sink().contains("is damaged"));
        EXPECT_FALSE(std::filesystem::exists(fitted.path + ".corrupt"));
        EXPECT_EQ(std::filesystem::exists(copy), shape.rebuilt);
        if (shape.rebuilt) {
            EXPECT_EQ(contents(copy), original);
            EXPECT_TRUE(log.sink().contains("keeping " + std::to_string(shape.kept) + " record(s) and dropping " +
                                            std::to_string(1 - shape.kept)));
            EXPECT_TRUE(log.sink().contains(copy));
        }
        auto kept = database->objects("Note", "query", Comparison::Equal, Value("kept")).all();
        ASSERT_EQ(kept.size(), shape.kept);
        if (shape.kept) {
            EXPECT_TRUE(kept[0]->get("lastUsedDate") == shape.lastUsedDate);
            EXPECT_TRUE(kept[0]->get("title") == shape.title);
        }
        EXPECT_TRUE(database->transaction([&] { database->add(note("fresh", 9, "New")); }));
        database.reset();
        // The indexes went with the old table and are made again.
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(fitted.path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        int indexes = 0;
        sqlite3_exec(
            reader, "SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'Note_query'",
            [](void* count, int, char**, char**) { return ++*static_cast<int*>(count), 0; }, &indexes, nullptr);
        sqlite3_close(reader);
        EXPECT_EQ(indexes, 1);

        // Fitted once: the next start finds the records as they were left.
        plat::ScopedLogCapture again;
        database = Database::open(fitted);
        ASSERT_TRUE(database);
        EXPECT_FALSE(again.sink().contains("was of another shape"));
        EXPECT_FALSE(std::filesystem::exists(copy + "-2"));
        EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("kept")).count(), shape.kept);
        EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("fresh")).count(), 1u);
    }
}

// A table that cannot be fitted, as in a store another process holds locked, is
// neither set aside nor half rebuilt: the store is not opened and says why.
TEST_F(DatabaseTest, ATableThatCannotBeFittedLeavesTheStoreAsItWas)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(configuration().path.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL)", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "INSERT INTO Note VALUES ('kept', 5)", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto impatient = configuration();
    impatient.busyTimeout = 0.01;
    std::string error;
    EXPECT_FALSE(Database::open(impatient, &error));
    EXPECT_NE(error.find("the table Note is of another shape and cannot be rebuilt"), std::string::npos) << error;
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    EXPECT_FALSE(std::filesystem::exists(configuration().path + ".corrupt"));
    EXPECT_FALSE(std::filesystem::exists(configuration().path + ".before-rebuild")) << "nothing was rebuilt";
    plat::ScopedLogCapture log; // once the lock is free, the next start fits it
    auto database = Database::open(configuration());
    ASSERT_TRUE(database);
    EXPECT_TRUE(log.sink().contains("was of another shape"));
    EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("kept")).count(), 1u);
}

// Without a copy of the store as it was, a table of another shape is not rebuilt:
// the store does not open this run, and its table and records stay as they were.
// Here the copy cannot be made because SQLite refuses a path much over 500 bytes:
// the store's own path is just short enough, the copy's is not.
TEST_F(DatabaseTest, ATableIsNotRebuiltWithoutACopyOfTheStoreAsItWas)
{
    auto deep = configuration();
    std::filesystem::path folderPath = folder.path();
    const std::size_t fileName = std::string("/default.realm").size();
    while (folderPath.string().size() + fileName < 495)
        folderPath /= std::string(std::min<std::size_t>(200, 495 - folderPath.string().size() - fileName - 1), 'd');
    std::filesystem::create_directories(folderPath);
    deep.path = (folderPath / "default.realm").string();
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(deep.path.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL, colour TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "INSERT INTO Note VALUES ('kept', 5, 'red')", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    const std::string original = contents(deep.path);

    std::string error;
    EXPECT_FALSE(Database::open(deep, &error));
    EXPECT_NE(error.find("the table Note is of another shape and cannot be copied before it is rebuilt"),
              std::string::npos)
        << error;
    EXPECT_EQ(contents(deep.path), original);
    EXPECT_FALSE(std::filesystem::exists(deep.path + ".before-rebuild"));
}

// A read that meets a page damaged while the store is open is an error in the
// log, not an empty answer.
TEST_F(DatabaseTest, AFailedReadIsLogged)
{
    {
        auto database = Database::open(configuration());
        ASSERT_TRUE(database);
        database->transaction([&] {
            for (int i = 0; i < 20000; ++i) // more than the page cache holds
                database->add(note("query " + std::to_string(i), i, std::string(200, 'x')));
        });
    }
    auto database = Database::open(configuration());
    ASSERT_TRUE(database);
    {
        std::fstream file(configuration().path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096 * 3);
        file << std::string(1 << 20, '\x5a');
    }
    plat::ScopedLogCapture log;
    EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("query 1")).count(), 0u);
    EXPECT_TRUE(log.sink().contains("Record store: reading Note from " + configuration().path + " failed"));
}

// Two processes choosing at once share the store: a write that meets another
// connection's write transaction waits for it to end rather than being refused,
// and only a lock held past the bound makes it fail.
TEST_F(DatabaseTest, AWriterWaitsForAnotherConnectionsWriteWithinTheBound)
{
    auto holder = Database::open(configuration());
    ASSERT_TRUE(holder);
    std::promise<void> holding, writerWaits;
    std::thread holderThread;
    // Holds a write transaction on its own thread until `release` is ready.
    auto holdUntil = [&](std::shared_future<void> release) {
        holding = {};
        holderThread = std::thread([&, release] {
            EXPECT_TRUE(holder->transaction([&] {
                holder->add(note("held", 1));
                holding.set_value();
                release.wait();
            }));
        });
        holding.get_future().wait();
    };

    auto waiting = configuration();
    bool told = false;
    waiting.whileLocked = [&] {
        if (!std::exchange(told, true))
            writerWaits.set_value(); // the holder commits once the writer waits
    };
    auto writer = Database::open(waiting);
    ASSERT_TRUE(writer);
    holdUntil(writerWaits.get_future().share());
    std::string error;
    EXPECT_TRUE(writer->transaction([&] { writer->add(note("waited", 2)); }, &error)) << error;
    EXPECT_TRUE(told);
    if (!std::exchange(told, true))
        writerWaits.set_value(); // refused without waiting: the holder still has to end
    holderThread.join();
    EXPECT_EQ(writer->objects("Note", "query", Comparison::Equal, Value("held")).count(), 1u);
    EXPECT_EQ(writer->objects("Note", "query", Comparison::Equal, Value("waited")).count(), 1u);

    // The wait is even pauses up to the bound: 50 ms is so many pauses, and the
    // look at the lock after the last of them gives up.
    auto impatient = configuration();
    impatient.busyTimeout = 0.05;
    int looks = 0;
    impatient.whileLocked = [&] { ++looks; };
    auto refused = Database::open(impatient);
    ASSERT_TRUE(refused);
    std::promise<void> release;
    holdUntil(release.get_future().share());
    plat::ScopedLogCapture log;
    EXPECT_FALSE(refused->transaction([&] { refused->add(note("refused", 3)); }, &error));
    EXPECT_EQ(error, "database is locked");
    EXPECT_EQ(looks, 50 / plat::db::Configuration::kBusyPauseMs + 1);
    release.set_value();
    holderThread.join();
}

// Two starts that open a store of an older shape at once: the second looked at
// the table before the first rebuilt it, and takes the write lock only after
// the first has rebuilt it and stored a new choice. It judges the table again
// under the lock and leaves it alone, rather than rebuilding the new table from
// the old one's columns: the new choice keeps its title (the old table had no
// title column), or is kept at all (the old table had no query column).
TEST_F(DatabaseTest, AStartThatLookedBeforeAnotherRebuiltTheTableLeavesTheRebuiltTableAlone)
{
    struct Case {
        const char* name;
        const char* table;
        const char* row;
        std::size_t oldKept; // of the older record, "kept"
    };
    const std::vector<Case> cases{
        {"no title column", "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL)",
         "INSERT INTO Note VALUES ('kept', 5)", 1},
        {"no query column", "CREATE TABLE Note (lastUsedDate REAL NOT NULL, title TEXT)",
         "INSERT INTO Note VALUES (5, 'Old')", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        const std::string path = configuration().path;
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        sqlite3_exec(holder, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(holder, test.table, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, test.row, nullptr, nullptr, nullptr), SQLITE_OK);
        // Held, so that the second start waits for the lock after its first look.
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        plat::ScopedLogCapture log;
        auto second = configuration();
        bool firstRan = false;
        second.whileLocked = [&] {
            if (std::exchange(firstRan, true))
                return;
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
            auto first = Database::open(configuration());
            ASSERT_TRUE(first);
            EXPECT_TRUE(first->transaction([&] { first->add(note("fresh", 9, "New")); }));
        };
        std::string error;
        auto database = Database::open(second, &error);
        sqlite3_close(holder);
        ASSERT_TRUE(firstRan);
        ASSERT_TRUE(database) << error;

        auto fresh = database->objects("Note", "query", Comparison::Equal, Value("fresh")).all();
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh[0]->get("title"), Value("New"));
        EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("kept")).count(), test.oldKept);
        // One rebuild, one copy of the store as it was.
        auto entries = log.sink().entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const plat::LogEntry& entry) {
                                    return entry.message.find("was of another shape") != std::string::npos;
                                }),
                  1);
        EXPECT_TRUE(std::filesystem::exists(path + ".before-rebuild"));
        EXPECT_FALSE(std::filesystem::exists(path + ".before-rebuild-2"));
    }
}

// The copy of the store as it was takes its name only once it is whole. A run
// killed while it writes the copy (here by the file size limit's signal), or
// whose copy fails (a full disk: the limit's error), leaves nothing under that
// name; the failed one leaves nothing at all, and the next start's copy takes
// the name.
TEST_F(DatabaseTest, ACopyCutShortOrFailedNeverTakesTheCopysName)
{
    const std::string path = configuration().path;
    const std::string copy = path + ".before-rebuild";
    const std::vector<std::pair<const char*, bool>> cases{{"killed", true}, {"disk full", false}};
    for (const auto& [name, killed] : cases) {
        SCOPED_TRACE(name);
        for (auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        // A store of an older shape, with pages enough that its copy outgrows the limit.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
        sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL)", nullptr, nullptr,
                     nullptr);
        for (int i = 0; i < 200; ++i)
            sqlite3_exec(handle, ("INSERT INTO Note VALUES ('kept " + std::to_string(i) + "', 5)").c_str(), nullptr,
                         nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        const std::string original = contents(path);
        // Kept open, so that the shared memory file is there already and the
        // child's only growing file is the copy.

        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit noCore {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            struct rlimit limit {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string error;
            const bool opened = Database::open(configuration(), &error) != nullptr;
            const bool said = error.find("cannot be copied before it is rebuilt") != std::string::npos;
            _exit(!opened && said ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the store opened, or not for want of a copy";
            EXPECT_FALSE(std::filesystem::exists(path + ".partial-copy"));
            EXPECT_FALSE(std::filesystem::exists(path + ".partial-copy-journal"));
        }
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(contents(path), original);
        sqlite3_close(handle);

        auto database = Database::open(configuration());
        ASSERT_TRUE(database);
        EXPECT_EQ(database->objects("Note", "query", Comparison::Equal, Value("kept 7")).count(), 1u);
        EXPECT_EQ(contents(copy), original);
        EXPECT_FALSE(std::filesystem::exists(copy + "-2"));
        EXPECT_FALSE(std::filesystem::exists(path + ".partial-copy"));
        EXPECT_FALSE(std::filesystem::exists(path + ".partial-copy-journal"));
    }
}

// The copy's name is on the disk before the rebuild changes the store: once the
// copy has it, the folder that holds it is flushed.
TEST_F(DatabaseTest, TheCopysNameIsFlushedToTheDiskBeforeTheRebuild)
{
    const std::string path = configuration().path;
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "CREATE TABLE Note (query TEXT NOT NULL, lastUsedDate REAL NOT NULL)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(handle);
    FlushWatch watch{path + ".before-rebuild", {}};
    flushWatch = &watch;
    const auto database = Database::open(configuration());
    flushWatch = nullptr;
    ASSERT_TRUE(database);
    ASSERT_TRUE(std::filesystem::exists(watch.copy));
    const std::filesystem::path holder = std::filesystem::canonical(folder.path());
    EXPECT_TRUE(std::any_of(watch.flushes.begin(), watch.flushes.end(),
                            [&](const auto& flush) { return flush.first == holder && flush.second; }))
        << watch.flushes.size() << " flushes, none of the folder once the copy had its name";
}

#include "Platform/Database/Database.h"
#include "Platform/Foundation/Log.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

using plat::Value;
using plat::db::Comparison;
using plat::db::Database;
using plat::db::Object;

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
        {"a table without a column", // made by something else: every write would fail
         [&] {
             std::filesystem::remove(configuration().path);
             auto narrower = configuration();
             narrower.schemas[0].fields.pop_back();
             auto database = Database::open(narrower);
             ASSERT_TRUE(database);
             database->transaction([&] { database->add(note("query 1", 1)); });
         }},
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

    auto impatient = configuration();
    impatient.busyTimeout = 0.01;
    auto refused = Database::open(impatient);
    ASSERT_TRUE(refused);
    std::promise<void> release;
    holdUntil(release.get_future().share());
    plat::ScopedLogCapture log;
    EXPECT_FALSE(refused->transaction([&] { refused->add(note("refused", 3)); }, &error));
    EXPECT_EQ(error, "database is locked");
    release.set_value();
    holderThread.join();
}

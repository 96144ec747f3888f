#include "Platform/Database/Database.h"
#include "Platform/Foundation/Log.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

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

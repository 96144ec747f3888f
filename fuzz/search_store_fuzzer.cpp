// The search-choice store: any file opens as a store (a damaged one is moved
// aside and replaced) or is refused with a reason; its records read and write.
#include "FuzzSupport.h"
#include "Switching/WFQShortcut.h"

#include <sqlite3.h>

namespace {

// Each store this process opens has no other user. With exclusive locking SQLite
// keeps the write-ahead log's index in this process's memory instead of mapping a
// shared-memory file beside every store and unmapping it again, which took most
// of an input's time. What the store itself does to a file (the log, the page
// check, the tables, moving a damaged one aside) is unchanged.
int lockExclusively(sqlite3* connection, char**, const sqlite3_api_routines*)
{
    return sqlite3_exec(connection, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No per-connection allocation pool either: each store opened would set one
    // up and fill it anew under the address sanitizer.
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(lockExclusively));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    wffuzz::emptyScratchFolder();
    plat::db::Configuration configuration;
    configuration.path = (wffuzz::scratchFolder() / "default.realm").string();
    configuration.schemas = {WFQShortcut::schema(1000)}; // records that lack a last use get this one
    wffuzz::writeFile(configuration.path, data, size);
    std::string error;
    auto database = plat::db::Database::open(configuration, &error);
    if (!database) {
        if (error.empty())
            wffuzz::acceptedGarbage("a refused store without a reason");
        return 0;
    }
    auto all = database->objects(WFQShortcut::kClassName, "lastUsedDate", plat::db::Comparison::Less,
                                 plat::Value(plat::Value::Date{1e300}));
    for (auto& record : all.sortedBy("lastUsedDate", false).all()) {
        WFQShortcut shortcut(record);
        shortcut.query();
        shortcut.title();
        shortcut.bundleIdentifier();
    }
    database->transaction([&] {
        auto shortcut = WFQShortcut::create("fuzz");
        shortcut->setContentType(WFQShortcut::kContentTypeProcess);
        shortcut->setLastUsedDate(1);
        database->add(shortcut->record());
        database->deleteObjects(all);
    });
    return 0;
}

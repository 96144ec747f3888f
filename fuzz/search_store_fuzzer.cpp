// The search-choice store: any file opens as a store (a damaged one is moved
// aside and replaced) or is refused with a reason; its records read and write.
#include "FuzzSupport.h"
#include "Switching/WFQShortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    wffuzz::emptyScratchFolder();
    plat::db::Configuration configuration;
    configuration.path = (wffuzz::scratchFolder() / "default.realm").string();
    configuration.schemas = {WFQShortcut::schema()};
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

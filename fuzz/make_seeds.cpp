// Writes the fuzzers' seed inputs into FOLDER/<fuzzer>/, each made by the
// program's own writer of that kind of file.
#include "FuzzSupport.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Switching/WFQShortcut.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSWorkspaceRule.h"

#include <limits>

namespace fs = std::filesystem;
using plat::Value;

namespace {

// Creates the folder and any parents on each call, so callers never prepare it. Binary mode writes
// the bytes unchanged.
void writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Byte data goes through the string overload, copied byte for byte.
void writeSeed(const fs::path& folder, const std::string& name, const Value::Data& bytes)
{
    writeSeed(folder, name, std::string(bytes.begin(), bytes.end()));
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rule identifiers come from whatever UUID source is current; main installs a seeded one
// before any seed is made.
std::vector<WFSWorkspaceRule> rules()
{
    WFSWorkspaceRule whole{"Notes", "com.apple.Notes", WFSWorkspaceRule::kExcludeType, plat::UUID::random(), {}};
    WFSWorkspaceRule titled{"Mail", "com.apple.mail", WFSWorkspaceRule::kExcludeType, plat::UUID::random(), "(draft"};
    WFSWorkspaceRule keys{"Terminal", "com.apple.Terminal", WFSWorkspaceRule::kIgnoreKeyEventsType,
                          plat::UUID::random(), {}};
    return {whole, titled, keys};
}

// The defaults are written through UserDefaults itself and read back from disk. The seed is
// therefore a file the defaults fuzzer's reader is known to accept, holding integers, bools,
// reals, NaN, non-ASCII text, a date, archived rule data, arrays and dictionaries.
void defaultsSeeds(const fs::path& folder)
{
    const fs::path file = wffuzz::scratchFolder() / "defaults.json";
    auto defaults = plat::UserDefaults::create(file);
    defaults->set("WFPreferencePanelWidth", 4);
    defaults->set("WFPreferenceLaunchAtLogin", true);
    defaults->set("real", 2.5);
    defaults->set("not a number", std::numeric_limits<double>::quiet_NaN());
    defaults->set("string", "Caf\u00e9 \U0001F44D");
    defaults->set("date", Value::Date{788918400.25});
    defaults->set("WFPreferenceWorkspaceItemsRules", WFSWorkspaceRule::archivedData(rules()));
    defaults->set("array", Value::Array{1, "two", Value::Array{}, Value::Dictionary{{"x", false}}});
    defaults->set("dictionary", Value::Dictionary{{"$data", "AAEC"}, {"n", 1}});
    // The file is read only after synchronize, so the seed holds what the defaults wrote.
    defaults->synchronize();
    writeSeed(folder, "written", fileText(file));

    // Nesting at the reader's bound, one past it, and far past what the stack holds.
    auto nested = [](int depth) {
        // The outer object and "values" count for two levels, so depth − 2 brackets reach the full
        // depth. Depth 5 gives {"values": {"k": [[[]]]: five levels. A depth below 2 would wrap
        // the size_t count to a huge length.
        return R"({"version": 1, "values": {"k": )" + std::string(std::size_t(depth - 2), '[') +
               std::string(std::size_t(depth - 2), ']') + R"(, "n": 1}})";
    };
    writeSeed(folder, "nested to the bound", nested(plat::jsoncoding::kMaxNesting));
    writeSeed(folder, "nested past the bound", nested(plat::jsoncoding::kMaxNesting + 1));
    writeSeed(folder, "nested past the stack", nested(20000));
    // JSON escapes for an unpaired high and an unpaired low surrogate, one in a value and one in a
    // key, next to a properly paired one.
    writeSeed(folder, "lone surrogates",
              R"({"version": 1, "values": {"a": "\ud800", "b\udc00": 1, "pair": "\ud83d\ude00", "n": 2}})");
    // The same unpaired escapes placed in fields outside "values", under another version number.
    writeSeed(folder, "a lone surrogate outside the values",
              R"({"version": 2, "note": "\ud800", "n\udc00": 1, "values": {"a": 1}})");
}

void archiveSeeds(const fs::path& folder)
{
    // A dictionary whose key is an IndexPath object rather than a string, so the archive holds a
    // keyed object as a dictionary key.
    plat::ArchiveObject::Dictionary byPath{{std::make_shared<plat::IndexPath>(plat::IndexPath{0, 3}),
                                            plat::ArchiveObject::Dictionary{{"applicationName", "Mail"}}}};
    writeSeed(folder, "rules", WFSWorkspaceRule::archivedData(rules()));
    writeSeed(folder, "index paths", plat::KeyedArchiver::archivedData(byPath));
    // Hand-written text rather than archiver output: 20000 nested arrays under the root.
    writeSeed(folder, "nested past the bound",
              R"({"$archiver":"KeyedArchiver","$version":1,"$top":{"root":)" + std::string(20000, '[') +
                  std::string(20000, ']') + "}}");
    // One value of each scalar kind the archive holds, from null through bytes and a date to a
    // UUID object.
    writeSeed(folder, "scalars",
              plat::KeyedArchiver::archivedData(plat::ArchiveObject::Array{
                  nullptr, true, 7, 2.5, "text", Value::Data{0, 1, 255}, Value::Date{1.5},
                  std::make_shared<plat::UUID>(plat::UUID::random())}));
}

void reservationSeeds(const fs::path& folder)
{
    // Each path has two indexes, the length the reservations fuzzer requires of every reservation
    // it reads back.
    WFSCustomGroupsList::Reservations reservations{
        {plat::IndexPath{0, 0}, {{"applicationName", "Mail"}, {"bundleIdentifier", "com.apple.mail"}}},
        {plat::IndexPath{2, 5}, {{"applicationName", "Notes"}, {"bundleIdentifier", "com.apple.Notes"}}},
    };
    writeSeed(folder, "reservations", WFSCustomGroupsList::archivedReservations(reservations));
}

void scenarioSeeds(const fs::path& folder)
{
    // Covers both displays, space types written as names and as a number, every window field, and
    // each activation policy.
    writeSeed(folder, "every field", R"({
  "displays": [{"identifier": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1440, 900],
                "spaces": [{"id": 1}, {"id": 2, "type": "fullscreen"}, {"id": 5, "type": 4}], "currentSpace": 1},
               {"identifier": 2, "frame": [1440, 0, 1920, 1080], "spaces": [{"id": 3, "type": "desktop"}]}],
  "separateSpaces": true, "activeSpace": 2, "dock": true, "windowOrder": ["Inbox", "Music"],
  "applications": [
    {"name": "Mail", "bundleIdentifier": "com.apple.mail", "bundleURL": "file:///Applications/Mail.app",
     "bundleInfo": {"CFBundleVersion": "3774"}, "icon": "mail", "launchDate": 1000, "active": true,
     "dockBadge": "3", "notifications": ["AXCustom"],
     "windows": [{"title": "Inbox", "frame": [10, 20, 800, 600], "space": 1, "spaces": [2], "layer": 3,
                  "tabs": ["Sent", "Drafts"]},
                 {"title": "Draft", "minimized": true, "subrole": "AXDialog", "space": 2}]},
    {"name": "Music", "activationPolicy": "accessory", "hidden": true, "windows": [{"title": "Music", "space": 3}]},
    {"name": "Helper", "activationPolicy": "prohibited"}
  ]
})");
}

void scriptSeeds(const fs::path& folder)
{
    // Two steps carry no "at" and several share a time; the script fuzzer aborts if the parsed
    // times ever decrease.
    writeSeed(folder, "every action", R"js({"steps": [
  {"at": 0.5, "action": "activate", "application": "Notes"},
  {"action": "minimize", "window": "Draft"}, {"at": 1, "action": "unminimize", "window": "Draft"},
  {"at": 1, "action": "move", "window": "Inbox", "position": [40, 60]},
  {"at": 1.5, "action": "retitle", "window": "Inbox", "title": "Inbox (2)"},
  {"at": 2, "action": "hide", "application": "Mail"}, {"at": 2, "action": "unhide", "application": "Mail"},
  {"at": 2, "action": "switchToSpace", "space": 2}, {"at": 3, "action": "close", "window": "Groceries"},
  {"at": 4, "action": "quit", "application": "Notes"}
]})js");
}

void searchStoreSeeds(const fs::path& folder)
{
    plat::db::Configuration configuration;
    configuration.path = (wffuzz::scratchFolder() / "default.realm").string();
    // The inner scope ends the database's life before fileText reads its file.
    configuration.schemas = {WFQShortcut::schema(1000)}; // records that lack a last use get this one
    {
        auto database = plat::db::Database::open(configuration);
        database->transaction([&] {
            for (const char* query : {"ma", "saf", "no"}) {
                auto shortcut = WFQShortcut::create(query);
                shortcut->setContentType(WFQShortcut::kContentTypeWindow);
                shortcut->setLastUsedDate(1000);
                shortcut->setBundleIdentifier(std::string("com.example.") + query);
                shortcut->setTitle(std::string("Window ") + query);
                database->add(shortcut->record());
            }
        });
    } // closing the store folds its log into the file
    writeSeed(folder, "three choices", fileText(configuration.path));
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; anything else prints usage and exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    wffuzz::quietLog();
    // The context must exist before any seed function runs, because the UUIDs and the defaults,
    // archive and store writers draw on it.
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    context.setService<plat::UUIDSource>(std::make_shared<plat::SeededUUIDSource>(51));
    defaultsSeeds(folder / "defaults_fuzzer");
    archiveSeeds(folder / "keyed_archive_fuzzer");
    writeSeed(folder / "rules_fuzzer", "rules", WFSWorkspaceRule::archivedData(rules()));
    reservationSeeds(folder / "reservations_fuzzer");
    scenarioSeeds(folder / "scenario_fuzzer");
    scriptSeeds(folder / "script_fuzzer");
    searchStoreSeeds(folder / "search_store_fuzzer");
    wffuzz::emptyScratchFolder();
    // fs::remove deletes only an empty directory, so the scratch folder is emptied first.
    fs::remove(wffuzz::scratchFolder());
    return 0;
}

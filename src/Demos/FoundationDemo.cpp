/*
 * Prints a walk through the platform foundation inside a context with a simulated executor and a
 * seeded UUID source. Settings are written and read back through user defaults, a rule list is
 * archived and decoded, a damaged archive is refused, and text helpers and regular expressions are
 * run on a title. The three parts share only the context. showSettings also points the standard
 * defaults at a file in the given folder.
 */
#include "Demos/FoundationDemo.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Regex.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace plat;

namespace {

// Answers the whole file as text; an unreadable file gives an empty string.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void showSettings(const std::filesystem::path& folder)
{
    // Set before standard() is fetched, so the shared defaults use this file.
    UserDefaults::useStandardFile(folder / "defaults.json");
    auto defaults = UserDefaults::standard();
    // Launch-at-login is only registered, never set, so its value is read from the registration.
    defaults->registerDefaults({{"WFPreferencePanelWidth", 2}, {"WFPreferenceLaunchAtLogin", true}});
    defaults->set("WFPreferencePanelWidth", "4"); // a string, read back as an integer
    defaults->set("WFPreferenceSidebarShowDockIconStatus", "NO");
    // Written before the file is dumped, so the dump shows the values set above.
    defaults->synchronize();
    std::printf("settings: %s\n", defaults->filePath().c_str());
    std::printf("  panel width %lld, launch at login %s (registered, not in the file), dock status %s\n",
                static_cast<long long>(defaults->integerForKey("WFPreferencePanelWidth")),
                defaults->boolForKey("WFPreferenceLaunchAtLogin") ? "YES" : "NO",
                defaults->boolForKey("WFPreferenceSidebarShowDockIconStatus") ? "YES" : "NO");
    std::printf("%s", fileText(defaults->filePath()).c_str());
}

void showArchive()
{
    // The title pattern is the same unbalanced text that showText later compiles and fails.
    ArchiveObject rule = ArchiveObject::Dictionary{{"ApplicationName", "Notes"},
                                                   {"BundleIdentifier", "com.example.notes"},
                                                   {"Type", "WFWorkspaceRuleExclude"},
                                                   {"UUID", std::make_shared<UUID>(UUID::random())},
                                                   {"TitlePattern", "(draft"}};
    Value::Data archive = KeyedArchiver::archivedData(ArchiveObject::Array{rule});
    auto decoded = KeyedUnarchiver::unarchivedObject(archive);
    std::printf("archive of a rule list: %s\n", std::string(archive.begin(), archive.end()).c_str());
    // Compares against a freshly wrapped array holding the same rule. A null decode prints
    // DIFFERENT.
    std::printf("  decoded back %s\n", decoded && *decoded == ArchiveObject(ArchiveObject::Array{rule})
                                           ? "equal" : "DIFFERENT");
    std::string error;
    std::string damaged = R"({"$archiver":"KeyedArchiver","$version":1,"$top":{"root":{"$class":"NSWindow"}}})";
    // The decoded result is discarded; only the error text the unarchiver fills in is printed.
    KeyedUnarchiver::unarchivedObject(Value::Data(damaged.begin(), damaged.end()), &error);
    std::printf("  a damaged archive: %s\n", error.c_str());
}

void showText()
{
    std::string title = "Caf\u00e9 \U0001F44D\U0001F3FD (Draft)";
    // The decomposed form is the one worked on below, so the printed character ranges count its
    // UTF-16 units, not the title's.
    std::string stored = text::decomposed(title);
    std::printf("text: \"%s\" is %zu UTF-16 units, %zu when decomposed; its characters:", title.c_str(),
                text::utf16Length(title), text::utf16Length(stored));
    for (auto& character : text::composedCharacters(stored))
        std::printf(" [%s %zu+%zu]", character.text.c_str(), character.range.location, character.range.length);
    std::printf("\n");
    // The locale is set back to en_US right after, so the later text calls do not follow Turkish
    // case rules.
    text::setCurrentLocale("tr_TR");
    std::printf("  \"ISTANBUL\" lowercased: in Turkish \"%s\", without a locale \"%s\"\n",
                text::localizedLowercased("ISTANBUL").c_str(), text::lowercased("ISTANBUL").c_str());
    text::setCurrentLocale("en_US");

    auto compiled = Regex::create("(draft", Regex::CaseInsensitive | Regex::UseUnicodeWordBoundaries);
    // IgnoreMetacharacters makes the parenthesis match as a plain character. A null regex counts 0
    // matches.
    auto literal = Regex::create("(draft", Regex::CaseInsensitive | Regex::IgnoreMetacharacters |
                                                Regex::UseUnicodeWordBoundaries);
    std::printf("regex: \"(draft\" %s as a pattern; taken literally it matches %zu time(s) in the title\n",
                compiled ? "compiles" : "does not compile", literal ? literal->numberOfMatches(stored) : 0);
}

} // namespace

void runFoundationDemo(const std::filesystem::path& folder)
{
    Context context(std::make_unique<SimulatedExecutor>());
    context.setService<UUIDSource>(std::make_shared<SeededUUIDSource>(2026)); // the same output every run
    showSettings(folder);
    showArchive();
    showText();
}

/*
 * Tests WFSwitcher definitions: defaults that are read but not stored, keyed archiving of only the
 * properties that are present, decoding stored lists with a stated reason on failure, change
 * announcements, and the four built-in definitions. The fixture observes
 * WFSwitcherConfigDidChangeNotification and appends each posted object to `posted`, so a test can
 * count announcements and check who sent them. Two helpers work with the archive format. One wraps
 * a hand-written root in a minimal keyed-archive document. The other reads back the keys of an
 * archived switcher in the order they were written.
 */
#include "Input/WFSwitcher.h"
#include "FixedKeyboard.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// Splices `root` unparsed into the "root" slot of a minimal keyed archive and returns the text as
// bytes, so a malformed root reaches the decoder exactly as given.
plat::Value::Data archiveWithRoot(const std::string& root)
{
    const std::string text = R"({"$archiver": "KeyedArchiver", "$version": 1, "$top": {"root": )" + root + "}}";
    return plat::Value::Data(text.begin(), text.end());
}

// The keys of the one record an archive of `switcher` holds, in the order written.
std::vector<std::string> archivedKeys(const std::shared_ptr<WFSwitcher>& switcher)
{
    const auto data = plat::KeyedArchiver::archivedData(switcher);
    // ordered_json keeps keys in document order, whereas plain nlohmann::json sorts them, so the
    // vector reflects the order the archiver wrote.
    const auto archive = nlohmann::ordered_json::parse(data.begin(), data.end());
    std::vector<std::string> keys;
    for (const auto& [key, value] : archive["$top"]["root"].items())
        keys.push_back(key);
    return keys;
}

class WFSwitcherTest : public wftest::WorldTest {
protected:
    WFSwitcherTest()
    {
        // The null object filter lets announcements from any switcher reach `posted`, so a test
        // can check which object each post came from.
        token = world.context().defaultCenter().addObserver(
            WFSwitcherConfigDidChangeNotification, nullptr, [this](const plat::Notification& notification) {
                posted.push_back(notification.objectAs<WFSwitcher>());
            });
    }

    std::vector<std::shared_ptr<WFSwitcher>> posted;
    plat::ObserverToken token;
};

TEST_F(WFSwitcherTest, NewDefinitionIsEnabledAndReadsDefaultOptionsWithoutStoringThem)
{
    auto switcher = WFSwitcher::create();
    EXPECT_EQ(switcher->enabled(), true);
    EXPECT_FALSE(switcher->nextShortcut());
    EXPECT_FALSE(switcher->previousShortcut());
    EXPECT_EQ(switcher->spacesOption(), WFSpacesOptionAll);
    EXPECT_EQ(switcher->nonactiveProcessesDisplay(), WFItemDisplayNormal);
    EXPECT_EQ(switcher->windowlessProcessesDisplay(), WFItemDisplayNormal);
    EXPECT_EQ(switcher->hiddenWindowsDisplay(), WFItemDisplayNormal);
    EXPECT_EQ(switcher->minimizedWindowsDisplay(), WFItemDisplayNormal);
    // Only "enabled" is written; the option values read above come from defaults and leave nothing
    // in the archive.
    EXPECT_EQ(archivedKeys(switcher), (std::vector<std::string>{"$class", "enabled"}));
    // Setting a shortcut adds just its own key after "enabled".
    switcher->setNextShortcut(WFShortcut::shortcutWithKeyCode(Key::Tab, Flag::Command));
    EXPECT_EQ(archivedKeys(switcher), (std::vector<std::string>{"$class", "enabled", "nextShortcut"}));
}

TEST_F(WFSwitcherTest, ArchivesEveryPresentPropertyInOrder)
{
    // The setters run in reverse of the archived order, so the expected key order comes from the
    // archiver and not from the order of the calls.
    auto switcher = WFSwitcher::create();
    switcher->setMinimizedWindowsDisplay(WFItemDisplayHidden);
    switcher->setHiddenWindowsDisplay(WFItemDisplayInSeparateGroup);
    switcher->setWindowlessProcessesDisplay(WFItemDisplayHidden);
    switcher->setNonactiveProcessesDisplay(WFItemDisplayHidden);
    switcher->setSpacesOption(WFSpacesOptionVisible);
    switcher->setPreviousShortcut(WFShortcut::shortcutWithKeyCode(Key::Grave, Flag::Option));
    switcher->setNextShortcut(WFShortcut::shortcutWithKeyCode(Key::Tab, Flag::Option));
    switcher->setEnabled(false);
    EXPECT_EQ(archivedKeys(switcher),
              (std::vector<std::string>{"$class", "enabled", "nextShortcut", "previousShortcut", "spacesOption",
                                        "nonactiveProcessesDisplay", "windowlessProcessesDisplay",
                                        "hiddenWindowsDisplay", "minimizedWindowsDisplay"}));

    // A round trip through the list archive gives a distinct object with equal values;
    // re-archiving the decoded list yields the same bytes as the original.
    auto decoded = WFSwitcher::switchersFromData(WFSwitcher::archivedData({switcher}));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 1u);
    const auto& copy = decoded->front();
    EXPECT_NE(copy, switcher);
    EXPECT_EQ(copy->enabled(), false);
    EXPECT_EQ(copy->nextShortcut()->description(), "Option-Tab");
    EXPECT_EQ(*copy->previousShortcut(), *switcher->previousShortcut());
    for (const char* key : {"spacesOption", "nonactiveProcessesDisplay", "windowlessProcessesDisplay",
                            "hiddenWindowsDisplay", "minimizedWindowsDisplay"})
        EXPECT_EQ(copy->valueForKey(key), switcher->valueForKey(key)) << key;
    EXPECT_EQ(WFSwitcher::archivedData(*decoded), WFSwitcher::archivedData({switcher}));
}

TEST_F(WFSwitcherTest, StoredDefinitions)
{
    // A shortcut record in archive form, passed through as given and checked only for presence.
    const char* tab = R"({"$class": "WFShortcut", "KeyCode": 48, "ModifierFlags": 1048576})";
    struct Case {
        std::string record;
        std::optional<bool> enabled;
        bool hasNext;
        std::string spacesOption;
        std::string archivedAgain; // the keys written back, after "$class"
    };
    // An unknown key is dropped and not written back; an explicit null shortcut reads and
    // re-archives as if absent.
    const Case cases[] = {
        // An absent "enabled" stays absent: not NO, and not YES either.
        {R"({"$class": "WFSwitcher"})", std::nullopt, false, WFSpacesOptionAll, ""},
        {R"({"$class": "WFSwitcher", "enabled": false})", false, false, WFSpacesOptionAll, "enabled"},
        {std::string(R"({"$class": "WFSwitcher", "enabled": true, "nextShortcut": )") + tab + "}", true, true,
         WFSpacesOptionAll, "enabled nextShortcut"},
        {R"({"$class": "WFSwitcher", "spacesOption": "WFSpacesOptionVisible", "unknownKey": 3})", std::nullopt, false,
         WFSpacesOptionVisible, "spacesOption"},
        {R"({"$class": "WFSwitcher", "nextShortcut": null})", std::nullopt, false, WFSpacesOptionAll, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        // The record is wrapped in "[...]" because switchersFromData wants an array root; `error`
        // carries the reason if decoding fails.
        auto list = WFSwitcher::switchersFromData(archiveWithRoot("[" + c.record + "]"), &error);
        ASSERT_TRUE(list) << c.record << ": " << error;
        const auto& switcher = list->at(0);
        EXPECT_EQ(switcher->enabled(), c.enabled) << c.record;
        EXPECT_EQ(static_cast<bool>(switcher->nextShortcut()), c.hasNext) << c.record;
        EXPECT_EQ(switcher->spacesOption(), c.spacesOption) << c.record;
        std::string keys;
        // Builds a space-separated list that skips "$class": the keys {"$class", "enabled",
        // "nextShortcut"} give "" for the first, "enabled" for the second, then " nextShortcut".
        for (const auto& key : archivedKeys(switcher))
            keys += key == "$class" ? "" : (keys.empty() ? "" : " ") + key;
        EXPECT_EQ(keys, c.archivedAgain) << c.record;
    }
}

TEST_F(WFSwitcherTest, MalformedListsAreNotDecodableAndSayWhy)
{
    // Each root must fail with the exact reason shown; list failures name the index of the first
    // bad element, so a valid record followed by 7 reports element 1.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"$class": "WFSwitcher"})", "the root is not an array"},
        {R"("WFSwitcher")", "the root is not an array"},
        {R"([{"$class": "NSIndexPath", "NSIndexPathLength": 1, "NSIndexPathIndexes": [2]}])",
         "element 0 is not a switcher definition"},
        {R"([{"$class": "WFSwitcher"}, 7])", "element 1 is not a switcher definition"},
        {R"([{"$class": "WFSwitcher", "enabled": "YES"}])", "\"enabled\" does not hold a boolean"},
        {R"([{"$class": "WFSwitcher", "spacesOption": 2}])", "\"spacesOption\" does not hold a string"},
        {R"([{"$class": "WFSwitcher", "nextShortcut": "Command-Tab"}])", "\"nextShortcut\" holds an object of the wrong class"},
        {R"([{"$class": "WFSwitcher", "previousShortcut": {"$class": "WFSwitcher"}}])",
         "\"previousShortcut\" holds an object of the wrong class"},
    };
    for (const auto& [root, reason] : cases) {
        std::string error;
        EXPECT_FALSE(WFSwitcher::switchersFromData(archiveWithRoot(root), &error)) << root;
        EXPECT_EQ(error, reason) << root;
    }
    std::string error;
    // Bytes that do not parse as JSON fail before any archive structure is examined.
    const std::string garbage = "\x89PNG not an archive";
    EXPECT_FALSE(WFSwitcher::switchersFromData(plat::Value::Data(garbage.begin(), garbage.end()), &error));
    EXPECT_EQ(error, "not JSON");
    // An empty array is a valid, empty list; the error pointer is optional.
    EXPECT_TRUE(WFSwitcher::switchersFromData(archiveWithRoot("[]")));
}

TEST_F(WFSwitcherTest, ShortcutSettersAndBoundValuesAnnounceTheChangePlainSettersDoNot)
{
    // The plain setters change values without posting; the shortcut setters (even with a null
    // shortcut) and each accepted setValue post once, always with the switcher itself as the
    // object.
    auto switcher = WFSwitcher::create();
    switcher->setEnabled(false);
    switcher->setSpacesOption(WFSpacesOptionVisible);
    switcher->setNonactiveProcessesDisplay(WFItemDisplayHidden);
    switcher->setWindowlessProcessesDisplay(WFItemDisplayHidden);
    switcher->setHiddenWindowsDisplay(WFItemDisplayHidden);
    switcher->setMinimizedWindowsDisplay(WFItemDisplayHidden);
    EXPECT_TRUE(posted.empty());

    switcher->setNextShortcut(WFShortcut::shortcutWithKeyCode(Key::Tab, Flag::Command));
    switcher->setPreviousShortcut(nullptr);
    switcher->setValue(true, "enabled");
    switcher->setValue(plat::Value(WFItemDisplayInSeparateGroup), "hiddenWindowsDisplay");
    // A null Value removes the stored spacesOption, so the getter and valueForKey both fall back
    // to the default.
    switcher->setValue(plat::Value(), "spacesOption");
    ASSERT_EQ(posted.size(), 5u);
    for (const auto& object : posted)
        EXPECT_EQ(object, switcher);
    EXPECT_EQ(switcher->enabled(), true);
    EXPECT_EQ(switcher->hiddenWindowsDisplay(), WFItemDisplayInSeparateGroup);
    EXPECT_EQ(switcher->spacesOption(), WFSpacesOptionAll); // absent again
    EXPECT_EQ(switcher->valueForKey("spacesOption"), plat::Value(WFSpacesOptionAll));

    // Nothing stored, nothing announced.
    switcher->setValue(plat::Value(1), "enabled");
    // An integer for "enabled", a boolean for a display key or for a shortcut, and an unknown key
    // are all refused: nothing is stored and nothing is posted.
    switcher->setValue(true, "minimizedWindowsDisplay");
    switcher->setValue(true, "nextShortcut");
    switcher->setValue(true, "noSuchKey");
    EXPECT_EQ(posted.size(), 5u);
    EXPECT_EQ(switcher->enabled(), true);
    EXPECT_EQ(switcher->minimizedWindowsDisplay(), WFItemDisplayHidden);
    EXPECT_TRUE(switcher->valueForKey("noSuchKey").isNull());

    // Storing null removes "enabled" altogether, so the getter reads as empty and valueForKey
    // returns null.
    switcher->setValue(plat::Value(), "enabled");
    EXPECT_FALSE(switcher->enabled());
    EXPECT_TRUE(switcher->valueForKey("enabled").isNull());
}

TEST_F(WFSwitcherTest, FourDefaultDefinitions)
{
    // A fixed "us" keyboard makes the shortcut descriptions below come out as fixed key names.
    auto keyboard = wftest::FixedKeyboard::install(world.context(), "us");
    struct Expected {
        bool enabled;
        const char* next;
        const char* previous;
        const char* nonactive;
    };
    const Expected expected[] = {
        {true, "Command-Tab", "Command-Backtick (`)", WFItemDisplayNormal},
        {true, "Command-Backtick (`)", "Shift-Command-Backtick (`)", WFItemDisplayHidden},
        {false, "Option-Tab", "Option-Backtick (`)", WFItemDisplayNormal},
        {false, "Option-Backtick (`)", "Option-Shift-Backtick (`)", WFItemDisplayHidden},
    };
    // The four defaults come in a fixed order; only index 0 and 1 start enabled, and 1 and 3 hide
    // nonactive processes.
    const auto switchers = WFSwitcher::defaultSwitchers();
    ASSERT_EQ(switchers.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(switchers[i]->enabled(), expected[i].enabled) << i;
        EXPECT_EQ(switchers[i]->nextShortcut()->description(), expected[i].next) << i;
        EXPECT_EQ(switchers[i]->previousShortcut()->description(), expected[i].previous) << i;
        EXPECT_EQ(switchers[i]->nonactiveProcessesDisplay(), expected[i].nonactive) << i;
        EXPECT_EQ(switchers[i]->spacesOption(), WFSpacesOptionAll) << i;
    }
    // The previous shortcuts' modifier flags are also compared as raw numbers, beyond their
    // descriptions.
    EXPECT_EQ(switchers[1]->previousShortcut()->modifierFlags(), 0x120000u);
    EXPECT_EQ(switchers[3]->previousShortcut()->modifierFlags(), 0xA0000u);
    // Only the active-application definitions store a nonactive display.
    EXPECT_EQ(archivedKeys(switchers[0]).size(), 8u);
    EXPECT_EQ(archivedKeys(switchers[1]).size(), 9u);

    // Legacy settings feed the option-key definitions: optionTabActive enables only index 2, while
    // the optionTab spaces and minimized-window settings go to both 2 and 3, and index 0 keeps its
    // default.
    WFSwitcherLegacySettings older;
    older.optionTabActive = true;
    older.optionTab.spacesOption = WFSpacesOptionVisible;
    older.optionTab.minimizedWindowsDisplay = WFItemDisplayHidden;
    const auto fromOlder = WFSwitcher::defaultSwitchers(older);
    EXPECT_EQ(fromOlder[2]->enabled(), true);
    EXPECT_EQ(fromOlder[3]->enabled(), false);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(fromOlder[i]->spacesOption(), WFSpacesOptionVisible);
        EXPECT_EQ(fromOlder[i]->minimizedWindowsDisplay(), WFItemDisplayHidden);
    }
    EXPECT_EQ(fromOlder[0]->spacesOption(), WFSpacesOptionAll);
}

} // namespace

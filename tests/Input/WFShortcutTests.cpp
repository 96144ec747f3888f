/*
 * Checks WFShortcut, a key code paired with modifier flags: which flags it keeps from an event or
 * a constructor, how it names itself through the current keyboard layout, equality and hash, and
 * how it is written to and read from the keyed archive format. Every test but one runs in a world
 * with a fixed US layout installed, which the layout test switches to German; the remaining test
 * runs with no keyboard service at all. The archive tests build JSON records by hand to pin the
 * stored field names, the -1 written for no key, and the error texts for bad records.
 */
#include "Input/WFShortcut.h"
#include "FixedKeyboard.h"
#include "Platform/Foundation/UUID.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;
using plat::ev::EventFlags;

constexpr EventFlags kCommand = Flag::Command;
constexpr EventFlags kOption = Flag::Option;
constexpr EventFlags kShift = Flag::Shift;
constexpr EventFlags kControl = Flag::Control;
constexpr EventFlags kFunction = Flag::Function;

// Builds a bare key-down event with only type, key code and flags set, which is all that
// shortcutWithEvent reads in these tests.
plat::ev::Event keyDown(plat::ev::KeyCode key, EventFlags flags)
{
    plat::ev::Event event;
    event.type = plat::ev::EventType::KeyDown;
    event.keyCode = key;
    event.flags = flags;
    return event;
}

// An archive in the keyed archiver's format whose root is the given JSON.
plat::Value::Data archiveWithRoot(const std::string& root)
{
    // The root is spliced in as raw text with no escaping, so each case's record must already be a
    // valid JSON object for the archive to parse.
    const std::string text = R"({"$archiver": "KeyedArchiver", "$version": 1, "$top": {"root": )" + root + "}}";
    return plat::Value::Data(text.begin(), text.end());
}

class WFShortcutTest : public wftest::WorldTest {
protected:
    // Kept as a member so a test can switch layouts with use(); the US layout is what gives
    // letters and punctuation the names the expected descriptions use.
    std::shared_ptr<wftest::FixedKeyboard> keyboard = wftest::FixedKeyboard::install(world.context(), "us");
};

TEST_F(WFShortcutTest, KeepsOnlyFunctionCommandOptionControlAndShift)
{
    struct Case {
        plat::ev::KeyCode key;
        EventFlags eventFlags;
        EventFlags kept;
    };
    // Each case mixes the kept modifiers with bits that must be dropped: Caps Lock, device-side
    // bits, the keypad, Help and Posted.
    const Case cases[] = {
        {Key::Tab, kCommand | Flag::LeftCommandDevice | Flag::CapsLock, kCommand},
        {Key::A, kShift | Flag::NumericPad | Flag::Help | Flag::Posted | Flag::RightShiftDevice, kShift},
        // The platform sets Function on arrows: a recorded Command-Up keeps it.
        {Key::UpArrow, kCommand | kFunction | Flag::NumericPad, kCommand | kFunction},
        {Key::Space, kControl | kOption | kShift | kCommand | kFunction, 0x9E0000},
    };
    for (const auto& c : cases) {
        // Both ways of making a shortcut, from an event and from a key and raw flags, must filter
        // the flags the same way.
        EXPECT_EQ(WFShortcut::shortcutWithEvent(keyDown(c.key, c.eventFlags))->modifierFlags(), c.kept) << c.key;
        EXPECT_EQ(WFShortcut(c.key, c.eventFlags).modifierFlags(), c.kept) << c.key;
        EXPECT_EQ(WFShortcut::shortcutWithEvent(keyDown(c.key, c.eventFlags))->keyCode(), c.key);
    }
}

TEST_F(WFShortcutTest, DescribesModifiersInFixedOrderThenTheKey)
{
    struct Case {
        std::uint64_t key;
        EventFlags flags;
        const char* description;
    };
    // Modifiers always come in the order Fn, Control, Option, Shift, Command, each followed by a
    // hyphen, whatever order the flags were combined in.
    const Case cases[] = {
        {Key::Tab, kCommand, "Command-Tab"},
        {Key::Grave, kCommand | kShift, "Shift-Command-Backtick (`)"},
        {Key::K, kFunction | kControl | kOption | kShift | kCommand, "Fn-Control-Option-Shift-Command-K"},
        {Key::Space, kOption, "Option-Space"},
        {Key::Return, kControl, "Control-Return"},
        {Key::Delete, kCommand, "Command-Delete"},
        {Key::Escape, kOption, "Option-Esc"},
        {Key::ForwardDelete, kCommand, "Command-Forward Delete"},
        {Key::F5, 0, "F5"},
        {Key::F20, kShift, "Shift-F20"},
        {Key::Slash, kCommand, "Command-/"},
        {Key::Digit1, kCommand, "Command-1"},
        {Key::Command, kCommand, "Command-"},     // a modifier key has no name
        {WFShortcut::kNoKeyCode, kCommand, "Command-"},
        {70000, kCommand, "Command-"},            // no keyboard sends it; never a wrapped-around key
        {Key::Q, 0, "Q"},
    };
    for (const auto& c : cases) {
        WFShortcut shortcut(c.key, c.flags);
        EXPECT_EQ(shortcut.description(), c.description) << c.key;
        // The description is just the flags string followed by the key string, so a key with no
        // name leaves a trailing hyphen, as in "Command-".
        EXPECT_EQ(shortcut.description(), shortcut.modifierFlagsString() + shortcut.keyCodeString());
    }
}

TEST_F(WFShortcutTest, KeyNamesFollowTheCurrentLayout)
{
    struct Case {
        plat::ev::KeyCode key;
        const char* us;
        const char* de;
    };
    // The German layout swaps Y and Z and types umlauts where US types punctuation;
    // the keys with fixed names read the same in both.
    const Case cases[] = {
        {Key::Z, "Z", "Y"},          {Key::Y, "Y", "Z"},         {Key::Semicolon, ";", "Ö"},
        {Key::Quote, "'", "Ä"},      {Key::Grave, "Backtick (`)", "Backtick (`)"},
        {Key::Tab, "Tab", "Tab"},    {Key::F12, "F12", "F12"},
    };
    // The same shortcut object is reread after each layout switch, so key names are looked up when
    // asked for, not stored when the shortcut is made.
    for (const auto& c : cases) {
        WFShortcut shortcut(c.key, kCommand);
        keyboard->use("us");
        EXPECT_EQ(shortcut.keyCodeString(), c.us) << c.key;
        keyboard->use("de");
        EXPECT_EQ(shortcut.keyCodeString(), c.de) << c.key;
        // An explicitly passed layout overrides the current one: with German active, asking with
        // the US layout still gives the US names.
        EXPECT_EQ(shortcut.keyCodeString(plat::ev::KeyboardLayout::load("us", "mac").get()), c.us);
    }
}

TEST(WFShortcutWithoutKeyboardTest, LettersHaveNoNameButFixedKeysDo)
{
    wftest::SimulatedWorld world; // no keyboard service registered
    // With no keyboard service, letters get an empty name and only the modifier prefix is left,
    // while Tab keeps its fixed name.
    EXPECT_EQ(WFShortcut(Key::A, kCommand).description(), "Command-");
    EXPECT_EQ(WFShortcut(Key::Tab, kCommand).description(), "Command-Tab");
}

TEST_F(WFShortcutTest, EqualWhenKeyAndFlagsAreEqual)
{
    const WFShortcut commandTab(Key::Tab, kCommand);
    // Caps Lock is dropped when the shortcut is made, so it does not make two shortcuts unequal.
    EXPECT_EQ(commandTab, WFShortcut(Key::Tab, kCommand | Flag::CapsLock));
    EXPECT_NE(commandTab, WFShortcut(Key::Tab, kOption));
    EXPECT_NE(commandTab, WFShortcut(Key::Grave, kCommand));
    // The hash is the key code plus the kept flags, so Command-Tab hashes to Key::Tab + kCommand.
    EXPECT_EQ(commandTab.hash(), Key::Tab + kCommand);
    EXPECT_TRUE(commandTab.isEqual(WFShortcut(Key::Tab, kCommand)));
    // isEqual takes any object; one of another type, here a UUID, compares unequal rather than
    // failing.
    EXPECT_FALSE(commandTab.isEqual(plat::UUID()));
}

TEST_F(WFShortcutTest, ArchiveRoundTripKeepsFunctionAndWritesNoKeyAsMinusOne)
{
    auto arrow = WFShortcut::shortcutWithEvent(keyDown(Key::DownArrow, kCommand | kFunction));
    // A full round trip: archive the shortcut, then unarchive it and cast the result back to
    // WFShortcut.
    auto decoded = plat::KeyedUnarchiver::unarchivedObject(plat::KeyedArchiver::archivedData(arrow));
    ASSERT_TRUE(decoded);
    auto shortcut = decoded->as<WFShortcut>();
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(*shortcut, *arrow);
    EXPECT_EQ(shortcut->modifierFlags(), kCommand | kFunction);

    const auto data = plat::KeyedArchiver::archivedData(std::make_shared<WFShortcut>(WFShortcut::kNoKeyCode, kOption));
    const std::string text(data.begin(), data.end());
    // Pins the exact stored record: field names, the -1 written for no key, and the flags as a
    // plain integer.
    EXPECT_NE(text.find(R"({"$class":"WFShortcut","KeyCode":-1,"ModifierFlags":524288})"), std::string::npos) << text;
    auto none = plat::KeyedUnarchiver::unarchivedObject(data)->as<WFShortcut>();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->hasKeyCode());
    // A shortcut without a key has an empty key name rather than a placeholder.
    EXPECT_EQ(none->keyCodeString(), "");
}

TEST_F(WFShortcutTest, StoredValues)
{
    struct Case {
        const char* record;
        std::uint64_t keyCode; // kNoKeyCode for none
        EventFlags flags;
    };
    // Negative and out-of-range key codes, and a missing KeyCode field, all decode to kNoKeyCode;
    // a missing ModifierFlags field decodes to no flags.
    const Case cases[] = {
        {R"({"$class": "WFShortcut", "KeyCode": 48, "ModifierFlags": 1048576})", Key::Tab, kCommand},
        {R"({"$class": "WFShortcut", "KeyCode": -1, "ModifierFlags": 1048576})", WFShortcut::kNoKeyCode, kCommand},
        {R"({"$class": "WFShortcut", "KeyCode": -77, "ModifierFlags": 0})", WFShortcut::kNoKeyCode, 0},
        {R"({"$class": "WFShortcut", "KeyCode": 9223372036854775807, "ModifierFlags": 0})", WFShortcut::kNoKeyCode, 0},
        // Decoded flags are kept as stored, Caps Lock included.
        {R"({"$class": "WFShortcut", "KeyCode": 12, "ModifierFlags": 1114112})", Key::Q, kCommand | Flag::CapsLock},
        {R"({"$class": "WFShortcut", "ModifierFlags": 1048576})", WFShortcut::kNoKeyCode, kCommand},
        {R"({"$class": "WFShortcut", "KeyCode": 49})", Key::Space, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        // On failure the unarchiver fills error, which the assertion then prints next to the
        // record.
        auto decoded = plat::KeyedUnarchiver::unarchivedObject(archiveWithRoot(c.record), &error);
        ASSERT_TRUE(decoded) << c.record << ": " << error;
        auto shortcut = decoded->as<WFShortcut>();
        ASSERT_TRUE(shortcut) << c.record;
        EXPECT_EQ(shortcut->keyCode(), c.keyCode) << c.record;
        EXPECT_EQ(shortcut->modifierFlags(), c.flags) << c.record;
    }
}

TEST_F(WFShortcutTest, MalformedRecordsAreNotDecodableAndSayWhy)
{
    // Type checks are strict: a string holding digits, a fractional number and an array are all
    // refused, and so is an unknown class name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"$class": "WFShortcut", "KeyCode": "48", "ModifierFlags": 0})", "\"KeyCode\" does not hold an integer"},
        {R"({"$class": "WFShortcut", "KeyCode": 48, "ModifierFlags": 1.5})", "\"ModifierFlags\" does not hold an integer"},
        {R"({"$class": "WFShortcut", "KeyCode": 48, "ModifierFlags": [1]})", "\"ModifierFlags\" does not hold an integer"},
        {R"({"$class": "WFShortcutX", "KeyCode": 48})", "the class \"WFShortcutX\" is not decodable"},
    };
    for (const auto& [record, reason] : cases) {
        std::string error;
        // A bad record yields no object at all, never a partly filled shortcut, and the reason
        // comes back through the error text.
        EXPECT_FALSE(plat::KeyedUnarchiver::unarchivedObject(archiveWithRoot(record), &error)) << record;
        EXPECT_EQ(error, reason) << record;
    }
}

} // namespace

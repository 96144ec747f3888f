/*
 * Checks that KeyboardLayout turns a physical key code and a set of modifier bits into the text it
 * types on the us, de, fr and ru layouts, which layout() loads once and shares between tests. The
 * tests cover plain translation, a non-Latin layout that falls back to a Latin one while Command
 * is held, and dead keys whose pending accent lives in a state word the caller keeps between
 * calls. They also cover strokeFor, which finds the key that types a given text, and keyName's
 * labels. The table-driven loops print layout, key and modifiers on failure, so a bad row can be
 * found.
 */
#include "Platform/Events/Keyboard.h"
#include "Platform/Events/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace ev = plat::ev;
namespace Key = plat::ev::Key;
namespace Mod = plat::ev::KeyModifier;

namespace {

// The map is a function-local static, so each layout is loaded on first use only; at() throws for
// a name not listed, which fails the test.
std::shared_ptr<const ev::KeyboardLayout> layout(const std::string& name)
{
    static const std::map<std::string, std::shared_ptr<const ev::KeyboardLayout>> layouts{
        {"us", ev::KeyboardLayout::load("us", "mac")},
        {"de", ev::KeyboardLayout::load("de", "mac")},
        {"fr", ev::KeyboardLayout::load("fr", "mac")},
        {"ru", ev::KeyboardLayout::load("ru", "mac")},
    };
    return layouts.at(name);
}

// One expected translation: the layout's name, the key, the modifier bits held, and the text it
// should type.
struct Translation {
    const char* layout;
    ev::KeyCode key;
    unsigned modifiers;
    const char* text;
};

} // namespace

TEST(KeyboardLayout, KeysTypeWhatTheLayoutPrintsOnThem)
{
    // Control turns a letter into its control character, Command leaves the character alone, and
    // arrow and function keys still yield a character.
    const Translation cases[] = {
        {"us", Key::A, 0, "a"},
        {"us", Key::A, Mod::Shift, "A"},
        {"us", Key::A, Mod::CapsLock, "A"},
        {"us", Key::A, Mod::Command, "a"}, // Command does not change the character
        {"us", Key::A, Mod::Control, "\x01"},
        {"us", Key::Digit2, Mod::Shift, "@"},
        {"us", Key::Grave, 0, "`"},
        {"us", Key::Keypad5, 0, "5"},
        {"us", Key::Z, 0, "z"},
        {"de", Key::Z, 0, "y"}, // QWERTZ
        {"de", Key::Y, 0, "z"},
        {"de", Key::Semicolon, 0, "ö"},
        {"de", Key::L, Mod::Option, "@"},
        {"de", Key::Digit7, Mod::Shift, "/"},
        {"fr", Key::A, 0, "q"}, // AZERTY
        {"fr", Key::Q, 0, "a"},
        {"fr", Key::Digit1, 0, "&"},
        {"fr", Key::Digit1, Mod::Shift, "1"}, // digits need Shift
        {"fr", Key::Digit2, 0, "é"},
        {"ru", Key::A, 0, "ф"},
        {"us", Key::Return, Mod::Shift, "\r"},
        {"fr", Key::Delete, 0, "\x7f"},
        {"de", Key::UpArrow, 0, "\uF700"},
        {"us", Key::F5, 0, "\uF708"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout(c.layout)->translate(c.key, c.modifiers).value_or("<none>"), c.text)
            << c.layout << " key " << c.key << " modifiers " << c.modifiers;
    // A modifier key alone, a key code the layout lacks (200) and an unknown layout name all give
    // no result.
    EXPECT_FALSE(layout("us")->translate(Key::Command, 0));
    EXPECT_FALSE(layout("us")->translate(200, 0));
    EXPECT_FALSE(ev::KeyboardLayout::load("no-such-layout"));
}

TEST(KeyboardLayout, ALayoutOfAnotherScriptTypesItsLatinLayoutWhileCommandIsHeld)
{
    // The third argument is the Latin layout used while Command is held; without Command the
    // Russian letters are typed.
    const auto russian = ev::KeyboardLayout::load("ru", "mac", layout("us"));
    ASSERT_TRUE(russian);
    const std::pair<unsigned, const char*> w[] = {
        {0, "ц"}, {Mod::Shift, "Ц"}, {Mod::Command, "w"}, {Mod::Command | Mod::Shift, "W"},
    };
    for (auto [modifiers, text] : w)
        EXPECT_EQ(russian->translate(Key::W, modifiers).value_or("<none>"), text) << "modifiers " << modifiers;
    EXPECT_EQ(russian->translate(Key::Comma, Mod::Command), ",");
    // strokeFor answers with the key that types the text without Command, so ц maps to W.
    EXPECT_EQ(russian->strokeFor("ц")->key, Key::W) << "typing never holds Command";
    // A Latin layout keeps its own letters with Command: Command-Z on German is the key labelled Z.
    EXPECT_EQ(layout("de")->translate(Key::Y, Mod::Command), "z");
}

TEST(KeyboardLayout, DeadKeysWaitForTheNextKeyOrTypeTheirAccentWhenOff)
{
    // One dead-key case: the accent key and its modifiers, the following key, what they compose
    // to, and what the accent key types alone.
    struct DeadKeyCase {
        const char* layout;
        ev::KeyCode dead;
        unsigned deadModifiers;
        ev::KeyCode next;
        unsigned nextModifiers;
        const char* composed;
        const char* alone; // with dead keys off
    };
    // When accent and letter do not combine, the accent is typed followed by the letter; Space
    // types the accent by itself.
    const DeadKeyCase cases[] = {
        {"us", Key::E, Mod::Option, Key::E, 0, "é", "\u00B4"},
        {"us", Key::N, Mod::Option, Key::N, Mod::Shift, "Ñ", "~"},
        {"de", Key::Equal, 0, Key::E, 0, "é", "\u00B4"},          // the ´ key beside ß
        {"de", Key::Grave, 0, Key::O, 0, "ô", "^"},
        {"fr", Key::LeftBracket, 0, Key::E, 0, "ê", "^"},         // ^ beside P
        {"fr", Key::LeftBracket, Mod::Shift, Key::U, 0, "ü", "\u00A8"},
        {"fr", Key::LeftBracket, 0, Key::Space, 0, "^", "^"},     // Space types the accent
        {"fr", Key::LeftBracket, 0, Key::A, 0, "^q", "^"},        // no q with a circumflex: accent, then the letter
    };
    for (const auto& c : cases) {
        const auto& keys = *layout(c.layout);
        // Carries the pending accent between calls: zero means none, the dead key's down makes it
        // nonzero, and the next key-down uses it up back to zero.
        std::uint32_t state = 0;
        EXPECT_EQ(keys.translate(c.dead, ev::KeyAction::Down, c.deadModifiers, ev::DeadKeys::On, state), "");
        EXPECT_NE(state, 0u);
        // A key-up between leaves the pending accent alone.
        keys.translate(c.dead, ev::KeyAction::Up, c.deadModifiers, ev::DeadKeys::On, state);
        EXPECT_EQ(keys.translate(c.next, ev::KeyAction::Down, c.nextModifiers, ev::DeadKeys::On, state), c.composed)
            << c.layout << " " << c.dead << " then " << c.next;
        EXPECT_EQ(state, 0u);
        // The two-argument translate works as with dead keys off, so the accent key types its
        // accent at once.
        EXPECT_EQ(keys.translate(c.dead, c.deadModifiers), c.alone);
    }
}

TEST(KeyboardLayout, StrokesTypeTextBackOnTheSameLayout)
{
    // The stroke found must be the one the translation table types: Option-L for @ on de, Shift-Q
    // for A on fr.
    auto stroke = layout("de")->strokeFor("@");
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->key, Key::L);
    EXPECT_EQ(stroke->modifierKeyState, Mod::Option);
    stroke = layout("fr")->strokeFor("A");
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->key, Key::Q);
    EXPECT_EQ(stroke->modifierKeyState, Mod::Shift);
    EXPECT_FALSE(layout("us")->strokeFor("ф"));
}

TEST(KeyboardLayout, KeyNamesUseTheLayoutUpperCasedOrTheKeysOwnName)
{
    // Keys without a printed label, such as Return, Space or Command, are named with an empty
    // string; function and arrow keys use their own names.
    const std::pair<ev::KeyCode, const char*> us[] = {
        {Key::Q, "Q"}, {Key::Grave, "`"}, {Key::F5, "F5"}, {Key::F20, "F20"}, {Key::UpArrow, "↑"},
        {Key::PageDown, "⇟"}, {Key::Return, ""}, {Key::Tab, ""}, {Key::Space, ""}, {Key::Escape, ""},
        {Key::Delete, ""}, {Key::Command, ""}, {Key::Keypad7, "7"},
    };
    for (auto [key, name] : us)
        EXPECT_EQ(ev::keyName(key, layout("us").get()), name) << key;
    EXPECT_EQ(ev::keyName(Key::Y, layout("de").get()), "Z");
    EXPECT_EQ(ev::keyName(Key::Semicolon, layout("de").get()), "Ö");
    EXPECT_EQ(ev::keyName(Key::Digit2, layout("fr").get()), "É");
    // With no layout, even a letter key has no name.
    EXPECT_EQ(ev::keyName(Key::Q, nullptr), "");
}

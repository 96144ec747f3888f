/*
 * Compiles an xkb keymap for a layout and variant and turns it into a table of what each virtual
 * key types under each combination of five modifiers. The table is built lazily, once, on the
 * first translate or strokeFor call, and both answer from it. translate runs dead-key composition
 * through a state the caller holds, while strokeFor searches backwards from text to a key and
 * modifiers. When a Command layout is given, every translation with Command held goes to it
 * instead.
 */
#include "Platform/Events/KeyboardLayout.h"

#include "Platform/Foundation/Text.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace plat::ev {

namespace {

// The table holds one entry per key and state, so a KeyCode and a masked state index it as key *
// 32 + state.
constexpr unsigned kModifierStates = 32; // every combination of the five KeyModifier bits

// Where each virtual key code sits on the keyboard, by xkb key name; empty where
// no layout puts a character (modifiers, function keys and keys typing fixed text).
constexpr std::array<const char*, Key::Count> kPositions = [] {
    // Keys not placed below keep an empty name, which build() reads as having no position in the
    // layout.
    std::array<const char*, Key::Count> names{};
    for (auto& name : names)
        name = "";
    const std::pair<KeyCode, const char*> placed[] = {
        {Key::A, "AC01"}, {Key::S, "AC02"}, {Key::D, "AC03"}, {Key::F, "AC04"}, {Key::H, "AC06"},
        {Key::G, "AC05"}, {Key::Z, "AB01"}, {Key::X, "AB02"}, {Key::C, "AB03"}, {Key::V, "AB04"},
        {Key::ISOSection, "LSGT"}, {Key::B, "AB05"}, {Key::Q, "AD01"}, {Key::W, "AD02"}, {Key::E, "AD03"},
        {Key::R, "AD04"}, {Key::Y, "AD06"}, {Key::T, "AD05"}, {Key::Digit1, "AE01"}, {Key::Digit2, "AE02"},
        {Key::Digit3, "AE03"}, {Key::Digit4, "AE04"}, {Key::Digit6, "AE06"}, {Key::Digit5, "AE05"},
        {Key::Equal, "AE12"}, {Key::Digit9, "AE09"}, {Key::Digit7, "AE07"}, {Key::Minus, "AE11"},
        {Key::Digit8, "AE08"}, {Key::Digit0, "AE10"}, {Key::RightBracket, "AD12"}, {Key::O, "AD09"},
        {Key::U, "AD07"}, {Key::LeftBracket, "AD11"}, {Key::I, "AD08"}, {Key::P, "AD10"}, {Key::L, "AC09"},
        {Key::J, "AC07"}, {Key::Quote, "AC11"}, {Key::K, "AC08"}, {Key::Semicolon, "AC10"},
        {Key::Backslash, "BKSL"}, {Key::Comma, "AB08"}, {Key::Slash, "AB10"}, {Key::N, "AB06"},
        {Key::M, "AB07"}, {Key::Period, "AB09"}, {Key::Space, "SPCE"}, {Key::Grave, "TLDE"},
        {Key::KeypadDecimal, "KPDL"}, {Key::KeypadMultiply, "KPMU"}, {Key::KeypadPlus, "KPAD"},
        {Key::KeypadDivide, "KPDV"}, {Key::KeypadMinus, "KPSU"}, {Key::KeypadEquals, "KPEQ"},
        {Key::Keypad0, "KP0"}, {Key::Keypad1, "KP1"}, {Key::Keypad2, "KP2"}, {Key::Keypad3, "KP3"},
        {Key::Keypad4, "KP4"}, {Key::Keypad5, "KP5"}, {Key::Keypad6, "KP6"}, {Key::Keypad7, "KP7"},
        {Key::Keypad8, "KP8"}, {Key::Keypad9, "KP9"},
    };
    // Entries are placed by key code, so the array index is the KeyCode itself.
    for (auto [key, name] : placed)
        names[key] = name;
    return names;
}();

// A dead key's accent: the combining mark it puts on the next character and the
// spacing character it types alone.
struct Accent {
    // The xkb keysym name that build() matches a dead key against.
    const char* keysym;
    // Also the value stored in the caller's dead-key state while the accent waits.
    char32_t combining;
    const char* spacing;
};
// Only these accents are recognised; any other dead keysym gives a key with no text and no accent.
constexpr Accent kAccents[] = {
    {"dead_grave", 0x0300, "`"},      {"dead_acute", 0x0301, "\u00B4"},      {"dead_circumflex", 0x0302, "^"},
    {"dead_tilde", 0x0303, "~"},      {"dead_macron", 0x0304, "\u00AF"},     {"dead_breve", 0x0306, "\u02D8"},
    {"dead_abovedot", 0x0307, "\u02D9"}, {"dead_diaeresis", 0x0308, "\u00A8"}, {"dead_abovering", 0x030A, "\u02DA"},
    {"dead_doubleacute", 0x030B, "\u02DD"}, {"dead_caron", 0x030C, "\u02C7"}, {"dead_cedilla", 0x0327, "\u00B8"},
    {"dead_ogonek", 0x0328, "\u02DB"},
};

const Accent* accentForMark(char32_t combining)
{
    // Reverse lookup from a stored dead-key state. A value not in kAccents gives nullptr and acts
    // as no pending accent.
    for (const auto& accent : kAccents)
        if (accent.combining == combining)
            return &accent;
    return nullptr;
}

// The accented character, or the spacing accent followed by the text when the
// two do not make one character.
std::string compose(const Accent& accent, const std::string& text)
{
    // A dead key followed by nothing or by Space types the accent alone.
    if (text.empty() || text == " ")
        return accent.spacing;
    // Appends the combining mark and composes. When composition absorbs the mark into a
    // precomposed character, the mark no longer appears in the result.
    std::string composed = plat::text::composed(text + plat::text::fromCodePoint(accent.combining));
    if (composed.find(plat::text::fromCodePoint(accent.combining)) == std::string::npos)
        return composed;
    // For example, acute followed by "q" gives "´q".
    return accent.spacing + text;
}

} // namespace

unsigned keyModifiersFromFlags(EventFlags flags)
{
    // Only five flags become modifier bits; Function, Help, Numeric pad and the device bits are
    // dropped. Shift with Command (0x120000) gives Shift | Command.
    unsigned state = 0;
    if (flags & Flag::Command)
        state |= KeyModifier::Command;
    if (flags & Flag::Shift)
        state |= KeyModifier::Shift;
    if (flags & Flag::CapsLock)
        state |= KeyModifier::CapsLock;
    if (flags & Flag::Option)
        state |= KeyModifier::Option;
    if (flags & Flag::Control)
        state |= KeyModifier::Control;
    return state;
}

// Owns the compiled keymap and its lazily filled lookup table; the destructor releases both xkb
// objects.
struct KeyboardLayout::Table {
    struct Entry {
        // Set for keys with fixed text or with a position the keymap knows; a placed key may still
        // have empty text.
        bool placed = false;
        std::string text;
        const Accent* dead = nullptr; // the key is a dead key with this accent
    };

    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    // Guards build() so the table is filled exactly once, even with concurrent const callers.
    std::once_flag built;
    std::vector<Entry> entries; // key * kModifierStates + state

    ~Table()
    {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }

    const Entry& entry(KeyCode key, unsigned state) const
    {
        // Masking with 31 ignores state bits above the five modifiers, so the index stays inside
        // the key's 32 entries.
        return entries[key * kModifierStates + (state & (kModifierStates - 1))];
    }

    void build()
    {
        // Every key and state starts unplaced, so gaps in the keymap make translate return
        // nullopt.
        entries.assign(Key::Count * kModifierStates, Entry{});
        auto index = [&](const char* name) { return xkb_keymap_mod_get_index(keymap, name); };
        // A modifier the keymap lacks gets XKB_MOD_INVALID and contributes no bit below, so
        // holding it changes nothing.
        const xkb_mod_index_t shift = index(XKB_MOD_NAME_SHIFT);
        const xkb_mod_index_t lock = index(XKB_MOD_NAME_CAPS);
        const xkb_mod_index_t control = index(XKB_MOD_NAME_CTRL);
        const xkb_mod_index_t numLock = index(XKB_MOD_NAME_NUM);
        // Option maps to the third-level shift, with Mod5 as the fallback name.
        xkb_mod_index_t levelThree = index("LevelThree");
        if (levelThree == XKB_MOD_INVALID)
            levelThree = index("Mod5");
        auto bit = [](xkb_mod_index_t mod) { return mod == XKB_MOD_INVALID ? 0u : 1u << mod; };

        // One xkb state is reused for all 32 combinations; each combination is set outright by
        // update_mask before its keys are read.
        xkb_state* state = xkb_state_new(keymap);
        for (unsigned modifiers = 0; modifiers < kModifierStates; ++modifiers) {
            // Command does not change what the layout's own keys type; the keypad always types digits.
            xkb_mod_mask_t mask = bit(numLock);
            if (modifiers & KeyModifier::Shift)
                mask |= bit(shift);
            if (modifiers & KeyModifier::CapsLock)
                mask |= bit(lock);
            if (modifiers & KeyModifier::Option)
                mask |= bit(levelThree);
            if (modifiers & KeyModifier::Control)
                mask |= bit(control);
            // The mask goes in as depressed modifiers with group 0; latched and locked modifiers
            // stay empty.
            xkb_state_update_mask(state, mask, 0, 0, 0, 0, 0);
            for (KeyCode key = 0; key < Key::Count; ++key) {
                Entry& entry = entries[key * kModifierStates + modifiers];
                // Fixed characters win over the layout in every state, so Return types "\r" even
                // with Shift or Option.
                if (std::string fixed = fixedCharacters(key); !fixed.empty()) {
                    entry.placed = true;
                    entry.text = std::move(fixed);
                    continue;
                }
                // Keys with no xkb position stay unplaced.
                if (!*kPositions[key])
                    continue;
                // A position the compiled keymap lacks also leaves the key unplaced.
                xkb_keycode_t code = xkb_keymap_key_by_name(keymap, kPositions[key]);
                if (code == XKB_KEYCODE_INVALID)
                    continue;
                entry.placed = true;
                char name[64];
                xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
                // Dead keys are recognised by keysym name; a matched accent is recorded and no
                // text is stored.
                if (sym != XKB_KEY_NoSymbol && xkb_keysym_get_name(sym, name, sizeof name) > 0 &&
                    std::strncmp(name, "dead_", 5) == 0) {
                    // An unknown dead keysym leaves dead null and text empty, so such a key types
                    // nothing.
                    for (const auto& accent : kAccents)
                        if (std::strcmp(accent.keysym, name) == 0)
                            entry.dead = &accent;
                    continue;
                }
                char text[64];
                // Empty UTF-8 output, from a keysym with no character, leaves the text empty while
                // the key stays placed.
                int length = xkb_state_key_get_utf8(state, code, text, sizeof text);
                if (length > 0)
                    entry.text.assign(text, static_cast<std::size_t>(length));
            }
        }
        xkb_state_unref(state);
    }
};

KeyboardLayout::KeyboardLayout(std::string layout, std::string variant, std::unique_ptr<Table> table,
                               std::shared_ptr<const KeyboardLayout> commandLayout)
    : layout_(std::move(layout)), variant_(std::move(variant)), table_(std::move(table)),
      commandLayout_(std::move(commandLayout))
{
}
KeyboardLayout::~KeyboardLayout() = default;

std::shared_ptr<const KeyboardLayout> KeyboardLayout::load(const std::string& layout, const std::string& variant,
                                                          std::shared_ptr<const KeyboardLayout> commandLayout)
{
    // The table is filled later, on first use, not here.
    auto table = std::make_unique<Table>();
    // The installed xkb-data only: no user or environment overrides.
    table->context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!table->context)
        return nullptr;
    xkb_context_set_log_level(table->context, XKB_LOG_LEVEL_CRITICAL);
    // Uses the evdev rules and the pc105 model with the given layout and variant and no options.
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
    table->keymap = xkb_keymap_new_from_names(table->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // An unknown layout or variant fails to compile and gives nullptr; the table's destructor
    // releases the context.
    if (!table->keymap)
        return nullptr;
    return std::shared_ptr<const KeyboardLayout>(
        new KeyboardLayout(layout, variant, std::move(table), std::move(commandLayout)));
}

const KeyboardLayout::Table& KeyboardLayout::table() const
{
    // The first caller builds the table; later callers, concurrent ones included, wait for it and
    // then read the finished table.
    std::call_once(table_->built, [this] { table_->build(); });
    return *table_;
}

std::optional<std::string> KeyboardLayout::translate(KeyCode key, KeyAction action, unsigned modifierKeyState,
                                                     DeadKeys deadKeys, std::uint32_t& deadKeyState) const
{
    // The whole call, dead-key state included, goes to the Command layout.
    if (commandLayout_ && (modifierKeyState & KeyModifier::Command))
        return commandLayout_->translate(key, action, modifierKeyState, deadKeys, deadKeyState);
    // Codes from 128 up are outside the table.
    if (key >= Key::Count)
        return std::nullopt;
    const Table::Entry& entry = table().entry(key, modifierKeyState);
    if (!entry.placed)
        return std::nullopt;
    // The state holds the pending accent's combining mark, or 0 for none.
    const Accent* pending = deadKeyState ? accentForMark(deadKeyState) : nullptr;
    // Key-up reports what the key types without touching the dead-key state.
    if (action == KeyAction::Up)
        return entry.dead ? std::string(entry.dead->spacing) : entry.text;
    // With dead keys off and nothing pending, a dead key types its spacing accent and the state is
    // left unchanged.
    if (entry.dead && deadKeys == DeadKeys::Off && !pending)
        return std::string(entry.dead->spacing);
    // From here on, a key-down consumes any pending accent.
    deadKeyState = 0;
    if (entry.dead) {
        // The first dead key types nothing yet: acute stores 0x0301 and returns an empty string.
        if (!pending) {
            deadKeyState = static_cast<std::uint32_t>(entry.dead->combining);
            return std::string();
        }
        // The same accent twice types it once; another accent types the first and waits.
        if (pending == entry.dead)
            return std::string(pending->spacing);
        // A different accent types the pending one's spacing form and then waits in its place.
        deadKeyState = static_cast<std::uint32_t>(entry.dead->combining);
        return std::string(pending->spacing);
    }
    // After acute, a key typing "e" returns what compose() makes of the pair.
    return pending ? compose(*pending, entry.text) : entry.text;
}

std::optional<std::string> KeyboardLayout::translate(KeyCode key, unsigned modifierKeyState) const
{
    // A throwaway state with dead keys off, so dead keys type their spacing accent and nothing
    // composes.
    std::uint32_t none = 0;
    return translate(key, KeyAction::Down, modifierKeyState, DeadKeys::Off, none);
}

std::optional<KeyboardLayout::Stroke> KeyboardLayout::strokeFor(const std::string& text) const
{
    // Empty text never matches.
    if (text.empty())
        return std::nullopt;
    const Table& entries = table();
    // Tries plain, Shift, Option, then Option with Shift, each over key codes in ascending order,
    // and the first hit wins. If Digit1 (18) and Keypad1 (83) both type "1", Digit1 is returned.
    for (unsigned modifiers : {0u, KeyModifier::Shift, KeyModifier::Option, KeyModifier::Option | KeyModifier::Shift})
        for (KeyCode key = 0; key < Key::Count; ++key) {
            const Table::Entry& entry = entries.entry(key, modifiers);
            // Dead keys are skipped, so text reachable only through a dead key gives nullopt.
            if (entry.placed && !entry.dead && entry.text == text)
                return Stroke{key, modifiers};
        }
    return std::nullopt;
}

} // namespace plat::ev

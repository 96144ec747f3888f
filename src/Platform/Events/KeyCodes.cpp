/*
 * Classifies virtual key codes: modifier keys, function-key numbers, keys whose events carry the
 * Function flag, and the fixed text some keys type whatever the layout. Both setsFunctionFlag and
 * fixedCharacters build on functionKeyNumber's table.
 */
#include "Platform/Events/KeyCodes.h"

#include "Platform/Foundation/Text.h"

#include <array>

namespace plat::ev {

namespace {

// Listed in F-number order because the codes are not in that order: F1 is 122, F2 is 120.
constexpr std::array<KeyCode, 20> kFunctionKeys{Key::F1,  Key::F2,  Key::F3,  Key::F4,  Key::F5,  Key::F6,  Key::F7,
                                                Key::F8,  Key::F9,  Key::F10, Key::F11, Key::F12, Key::F13, Key::F14,
                                                Key::F15, Key::F16, Key::F17, Key::F18, Key::F19, Key::F20};

} // namespace

bool isModifierKey(KeyCode key)
{
    // Codes 54 to 63 run from Right Command to Function, with Caps Lock (57) included.
    return key >= Key::RightCommand && key <= Key::Function;
}

int functionKeyNumber(KeyCode key)
{
    // A linear search in which the index plus one is the number, so F5 (code 96, index 4) gives 5.
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i)
        if (kFunctionKeys[i] == key)
            return static_cast<int>(i) + 1;
    return 0;
}

bool setsFunctionFlag(KeyCode key)
{
    switch (key) {
    case Key::LeftArrow:
    case Key::RightArrow:
    case Key::DownArrow:
    case Key::UpArrow:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End:
    case Key::Help:
    case Key::ForwardDelete:
        return true;
    default:
        // Function keys F1 to F20 carry the flag too.
        return functionKeyNumber(key) != 0;
    }
}

std::string fixedCharacters(KeyCode key)
{
    // Function keys map to consecutive code points starting at U+F704, so F3 gives U+F706.
    if (int number = functionKeyNumber(key))
        return plat::text::fromCodePoint(0xF704 + static_cast<char32_t>(number) - 1);
    switch (key) {
    case Key::Return:
        return "\r";
    case Key::Tab:
        return "\t";
    case Key::Escape:
        return "\x1b";
    case Key::Delete:
        return "\x7f";
    case Key::KeypadEnter:
        return "\x03";
    case Key::UpArrow:
        return plat::text::fromCodePoint(0xF700);
    case Key::DownArrow:
        return plat::text::fromCodePoint(0xF701);
    case Key::LeftArrow:
        return plat::text::fromCodePoint(0xF702);
    case Key::RightArrow:
        return plat::text::fromCodePoint(0xF703);
    case Key::ForwardDelete:
        return plat::text::fromCodePoint(0xF728);
    case Key::Home:
        return plat::text::fromCodePoint(0xF729);
    case Key::End:
        return plat::text::fromCodePoint(0xF72B);
    case Key::PageUp:
        return plat::text::fromCodePoint(0xF72C);
    case Key::PageDown:
        return plat::text::fromCodePoint(0xF72D);
    case Key::KeypadClear:
        return plat::text::fromCodePoint(0xF739);
    case Key::Help:
        return plat::text::fromCodePoint(0xF746);
    // Keys that type the layout's own text, and modifier keys, give an empty string.
    default:
        return {};
    }
}

} // namespace plat::ev

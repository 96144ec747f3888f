#pragma once

#include <cstdint>
#include <string>

// Virtual key codes: positions on an ANSI keyboard, whatever the layout prints on
// them. Shortcut values store these numbers, so they never change.
namespace plat::ev {

using KeyCode = std::uint16_t;

namespace Key {
inline constexpr KeyCode A = 0, S = 1, D = 2, F = 3, H = 4, G = 5, Z = 6, X = 7, C = 8, V = 9;
inline constexpr KeyCode ISOSection = 10; // the extra key beside left Shift on ISO keyboards
inline constexpr KeyCode B = 11, Q = 12, W = 13, E = 14, R = 15, Y = 16, T = 17;
inline constexpr KeyCode Digit1 = 18, Digit2 = 19, Digit3 = 20, Digit4 = 21, Digit6 = 22, Digit5 = 23;
inline constexpr KeyCode Equal = 24, Digit9 = 25, Digit7 = 26, Minus = 27, Digit8 = 28, Digit0 = 29;
inline constexpr KeyCode RightBracket = 30, O = 31, U = 32, LeftBracket = 33, I = 34, P = 35;
inline constexpr KeyCode Return = 36, L = 37, J = 38, Quote = 39, K = 40, Semicolon = 41, Backslash = 42;
inline constexpr KeyCode Comma = 43, Slash = 44, N = 45, M = 46, Period = 47;
inline constexpr KeyCode Tab = 48, Space = 49, Grave = 50, Delete = 51, Escape = 53;
inline constexpr KeyCode RightCommand = 54, Command = 55, Shift = 56, CapsLock = 57, Option = 58, Control = 59;
inline constexpr KeyCode RightShift = 60, RightOption = 61, RightControl = 62, Function = 63;
inline constexpr KeyCode F17 = 64, KeypadDecimal = 65, KeypadMultiply = 67, KeypadPlus = 69, KeypadClear = 71;
inline constexpr KeyCode KeypadDivide = 75, KeypadEnter = 76, KeypadMinus = 78, F18 = 79, F19 = 80;
inline constexpr KeyCode KeypadEquals = 81, Keypad0 = 82, Keypad1 = 83, Keypad2 = 84, Keypad3 = 85;
inline constexpr KeyCode Keypad4 = 86, Keypad5 = 87, Keypad6 = 88, Keypad7 = 89, F20 = 90, Keypad8 = 91, Keypad9 = 92;
inline constexpr KeyCode F5 = 96, F6 = 97, F7 = 98, F3 = 99, F8 = 100, F9 = 101, F11 = 103, F13 = 105;
inline constexpr KeyCode F16 = 106, F14 = 107, F10 = 109, F12 = 111, F15 = 113, Help = 114, Home = 115;
inline constexpr KeyCode PageUp = 116, ForwardDelete = 117, F4 = 118, End = 119, F2 = 120, PageDown = 121;
inline constexpr KeyCode F1 = 122, LeftArrow = 123, RightArrow = 124, DownArrow = 125, UpArrow = 126;
inline constexpr KeyCode Count = 128; // every key code is below this
} // namespace Key

// Command, Shift, Caps Lock, Option, Control and Function keys: they change the
// flags and send flags-changed events instead of key events.
bool isModifierKey(KeyCode key);
// 1 to 20 for the function keys F1 to F20, else 0.
int functionKeyNumber(KeyCode key);
// Keys whose events carry the Function flag: the arrows, the page keys, Home, End,
// Help, Forward Delete and the function keys, as the platform sets it.
bool setsFunctionFlag(KeyCode key);
// The text a key types whatever the layout: the platform's private-use characters
// for arrows, function and page keys (U+F700 …), the control characters of Return,
// Tab, Escape, Delete and Enter, a space. Empty for the layout's own keys.
std::string fixedCharacters(KeyCode key);

} // namespace plat::ev

#pragma once

#include "Platform/UI/Responder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace plat::ui {

// Maps key strokes to the editing commands of text views ("moveLeft:",
// "deleteBackward:", ...), like the platform's standard key bindings.
class KeyBindings {
public:
    // The standard bindings: arrows, Delete, Return, Tab, Escape, Home and End,
    // Command and Option variants, and the Control-letter (Emacs) commands.
    static const KeyBindings& standard();

    void bindKey(int keyCode, std::uint32_t modifierFlags, std::string command);
    void bindCharacter(char character, std::uint32_t modifierFlags, std::string command);

    // The command of the key event, when one is bound to it.
    std::optional<std::string> commandFor(const Event& event) const;

private:
    static constexpr std::uint32_t kModifierMask = ModifierShift | ModifierControl | ModifierOption | ModifierCommand;
    std::map<std::tuple<int, std::uint32_t>, std::string> byKey_;
    std::map<std::tuple<char, std::uint32_t>, std::string> byCharacter_;
};

} // namespace plat::ui

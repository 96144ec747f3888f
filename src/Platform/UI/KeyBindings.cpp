/*
 * Looks up the editing command for a key event in two tables: one keyed by key code and modifiers,
 * the other by a lowercased character and modifiers. Both binding and lookup drop modifier bits
 * other than Shift, Control, Option and Command. The standard set is built once and shared.
 */
#include "Platform/UI/KeyBindings.h"

#include <cctype>

namespace plat::ui {

const KeyBindings& KeyBindings::standard()
{
    // Built by the lambda on the first call; C++ initialises a function-local static once even
    // across threads, and the reference stays valid for the program's life.
    static const KeyBindings bindings = [] {
        KeyBindings b;
        b.bindKey(KeyCode::LeftArrow, 0, "moveLeft:");
        b.bindKey(KeyCode::RightArrow, 0, "moveRight:");
        b.bindKey(KeyCode::UpArrow, 0, "moveUp:");
        b.bindKey(KeyCode::DownArrow, 0, "moveDown:");
        b.bindKey(KeyCode::LeftArrow, ModifierCommand, "moveToLeftEndOfLine:");
        b.bindKey(KeyCode::RightArrow, ModifierCommand, "moveToRightEndOfLine:");
        b.bindKey(KeyCode::UpArrow, ModifierCommand, "moveToBeginningOfDocument:");
        b.bindKey(KeyCode::DownArrow, ModifierCommand, "moveToEndOfDocument:");
        b.bindKey(KeyCode::LeftArrow, ModifierOption, "moveWordLeft:");
        b.bindKey(KeyCode::RightArrow, ModifierOption, "moveWordRight:");
        b.bindKey(KeyCode::Delete, 0, "deleteBackward:");
        // Shift-Delete gives the same command as plain Delete, as Control-H does below.
        b.bindKey(KeyCode::Delete, ModifierShift, "deleteBackward:");
        b.bindKey(KeyCode::Delete, ModifierOption, "deleteWordBackward:");
        b.bindKey(KeyCode::Delete, ModifierCommand, "deleteToBeginningOfLine:");
        b.bindKey(KeyCode::Delete, ModifierControl, "deleteBackwardByDecomposingPreviousCharacter:");
        b.bindKey(KeyCode::ForwardDelete, 0, "deleteForward:");
        b.bindKey(KeyCode::Return, 0, "insertNewline:");
        b.bindKey(KeyCode::Tab, 0, "insertTab:");
        b.bindKey(KeyCode::Tab, ModifierShift, "insertBacktab:");
        b.bindKey(KeyCode::Escape, 0, "cancelOperation:");
        b.bindKey(KeyCode::Home, 0, "scrollToBeginningOfDocument:");
        b.bindKey(KeyCode::End, 0, "scrollToEndOfDocument:");
        b.bindKey(KeyCode::PageUp, 0, "scrollPageUp:");
        b.bindKey(KeyCode::PageDown, 0, "scrollPageDown:");
        // Control-letter commands are bound by character, not key code, so they follow the letter
        // the event carries rather than the physical key.
        b.bindCharacter('a', ModifierControl, "moveToBeginningOfParagraph:");
        b.bindCharacter('e', ModifierControl, "moveToEndOfParagraph:");
        b.bindCharacter('b', ModifierControl, "moveBackward:");
        b.bindCharacter('f', ModifierControl, "moveForward:");
        b.bindCharacter('h', ModifierControl, "deleteBackward:");
        b.bindCharacter('d', ModifierControl, "deleteForward:");
        b.bindCharacter('k', ModifierControl, "deleteToEndOfParagraph:");
        b.bindCharacter('p', ModifierControl, "moveUp:");
        b.bindCharacter('n', ModifierControl, "moveDown:");
        b.bindCharacter('a', ModifierCommand, "selectAll:");
        return b;
    }();
    return bindings;
}

void KeyBindings::bindKey(int keyCode, std::uint32_t modifierFlags, std::string command)
{
    // Binding the same key and modifiers again replaces the earlier command.
    byKey_[{keyCode, modifierFlags & kModifierMask}] = std::move(command);
}

void KeyBindings::bindCharacter(char character, std::uint32_t modifierFlags, std::string command)
{
    // Lowercased so 'A' and 'a' share one entry; the cast to unsigned char keeps tolower defined
    // for bytes above 127.
    byCharacter_[{static_cast<char>(std::tolower(static_cast<unsigned char>(character))), modifierFlags & kModifierMask}] =
        std::move(command);
}

std::optional<std::string> KeyBindings::commandFor(const Event& event) const
{
    const std::uint32_t modifiers = event.modifierFlags & kModifierMask;
    // The key code is tried first, so a stroke bound both ways takes its key-code command.
    if (event.keyCode != KeyCode::None) {
        if (auto found = byKey_.find({event.keyCode, modifiers}); found != byKey_.end())
            return found->second;
    }
    // Only a one-character event can match by character; Control-Shift-A still carries Shift, so
    // it does not match the Control-A binding.
    if (event.characters.size() == 1) {
        const char character = static_cast<char>(std::tolower(static_cast<unsigned char>(event.characters[0])));
        if (auto found = byCharacter_.find({character, modifiers}); found != byCharacter_.end())
            return found->second;
    }
    return std::nullopt;
}

} // namespace plat::ui

#pragma once

#include "Platform/Events/Event.h"
#include "Platform/Events/KeyboardLayout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::ev {

enum class InputSourceType { KeyboardLayout, KeyboardInputMode, KeyboardInputMethod, Palette };

// One text input source the user enabled or could enable; sources are handed out
// once, so two handles of the same source are the same object.
struct InputSource {
    std::string identifier;    // "com.apple.keylayout.US"
    std::string localizedName; // "U.S."
    InputSourceType type = InputSourceType::KeyboardLayout;
    bool isASCIICapable = true;
    bool isSelectable = true;
    // The layout data; nullptr for sources without any (input methods, palettes).
    std::shared_ptr<const KeyboardLayout> keyboardLayout{};
};
using InputSourceRef = std::shared_ptr<const InputSource>;

// The keyboard as the program reads it: the user's input sources, which one
// types now, and the key-repeat timing.
class Keyboard {
public:
    virtual ~Keyboard() = default;

    // The keyboard of the current context; nullptr without one.
    static std::shared_ptr<Keyboard> shared();

    // The enabled sources in the user's order, only those with `identifier` or of
    // `type` when given.
    virtual std::vector<InputSourceRef> enabledInputSources(const std::optional<std::string>& identifier = {},
                                                            std::optional<InputSourceType> type = {}) const = 0;
    // The keyboard layout typing now (an input method's own layout when one is selected).
    virtual InputSourceRef currentKeyboardLayoutInputSource() const = 0;
    // The current source when it types ASCII, else the most recent ASCII-capable one.
    virtual InputSourceRef currentASCIICapableKeyboardLayoutInputSource() const = 0;
    // Makes an enabled, selectable source the current one; false for any other.
    virtual bool selectInputSource(const InputSourceRef& source) = 0;

    // Seconds a key is held before it repeats, and between repeats.
    virtual double keyRepeatDelay() const = 0;
    virtual double keyRepeatInterval() const = 0;
};

// The name of a key in shortcut descriptions: function keys by name ("F5"),
// arrows and the page keys as their symbols, every other key the character the
// layout gives it, upper-cased; empty when that is not a letter, digit,
// punctuation or symbol (modifier keys, Return, Tab, Space, Escape, Delete).
std::string keyName(KeyCode key, const KeyboardLayout* layout);
// The same in the current ASCII-capable layout of the current context.
std::string keyName(KeyCode key);

} // namespace plat::ev

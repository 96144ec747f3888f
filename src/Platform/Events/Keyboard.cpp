/*
 * Names keys for shortcut descriptions: fixed names for function, arrow and page keys, and
 * otherwise the unmodified character of a keyboard layout, upper-cased. The one-argument form
 * takes its layout from the current context's ASCII-capable input source.
 */
#include "Platform/Events/Keyboard.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Text.h"

namespace plat::ev {

// nullptr when no context is current.
std::shared_ptr<Keyboard> Keyboard::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<Keyboard>() : nullptr;
}

std::string keyName(KeyCode key, const KeyboardLayout* layout)
{
    if (int number = functionKeyNumber(key)) {
        std::string name = std::to_string(number);
        // Number 12 gives "F12".
        return name.insert(0, 1, 'F');
    }
    switch (key) {
    case Key::LeftArrow:
        return "←";
    case Key::RightArrow:
        return "→";
    case Key::UpArrow:
        return "↑";
    case Key::DownArrow:
        return "↓";
    case Key::Home:
        return "↖";
    case Key::End:
        return "↘";
    case Key::PageUp:
        return "⇞";
    case Key::PageDown:
        return "⇟";
    case Key::KeypadClear:
        return "⌧";
    case Key::KeypadEnter:
        return "⌅";
    case Key::Help:
        return "?⃝";
    default:
        break;
    }
    // Without a layout only the fixed names above are available.
    if (!layout)
        return {};
    // Modifier state 0 gives the key's unshifted character, so "a" becomes "A" after upper-casing.
    std::optional<std::string> text = layout->translate(key, 0);
    if (!text || !plat::text::isPrintableSymbol(*text))
        return {};
    return plat::text::uppercased(*text);
}

std::string keyName(KeyCode key)
{
    auto keyboard = Keyboard::shared();
    // Falls back to no layout when there is no keyboard service or no ASCII-capable source;
    // function, arrow and page keys still get their names.
    InputSourceRef source = keyboard ? keyboard->currentASCIICapableKeyboardLayoutInputSource() : nullptr;
    return keyName(key, source ? source->keyboardLayout.get() : nullptr);
}

} // namespace plat::ev

/*
 * Holds a key code and modifier flags as a shortcut, renders them as text such as "Command-Space",
 * and archives them by key. Construction masks the flags to kKeptFlags, but decoding restores the
 * stored flags unmasked. A key code of kNoKeyCode stands for a shortcut with no key, and is
 * written to archives as -1.
 */
#include "Input/WFShortcut.h"

#include "Platform/Events/Keyboard.h"

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// Runs during static initialization and registers the class name, so the unarchiver can make
// WFShortcut objects from archives without further set-up.
[[maybe_unused]] const bool registered = [] {
    plat::KeyedUnarchiver::registerClass<WFShortcut>(WFShortcut::kArchiveClassName);
    return true;
}();

} // namespace

WFShortcut::WFShortcut(std::uint64_t keyCode, plat::ev::EventFlags modifierFlags)
    : keyCode_(keyCode), modifierFlags_(modifierFlags & kKeptFlags)
{
}

std::shared_ptr<WFShortcut> WFShortcut::shortcutWithKeyCode(std::uint64_t keyCode, plat::ev::EventFlags modifierFlags)
{
    return std::make_shared<WFShortcut>(keyCode, modifierFlags);
}

std::shared_ptr<WFShortcut> WFShortcut::shortcutWithEvent(const plat::ev::Event& event)
{
    return shortcutWithKeyCode(event.keyCode, event.flags);
}

std::string WFShortcut::modifierFlagsString() const
{
    std::string text;
    // The modifiers are written in a fixed order whatever the flag bits are, so Control with Shift
    // gives "Control-Shift-".
    for (auto [flag, name] : {std::pair{Flag::Function, "Fn-"}, std::pair{Flag::Control, "Control-"},
                              std::pair{Flag::Option, "Option-"}, std::pair{Flag::Shift, "Shift-"},
                              std::pair{Flag::Command, "Command-"}}) {
        if (modifierFlags_ & flag)
            text += name;
    }
    return text;
}

std::optional<std::string> WFShortcut::fixedKeyName() const
{
    // There are three results: an empty string for no key or an out-of-range code, a fixed name
    // for the listed keys, and nullopt to let the caller ask the keyboard layout.
    if (!hasKeyCode() || keyCode_ >= Key::Count)
        return std::string(); // no key, or a code no keyboard sends: no name
    switch (keyCode_) {
    case Key::Return:
        return "Return";
    case Key::Tab:
        return "Tab";
    case Key::Space:
        return "Space";
    case Key::Grave:
        return "Backtick (`)";
    case Key::Delete:
        return "Delete";
    case Key::Escape:
        return "Esc";
    case Key::ForwardDelete:
        return "Forward Delete";
    default:
        return std::nullopt;
    }
}

std::string WFShortcut::keyCodeString() const
{
    if (auto name = fixedKeyName())
        return *name;
    // Only in-range codes without a fixed name reach the layout lookup.
    return plat::ev::keyName(static_cast<plat::ev::KeyCode>(keyCode_));
}

std::string WFShortcut::keyCodeString(const plat::ev::KeyboardLayout* layout) const
{
    if (auto name = fixedKeyName())
        return *name;
    return plat::ev::keyName(static_cast<plat::ev::KeyCode>(keyCode_), layout);
}

std::string WFShortcut::description() const { return modifierFlagsString() + keyCodeString(); }

std::string WFShortcut::description(const plat::ev::KeyboardLayout* layout) const
{
    return modifierFlagsString() + keyCodeString(layout);
}

void WFShortcut::encode(plat::KeyedArchiver& archiver) const
{
    // -1 marks the missing key, so kNoKeyCode itself is never written.
    archiver.encode("KeyCode", hasKeyCode() ? static_cast<std::int64_t>(keyCode_) : std::int64_t{-1});
    archiver.encode("ModifierFlags", static_cast<std::int64_t>(modifierFlags_));
}

bool WFShortcut::isEqual(const plat::Archivable& other) const
{
    auto* shortcut = dynamic_cast<const WFShortcut*>(&other);
    // An object that is not a shortcut compares unequal instead of failing.
    return shortcut && *this == *shortcut;
}

std::shared_ptr<const WFShortcut> WFShortcut::decode(plat::KeyedUnarchiver& unarchiver)
{
    // A record without a key code is a shortcut without a key, never key code 0 (the A key).
    const std::int64_t keyCode = unarchiver.decodeInteger("KeyCode").value_or(-1);
    const std::int64_t flags = unarchiver.decodeInteger("ModifierFlags").value_or(0);
    // Negative codes and codes at or above kNoKeyCode both become no key, so a stored -1 decodes
    // to kNoKeyCode.
    const bool noKey = keyCode < 0 || static_cast<std::uint64_t>(keyCode) >= kNoKeyCode;
    // Decoded flags are kept as stored: Function survives, and nothing is masked again.
    auto shortcut = std::make_shared<WFShortcut>(noKey ? kNoKeyCode : static_cast<std::uint64_t>(keyCode), 0);
    shortcut->setModifierFlags(static_cast<plat::ev::EventFlags>(flags));
    return shortcut;
}

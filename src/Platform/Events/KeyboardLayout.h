#pragma once

#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plat::ev {

// The modifier state a layout translates with (bits, as layout data numbers them).
namespace KeyModifier {
inline constexpr unsigned Command = 0x01;
inline constexpr unsigned Shift = 0x02;
inline constexpr unsigned CapsLock = 0x04;
inline constexpr unsigned Option = 0x08;
inline constexpr unsigned Control = 0x10;
} // namespace KeyModifier
unsigned keyModifiersFromFlags(EventFlags flags);

enum class KeyAction { Down, Up, AutoKey, Display };
enum class DeadKeys { On, Off };

// A keyboard layout's data: what each key types with each modifier state. The
// layouts are xkb-data's; a fixed table places the virtual key codes on the
// keyboard. The whole table is read from the keymap on the first translation,
// after which a translation is a table lookup.
class KeyboardLayout {
public:
    ~KeyboardLayout();
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // The xkb-data layout and variant ("de", "mac"); nullptr when there is no such layout.
    // A layout of a script other than Latin names the Latin layout it types with
    // while Command is held (`commandLayout`), as the platform's do, so that Command
    // shortcuts sit on the same keys as on that layout; a Latin layout keeps its
    // own characters with Command.
    static std::shared_ptr<const KeyboardLayout> load(const std::string& layout, const std::string& variant = "",
                                                      std::shared_ptr<const KeyboardLayout> commandLayout = nullptr);

    const std::string& layout() const { return layout_; }
    const std::string& variant() const { return variant_; }

    // The text the key types. With dead keys on, a dead key types nothing and keeps
    // its accent in `deadKeyState` (0: none) for the next key-down, which composes
    // with it; with them off it types the accent itself. Key-ups type what the
    // key-down would and leave the state alone. Nothing for a key code the table
    // does not place.
    std::optional<std::string> translate(KeyCode key, KeyAction action, unsigned modifierKeyState, DeadKeys deadKeys,
                                         std::uint32_t& deadKeyState) const;
    // The same without a dead-key state to keep: dead keys type their accent.
    std::optional<std::string> translate(KeyCode key, unsigned modifierKeyState) const;

    // The key and modifier state (Shift, Option) that type `text` without a dead
    // key; nothing when no key types it. Used to type strings on the simulated keyboard.
    struct Stroke {
        KeyCode key;
        unsigned modifierKeyState;
    };
    std::optional<Stroke> strokeFor(const std::string& text) const;

private:
    struct Table;
    KeyboardLayout(std::string layout, std::string variant, std::unique_ptr<Table> table,
                   std::shared_ptr<const KeyboardLayout> commandLayout);
    const Table& table() const;

    std::string layout_;
    std::string variant_;
    std::unique_ptr<Table> table_;
    std::shared_ptr<const KeyboardLayout> commandLayout_;
};

} // namespace plat::ev

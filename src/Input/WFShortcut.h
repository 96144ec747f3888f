#pragma once

#include "Platform/Events/Event.h"
#include "Platform/Events/KeyboardLayout.h"
#include "Platform/Foundation/KeyedArchiver.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

// A keyboard shortcut: a virtual key code and modifier flags. Made from explicit
// values or from an event it keeps only Function, Command, Option, Control and
// Shift, so Caps Lock, the numeric-pad bit and the device bits never make two
// presses of the same shortcut differ. Archived as a "WFShortcut" record with the
// integers "KeyCode" (-1: no key) and "ModifierFlags" (Function included).
class WFShortcut final : public plat::Archivable {
public:
    static constexpr const char* kArchiveClassName = "WFShortcut";
    // The key code of a shortcut without a key (the platform's not-found value).
    static constexpr std::uint64_t kNoKeyCode = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Function, Command, Option, Control, Shift.
    static constexpr plat::ev::EventFlags kKeptFlags = 0x9E0000;

    WFShortcut(std::uint64_t keyCode, plat::ev::EventFlags modifierFlags);

    static std::shared_ptr<WFShortcut> shortcutWithKeyCode(std::uint64_t keyCode, plat::ev::EventFlags modifierFlags);
    // The event's key code and modifier flags.
    static std::shared_ptr<WFShortcut> shortcutWithEvent(const plat::ev::Event& event);

    std::uint64_t keyCode() const { return keyCode_; }
    bool hasKeyCode() const { return keyCode_ != kNoKeyCode; }
    plat::ev::EventFlags modifierFlags() const { return modifierFlags_; }
    void setModifierFlags(plat::ev::EventFlags flags) { modifierFlags_ = flags; }

    // "Fn-", "Control-", "Option-", "Shift-", "Command-" for each flag held, in that order.
    std::string modifierFlagsString() const;
    // The key's name: fixed names for Return, Tab, Space, the grave accent, Delete,
    // Escape and Forward Delete; else the key name in the current ASCII-capable
    // layout (or in `layout`); empty without a key or a printable name.
    std::string keyCodeString() const;
    std::string keyCodeString(const plat::ev::KeyboardLayout* layout) const;
    // The modifiers, then the key: "Command-Tab", "Shift-Command-Backtick (`)".
    std::string description() const;
    std::string description(const plat::ev::KeyboardLayout* layout) const;

    bool operator==(const WFShortcut& other) const
    {
        return keyCode_ == other.keyCode_ && modifierFlags_ == other.modifierFlags_;
    }
    std::size_t hash() const { return static_cast<std::size_t>(keyCode_ + modifierFlags_); }

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encode(plat::KeyedArchiver& archiver) const override;
    bool isEqual(const plat::Archivable& other) const override;
    // Registered with the unarchiver when the program starts.
    static std::shared_ptr<const WFShortcut> decode(plat::KeyedUnarchiver& unarchiver);

private:
    // The name when the key has one of its own, else nothing.
    std::optional<std::string> fixedKeyName() const;

    std::uint64_t keyCode_;
    plat::ev::EventFlags modifierFlags_;
};

using WFShortcutRef = std::shared_ptr<const WFShortcut>;

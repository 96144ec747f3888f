#pragma once

#include "Platform/Events/Keyboard.h"
#include "Platform/Foundation/Executor.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plat::sim {

class EventSystem;

// The simulated desktop's keyboard: its input sources and the keys the user
// presses. Physical actions become events with the flags and device bits of the
// keys held, in the current layout's characters (dead keys included); a held key
// repeats at the key-repeat interval after the key-repeat delay, for as long as
// it is held, so hold keys across `advance`, never across `runUntilIdle`.
// The desktop starts with the U.S. layout alone.
class Keyboard final : public ev::Keyboard, public std::enable_shared_from_this<Keyboard> {
public:
    explicit Keyboard(std::shared_ptr<EventSystem> events);

    // The layouts the desktop offers, by short name: "US", "German", "French",
    // "British", "Russian" (which does not type ASCII, and types the U.S.
    // layout's characters while Command is held).
    static std::vector<std::string> availableLayouts();
    // Enables these layouts (short names or identifiers) in this order, the first
    // current; false, changing nothing, when one is unknown.
    bool setEnabledLayouts(const std::vector<std::string>& names);
    // The user picks an enabled layout from the menu bar.
    bool selectLayout(const std::string& name);
    // The bounds of the repeat delay and interval, in seconds. A key that repeats
    // at the same instant would never let the clock move on; setKeyRepeat holds
    // both values within these.
    static constexpr double kMinKeyRepeatSeconds = 0.01;
    static constexpr double kMaxKeyRepeatSeconds = 60;
    void setKeyRepeat(double delay, double interval);

    // ev::Keyboard
    std::vector<ev::InputSourceRef> enabledInputSources(const std::optional<std::string>& identifier = {},
                                                        std::optional<ev::InputSourceType> type = {}) const override;
    ev::InputSourceRef currentKeyboardLayoutInputSource() const override;
    ev::InputSourceRef currentASCIICapableKeyboardLayoutInputSource() const override;
    bool selectInputSource(const ev::InputSourceRef& source) override;
    double keyRepeatDelay() const override;
    double keyRepeatInterval() const override;

    // Physical keys. Modifier keys (left and right Command, Option, Control, Shift,
    // Function, Caps Lock) send flags-changed events; Caps Lock toggles.
    void press(ev::KeyCode key);
    void release(ev::KeyCode key);
    void tap(ev::KeyCode key);
    // Types the text in the current layout, holding Shift or Option for a
    // character as it needs; false at the first character no key types.
    bool type(const std::string& text);
    // The flags the keys held make.
    ev::EventFlags flags() const;

private:
    ev::InputSourceRef sourceLocked(const std::string& name);
    ev::Event keyEventLocked(ev::EventType type, ev::KeyCode key, bool repeat);
    void repeat(ev::KeyCode key, std::uint64_t generation);

    std::shared_ptr<EventSystem> events_;
    mutable std::mutex mutex_;
    std::map<std::string, ev::InputSourceRef> sources_; // made once per layout
    std::vector<ev::InputSourceRef> enabled_;
    ev::InputSourceRef current_;
    ev::InputSourceRef lastASCIICapable_;
    double repeatDelay_ = 0.5;
    double repeatInterval_ = 1.0 / 12;
    std::set<ev::KeyCode> held_;
    bool capsLock_ = false;
    std::uint32_t deadKeyState_ = 0;
    ev::KeyCode repeating_ = 0;
    std::uint64_t repeatGeneration_ = 0;
    TaskHandle repeatTask_;
};

} // namespace plat::sim

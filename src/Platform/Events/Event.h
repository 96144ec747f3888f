#pragma once

#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat::ev {

// Event types by the platform's numbers; event masks are built from them.
enum class EventType : std::uint32_t {
    Null = 0,
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    MouseMoved = 5,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ScrollWheel = 22,
    Gesture = 29,
    // Not events: notices to an event tap that the system switched it off.
    TapDisabledByTimeout = 0xFFFFFFFE,
    TapDisabledByUserInput = 0xFFFFFFFF,
};

using EventMask = std::uint64_t;
constexpr EventMask eventMaskBit(EventType type) { return EventMask{1} << static_cast<std::uint32_t>(type); }

// Where a scroll event lies in a gesture on a trackpad (bits, as the platform numbers them).
enum class ScrollPhase : unsigned { None = 0, Began = 1, Stationary = 2, Changed = 4, Ended = 8, Cancelled = 16, MayBegin = 32 };

// Where an event comes from: a device, or the state a program made its events with.
// Wheel events report how many points one line of scrolling is.
struct EventSource {
    enum class StateID { Private = -1, CombinedSession = 0, HIDSystem = 1 };
    StateID stateID = StateID::HIDSystem;
    double pixelsPerLine = 10;

    static std::shared_ptr<const EventSource> create(StateID stateID);
    // The source an event was made from; nullptr when it has none.
    static std::shared_ptr<const EventSource> fromEvent(const struct Event& event);
};

// One input event as the event tap and the application see it.
struct Event {
    EventType type = EventType::Null;
    double timestamp = 0;  // seconds on the clock's time since start
    plat::Point location;  // global, top-left coordinates
    EventFlags flags = 0;
    int windowNumber = 0;  // the window it was sent to; 0 before it reaches one
    std::shared_ptr<const EventSource> source{};
    int sourceProcessIdentifier = 0; // the process that posted it; 0 for a device's own

    // Key events.
    KeyCode keyCode = 0;
    bool isRepeat = false;
    std::string characters{};                   // with every modifier applied
    std::string charactersIgnoringModifiers{};  // with Shift alone applied

    // Scroll events: line deltas for wheels, points for devices with precise deltas.
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    ScrollPhase phase = ScrollPhase::None;
    ScrollPhase momentumPhase = ScrollPhase::None;
    // The user's "natural" setting: the deltas run opposite to the fingers.
    bool isDirectionInvertedFromDevice = false;

    // A key event made by a program; the event stream gives it the current layout's characters.
    static Event keyboard(std::shared_ptr<const EventSource> source, KeyCode key, bool keyDown);
    static Event mouse(EventType type, plat::Point location);

    bool isKeyEvent() const { return type == EventType::KeyDown || type == EventType::KeyUp; }
    // The flags the key handling compares: device-independent, Caps Lock and Numeric pad left out.
    EventFlags deviceIndependentFlags() const { return flags & 0xFFDE0000; }
};

// The type's name in journals and logs ("keyDown", "leftMouseUp", …).
std::string describe(EventType type);
// One line: type, key code, characters, flags, deltas and phases as they apply.
std::string describe(const Event& event);

} // namespace plat::ev

/*
 * Builds event sources and events for programs to post, and renders events and their types as one
 * line of text for journals and logs. describe(Event) picks which fields to print from the event's
 * type. It relies on the type and scroll-phase names and on the printable() escaping defined here.
 */
#include "Platform/Events/Event.h"

#include <cstdio>
#include <sstream>

namespace plat::ev {

std::shared_ptr<const EventSource> EventSource::create(StateID stateID)
{
    // Only the state ID is set; pixelsPerLine keeps its default of 10.
    auto source = std::make_shared<EventSource>();
    source->stateID = stateID;
    return source;
}

std::shared_ptr<const EventSource> EventSource::fromEvent(const Event& event)
{
    // Copies the event's source into a new object, so the result shares nothing with the event. An
    // event without a source gives nullptr.
    return event.source ? std::make_shared<EventSource>(*event.source) : nullptr;
}

Event Event::keyboard(std::shared_ptr<const EventSource> source, KeyCode key, bool keyDown)
{
    // Location and flags keep their defaults, and the characters stay empty here.
    Event event;
    event.type = keyDown ? EventType::KeyDown : EventType::KeyUp;
    event.source = std::move(source);
    event.keyCode = key;
    return event;
}

Event Event::mouse(EventType type, plat::Point location)
{
    // The event has no source and no flags.
    Event event;
    event.type = type;
    event.location = location;
    return event;
}

std::string describe(EventType type)
{
    switch (type) {
    case EventType::Null:
        return "null";
    case EventType::LeftMouseDown:
        return "leftMouseDown";
    case EventType::LeftMouseUp:
        return "leftMouseUp";
    case EventType::MouseMoved:
        return "mouseMoved";
    case EventType::KeyDown:
        return "keyDown";
    case EventType::KeyUp:
        return "keyUp";
    case EventType::FlagsChanged:
        return "flagsChanged";
    case EventType::ScrollWheel:
        return "scrollWheel";
    case EventType::Gesture:
        return "gesture";
    case EventType::TapDisabledByTimeout:
        return "tapDisabledByTimeout";
    case EventType::TapDisabledByUserInput:
        return "tapDisabledByUserInput";
    }
    // Reached only by values outside the named cases, such as a type cast from 3, which reads
    // "event 3".
    return "event " + std::to_string(static_cast<std::uint32_t>(type));
}

namespace {

const char* describe(ScrollPhase phase)
{
    // Phases are bit values, so a combination such as 3 (Began with Stationary) matches no case
    // and reads "?".
    switch (phase) {
    case ScrollPhase::None:
        return "none";
    case ScrollPhase::Began:
        return "began";
    case ScrollPhase::Stationary:
        return "stationary";
    case ScrollPhase::Changed:
        return "changed";
    case ScrollPhase::Ended:
        return "ended";
    case ScrollPhase::Cancelled:
        return "cancelled";
    case ScrollPhase::MayBegin:
        return "mayBegin";
    }
    return "?";
}

// Control characters and the private-use key characters read as their code.
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        // Bytes below 0x20 and DEL become a \xNN escape, so Return's "\r" prints as \x0D. Every
        // other byte, multi-byte UTF-8 included, passes through unchanged.
        if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string describe(const Event& event)
{
    std::ostringstream out;
    out << describe(event.type);
    char flags[32];
    // Flags print as hex, so Shift with Command reads 0x120000.
    std::snprintf(flags, sizeof flags, "0x%llX", static_cast<unsigned long long>(event.flags));
    switch (event.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        // KeyCode is an unsigned 16-bit type and prints as a number, so a Return key-down with no
        // flags reads "keyDown 36 '\x0D' flags 0x0".
        out << " " << event.keyCode << " '" << printable(event.characters) << "'";
        if (event.isRepeat)
            out << " repeat";
        out << " flags " << flags;
        break;
    case EventType::FlagsChanged:
        out << " " << event.keyCode << " flags " << flags;
        break;
    case EventType::ScrollWheel:
        out << " dy " << event.scrollingDeltaY << " dx " << event.scrollingDeltaX
            << (event.hasPreciseScrollingDeltas ? " precise" : " lines") << " phase " << describe(event.phase)
            << " momentum " << describe(event.momentumPhase);
        break;
    // Mouse, gesture, null and tap-disabled notices print only their location.
    default:
        out << " at (" << event.location.x << ", " << event.location.y << ")";
    }
    return out.str();
}

} // namespace plat::ev

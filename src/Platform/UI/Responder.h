#pragma once

#include "Platform/Events/Event.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat::ui {

class TrackingArea;

// Modifier keys held during an event (a bit set): the device-independent bits of
// the event vocabulary, which fit in 32 bits.
enum ModifierFlags : std::uint32_t {
    ModifierShift = static_cast<std::uint32_t>(ev::Flag::Shift),
    ModifierControl = static_cast<std::uint32_t>(ev::Flag::Control),
    ModifierOption = static_cast<std::uint32_t>(ev::Flag::Option),
    ModifierCommand = static_cast<std::uint32_t>(ev::Flag::Command),
};

// Virtual key codes of the keys that editing and the panels look at, as ints so
// that a key known only by its characters can say None.
namespace KeyCode {
inline constexpr int Return = ev::Key::Return;
inline constexpr int Tab = ev::Key::Tab;
inline constexpr int Delete = ev::Key::Delete;
inline constexpr int Escape = ev::Key::Escape;
inline constexpr int Home = ev::Key::Home;
inline constexpr int PageUp = ev::Key::PageUp;
inline constexpr int ForwardDelete = ev::Key::ForwardDelete;
inline constexpr int End = ev::Key::End;
inline constexpr int PageDown = ev::Key::PageDown;
inline constexpr int LeftArrow = ev::Key::LeftArrow;
inline constexpr int RightArrow = ev::Key::RightArrow;
inline constexpr int DownArrow = ev::Key::DownArrow;
inline constexpr int UpArrow = ev::Key::UpArrow;
inline constexpr int None = -1; // a key known only by its characters
} // namespace KeyCode

struct Event {
    enum class Type { MouseEntered, MouseExited, MouseMoved, ScrollWheel, MouseDown, MouseUp, KeyDown, RightMouseDown, RightMouseUp };
    Type type;
    Point locationInWindow{};
    std::shared_ptr<TrackingArea> trackingArea{}; // for entered and exited
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    int clickCount = 0;          // mouse down and up
    int keyCode = KeyCode::None; // key down
    std::string characters{};    // key down: the text the key types (UTF-8)
    std::uint32_t modifierFlags = 0;
    bool isRepeat = false;       // key down: made by a held key's auto-repeat
    // Scroll events of a trackpad gesture: where the event lies in the gesture
    // and in the glide after it, and whether the deltas run against the fingers.
    ev::ScrollPhase phase = ev::ScrollPhase::None;
    ev::ScrollPhase momentumPhase = ev::ScrollPhase::None;
    bool isDirectionInvertedFromDevice = false;
    // Trackpads report points, wheels lines; a line is this many points.
    bool hasPreciseScrollingDeltas = false;
    double pixelsPerLine = 10;
    double timestamp = 0; // seconds on the clock's time since start

    static Event mouseDown(Point locationInWindow, int clickCount = 1)
    {
        Event event{Type::MouseDown, locationInWindow};
        event.clickCount = clickCount;
        return event;
    }
    static Event keyDown(int keyCode, std::string characters = {}, std::uint32_t modifierFlags = 0)
    {
        Event event{Type::KeyDown, {}};
        event.keyCode = keyCode;
        event.characters = std::move(characters);
        event.modifierFlags = modifierFlags;
        return event;
    }
    // The key-down as a window hears it: key, text, modifiers and whether a held
    // key repeats it, so that a command meant once per press stays once.
    static Event keyDown(const ev::Event& keyEvent)
    {
        Event event = keyDown(keyEvent.keyCode, keyEvent.characters, static_cast<std::uint32_t>(keyEvent.flags));
        event.isRepeat = keyEvent.isRepeat;
        event.timestamp = keyEvent.timestamp;
        return event;
    }
    static Event scroll(double deltaX, double deltaY)
    {
        Event event{Type::ScrollWheel, {}};
        event.scrollingDeltaX = deltaX;
        event.scrollingDeltaY = deltaY;
        return event;
    }
    static Event scroll(double deltaX, double deltaY, ev::ScrollPhase phase, bool invertedFromDevice = false)
    {
        Event event = scroll(deltaX, deltaY);
        event.phase = phase;
        event.isDirectionInvertedFromDevice = invertedFromDevice;
        return event;
    }
};

// A link of the responder chain: view → superview → … → window → window
// controller. Every event a responder does not handle goes to the next one.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void mouseEntered(const Event& event) { forward(&Responder::mouseEntered, event); }
    virtual void mouseExited(const Event& event) { forward(&Responder::mouseExited, event); }
    virtual void mouseMoved(const Event& event) { forward(&Responder::mouseMoved, event); }
    virtual void scrollWheel(const Event& event) { forward(&Responder::scrollWheel, event); }
    virtual void mouseDown(const Event& event) { forward(&Responder::mouseDown, event); }
    virtual void mouseUp(const Event& event) { forward(&Responder::mouseUp, event); }
    virtual void rightMouseDown(const Event& event) { forward(&Responder::rightMouseDown, event); }
    virtual void rightMouseUp(const Event& event) { forward(&Responder::rightMouseUp, event); }
    virtual void keyDown(const Event& event) { forward(&Responder::keyDown, event); }
    // The Escape command: passed along the chain until someone cancels something.
    virtual void cancelOperation()
    {
        if (auto next = nextResponder())
            next->cancelOperation();
    }

    virtual bool acceptsFirstResponder() const { return false; }
    // Asked by the window when focus moves: false keeps the focus where it is
    // (resign) or leaves it with the window (become). A view being edited ends
    // its editing when it resigns.
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }
    // Offered every key down with Command before the first responder sees it;
    // true when the key was used. Views pass it down their subtrees.
    virtual bool performKeyEquivalent(const Event&) { return false; }

private:
    void forward(void (Responder::*handler)(const Event&), const Event& event)
    {
        if (auto next = nextResponder())
            ((*next).*handler)(event);
    }
};

} // namespace plat::ui

#pragma once

#include "Platform/Events/Event.h"
#include "Platform/Foundation/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat::ev {

// Where an event enters the event stream: the device level, before every tap, or
// the session level, where the session's taps sit.
enum class EventTapLocation { HID, Session };
enum class EventTapPlacement { HeadInsert, TailAppend };
enum class EventTapOptions { Default, ListenOnly };

// A tap's callback: the event to pass on (the same, changed, or another), or
// nothing to swallow it. Notices of a disabled tap come with their own type.
using EventTapCallback = std::function<std::optional<Event>(EventType type, const Event& event)>;

// An installed event tap. It sees the types of its mask on the main run loop,
// before any application; it stops when released or invalidated.
class EventTap {
public:
    virtual ~EventTap() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void invalidate() = 0;
};

// A synthetic mouse event with no event source; its location is in top-left coordinates.
enum class MouseButton { Left };
struct MouseEvent {
    EventType type = EventType::LeftMouseDown;
    plat::Point location;
    MouseButton button = MouseButton::Left;
};

// The session's event stream: taps and posting synthetic events. Posted events
// pass the taps again, marked as the program's own.
class Interface {
public:
    virtual ~Interface() = default;

    // The event stream of the current context; nullptr without one.
    static std::shared_ptr<Interface> shared();

    // nullptr when the tap cannot be made (without accessibility trust, for one).
    virtual std::shared_ptr<EventTap> createEventTap(EventTapLocation location, EventTapPlacement placement,
                                                     EventTapOptions options, EventMask mask,
                                                     EventTapCallback callback) = 0;
    virtual void post(const Event& event, EventTapLocation location) = 0;
    void postMouseEvent(const MouseEvent& event, EventTapLocation location)
    {
        post(Event::mouse(event.type, event.location), location);
    }
};

// The program's own event tap takes the locations its synthetic clicks must land
// on: the next left mouse-down and mouse-up that pass the tap are moved there, so
// the cursor never jumps. The tap's owner registers itself here.
class ClickTargetReceiver {
public:
    virtual ~ClickTargetReceiver() = default;

    // The receiver of the current context; nullptr without one.
    static std::shared_ptr<ClickTargetReceiver> shared();

    virtual void setNextMouseDownLocation(plat::Point location) = 0;
    virtual void setNextMouseUpLocation(plat::Point location) = 0;
};

} // namespace plat::ev

#pragma once

#include "Platform/Events/Event.h"
#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>

namespace plat::ev {

enum class MouseButton { Left };
// Where a posted event enters the event stream: the device level, before every event tap.
enum class EventTapLocation { HID };

// A synthetic mouse event with no event source; its location is in top-left coordinates.
struct MouseEvent {
    EventType type = EventType::LeftMouseDown;
    plat::Point location;
    MouseButton button = MouseButton::Left;
};

// Posting synthetic input events.
class Interface {
public:
    virtual ~Interface() = default;

    // The event poster of the current context; nullptr without one.
    static std::shared_ptr<Interface> shared();

    virtual void postMouseEvent(const MouseEvent& event, EventTapLocation location) = 0;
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

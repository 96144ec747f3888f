/*
 * Routes the program's taps and posted events into the desktop's event system. A posted left
 * mouse-down or mouse-up is moved to a location handed over beforehand and recorded.
 */
#include "Platform/Sim/SimulatedEvents.h"

#include "Platform/Sim/EventSystem.h"

namespace plat::sim {

// Location and placement are ignored; only the mask, options and callback reach the event system.
std::shared_ptr<ev::EventTap> SimulatedEvents::createEventTap(ev::EventTapLocation, ev::EventTapPlacement,
                                                              ev::EventTapOptions options, ev::EventMask mask,
                                                              ev::EventTapCallback callback)
{
    // The program's taps all sit at the session level, in front of the others.
    return desktop_->eventSystem()->createTap(mask, options, std::move(callback));
}

void SimulatedEvents::post(const ev::Event& event, ev::EventTapLocation)
{
    ev::Event posted = event;
    // Only left mouse-down and mouse-up are redirected and recorded; other events pass through
    // unchanged.
    if (event.type == ev::EventType::LeftMouseDown || event.type == ev::EventType::LeftMouseUp) {
        std::lock_guard lock(mutex_);
        std::optional<plat::Point>& redirect =
            event.type == ev::EventType::LeftMouseDown ? nextMouseDown_ : nextMouseUp_;
        if (redirect) {
            posted.location = *redirect;
            // A handed-over location moves one event only.
            redirect.reset();
        }
        posted_.push_back({event.type, event.location, posted.location});
    }
    // Dispatched for the current process, or for process 0 when there is none.
    desktop_->eventSystem()->dispatch(std::move(posted), desktop_->currentProcess().value_or(0));
}

void SimulatedEvents::setNextMouseDownLocation(plat::Point location)
{
    std::lock_guard lock(mutex_);
    nextMouseDown_ = location;
    // Recorded even when it replaces a location that was never used.
    handedOver_.push_back(location);
}

void SimulatedEvents::setNextMouseUpLocation(plat::Point location)
{
    std::lock_guard lock(mutex_);
    nextMouseUp_ = location;
    handedOver_.push_back(location);
}

std::vector<SimulatedEvents::PostedEvent> SimulatedEvents::postedEvents() const
{
    std::lock_guard lock(mutex_);
    return posted_;
}

std::vector<plat::Point> SimulatedEvents::handedOverLocations() const
{
    std::lock_guard lock(mutex_);
    return handedOver_;
}

} // namespace plat::sim

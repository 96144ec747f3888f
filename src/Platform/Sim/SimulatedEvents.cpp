#include "Platform/Sim/SimulatedEvents.h"

#include <sstream>

namespace plat::sim {

namespace {

std::string describePoint(plat::Point point)
{
    std::ostringstream out;
    out << "(" << point.x << ", " << point.y << ")";
    return out.str();
}

} // namespace

void SimulatedEvents::postMouseEvent(const ev::MouseEvent& event, ev::EventTapLocation)
{
    plat::Point landing = event.location;
    {
        std::lock_guard lock(mutex_);
        std::optional<plat::Point>& redirect =
            event.type == ev::EventType::LeftMouseDown ? nextMouseDown_ : nextMouseUp_;
        if (redirect) {
            landing = *redirect;
            redirect.reset();
        }
        posted_.push_back({event.type, event.location, landing});
    }
    desktop_->recordEvent(ev::describe(event.type),
                          "at " + describePoint(landing) + " (posted at " + describePoint(event.location) + ")");
    if (event.type == ev::EventType::LeftMouseDown)
        desktop_->clickAt(landing);
}

void SimulatedEvents::setNextMouseDownLocation(plat::Point location)
{
    std::lock_guard lock(mutex_);
    nextMouseDown_ = location;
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

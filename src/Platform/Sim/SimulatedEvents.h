#pragma once

#include "Platform/Events/Events.h"
#include "Platform/Sim/Desktop.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace plat::sim {

// The program's side of the simulated desktop's event stream: its taps and the
// events it posts, which pass the taps again as its own. Until the program's own
// tap takes click targets, this object also stands in for it: it takes the
// targets the program hands over and moves the next posted mouse-down and
// mouse-up there. Every posted event is recorded.
class SimulatedEvents final : public ev::Interface, public ev::ClickTargetReceiver {
public:
    struct PostedEvent {
        ev::EventType type;
        plat::Point postedAt;    // where the program created it
        plat::Point deliveredAt; // where it went on after the click target moved it
    };

    explicit SimulatedEvents(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    std::shared_ptr<ev::EventTap> createEventTap(ev::EventTapLocation location, ev::EventTapPlacement placement,
                                                 ev::EventTapOptions options, ev::EventMask mask,
                                                 ev::EventTapCallback callback) override;
    void post(const ev::Event& event, ev::EventTapLocation location) override;
    void setNextMouseDownLocation(plat::Point location) override;
    void setNextMouseUpLocation(plat::Point location) override;

    std::vector<PostedEvent> postedEvents() const;
    // Every location handed over, oldest first.
    std::vector<plat::Point> handedOverLocations() const;

private:
    std::shared_ptr<Desktop> desktop_;
    mutable std::mutex mutex_;
    std::optional<plat::Point> nextMouseDown_;
    std::optional<plat::Point> nextMouseUp_;
    std::vector<PostedEvent> posted_;
    std::vector<plat::Point> handedOver_;
};

} // namespace plat::sim

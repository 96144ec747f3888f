#pragma once

#include "Platform/Events/Events.h"
#include "Platform/Sim/Desktop.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace plat::sim {

// Posted input events on the simulated desktop. Until the program installs its
// own event tap this object also stands in for it: it takes the click targets the
// program hands over and moves the next mouse-down and mouse-up there, as the tap
// will. A mouse-down clicks the desktop where it lands. Everything is recorded.
class SimulatedEvents final : public ev::Interface, public ev::ClickTargetReceiver {
public:
    struct PostedEvent {
        ev::EventType type;
        plat::Point postedAt;    // where the program created it
        plat::Point deliveredAt; // where it landed after the tap
    };

    explicit SimulatedEvents(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    void postMouseEvent(const ev::MouseEvent& event, ev::EventTapLocation location) override;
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

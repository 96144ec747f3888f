#pragma once

#include "Platform/Events/Events.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace plat::sim {

class Desktop;

// The session's event stream on the simulated desktop. Events from the devices
// and events the program posts pass the enabled taps in order, newest tap first,
// on the main run loop; what the taps pass on reaches the frontmost application
// (key events), the window under the cursor (scrolling; the program's own
// windows first) or clicks the desktop
// (mouse-downs). Every delivery is journaled. While secure input is on, key
// events bypass the taps, as the platform keeps keystrokes from every tap then.
class EventSystem : public std::enable_shared_from_this<EventSystem> {
public:
    // What became of one event.
    struct Delivery {
        ev::Event event;  // as the taps left it
        bool swallowed = false;
        int receiver = 0; // the process it reached; 0 when swallowed or nobody took it
    };

    explicit EventSystem(std::weak_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    // Fails without accessibility trust, as active taps need it.
    std::shared_ptr<ev::EventTap> createTap(ev::EventMask mask, ev::EventTapOptions options,
                                            ev::EventTapCallback callback);
    // An event from a device, or one posted by a process (0: one the desktop does
    // not know), which marks it as its own; posted key events without characters
    // get the current layout's.
    void dispatch(ev::Event event, std::optional<int> postedBy = std::nullopt);
    // The system switches every enabled tap off and tells each through its callback.
    void disableTaps(ev::EventType reason);

    // Every event that went through, oldest first.
    std::vector<Delivery> deliveries() const;
    void clearDeliveries();

    // The user's scrolling direction: content follows the fingers ("natural").
    bool naturalScrolling() const;
    void setNaturalScrolling(bool natural);

private:
    class Tap;
    void pass(ev::Event event);
    int deliver(const ev::Event& event);
    // A scroll over one of the program's own windows goes to that window's views.
    static bool deliverScrollToProgram(Desktop& desktop, const ev::Event& event, plat::Point cursor);
    void fillCharacters(ev::Event& event) const;

    std::weak_ptr<Desktop> desktop_;
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<Tap>> taps_; // newest first
    std::vector<Delivery> deliveries_;
    bool naturalScrolling_ = true;
};

} // namespace plat::sim

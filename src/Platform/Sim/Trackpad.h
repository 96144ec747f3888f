#pragma once

#include "Platform/Events/Multitouch.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <memory>
#include <vector>

namespace plat::sim {

class EventSystem;

// One step of a touch script.
struct TouchStep {
    enum class Kind { Land, Slide, Hold, Lift };
    Kind kind = Kind::Land;
    std::vector<ev::Touch> fingers{}; // Land: the fingers arriving (identifier, position, size)
    double duration = 0;             // Slide and Hold: seconds
    float velX = 0, velY = 0;        // Slide: every finger's speed, trackpad sizes per second
    std::vector<std::int32_t> lifted{}; // Lift: these fingers; empty: all

    static TouchStep land(std::vector<ev::Touch> fingers) { return {Kind::Land, std::move(fingers)}; }
    static TouchStep slide(double duration, float velX, float velY) { return {Kind::Slide, {}, duration, velX, velY}; }
    static TouchStep hold(double duration) { return {Kind::Hold, {}, duration}; }
    static TouchStep lift(std::vector<std::int32_t> fingers = {}) { return {Kind::Lift, {}, 0, 0, 0, std::move(fingers)}; }
};

// The simulated desktop's trackpad: raw touch frames for multitouch listeners,
// and two-finger swipes as scroll events with phases and momentum.
class Trackpad final : public ev::Multitouch, public std::enable_shared_from_this<Trackpad> {
public:
    explicit Trackpad(std::shared_ptr<EventSystem> events) : events_(std::move(events)) {}

    [[nodiscard]] ObserverToken addListener(std::function<void(const ev::TouchFrame&)> listener) override;

    // Plays a touch script on the main run loop from now: a frame as fingers land
    // or lift, and one every `frameInterval` while they slide or rest. When the
    // last finger has lifted an empty frame follows. Answers the script's length.
    double play(const std::vector<TouchStep>& steps, double frameInterval = 0.01);

    // A two-finger swipe: `frames` scroll events (precise deltas) spread over the
    // distance in points, phases began, changed … ended, then, with momentum, the
    // deltas dying away in momentum phases. One event every `frameInterval`.
    void swipe(double deltaX, double deltaY, int frames, bool momentum, double frameInterval = 0.01);

private:
    void deliver(ev::TouchFrame frame) const;

    std::shared_ptr<EventSystem> events_;
    NotificationCenter listeners_;
};

// The mouse's scroll wheel: each event scrolls whole lines, with no phases.
class MouseWheel {
public:
    explicit MouseWheel(std::shared_ptr<EventSystem> events) : events_(std::move(events)) {}

    // One wheel event of `lines` lines (a click is one line; a fast spin several).
    void scroll(double lines);

private:
    std::shared_ptr<EventSystem> events_;
};

} // namespace plat::sim

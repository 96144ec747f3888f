#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat::ev {

// One finger on the trackpad in one frame.
struct Touch {
    // The states a touch goes through.
    static constexpr unsigned kStateMakeTouch = 1; // it has just arrived
    static constexpr unsigned kStateTouching = 4;  // it continues (2 while it settles)
    static constexpr unsigned kStateBreakTouch = 7; // it has left

    std::int32_t identifier = 0; // the same for one finger across frames
    unsigned state = kStateTouching;
    float posX = 0; // 0 … 1 from the left edge
    float posY = 0; // 0 … 1 from the bottom edge
    float velX = 0; // trackpad widths and heights per second
    float velY = 0;
    float size = 0.5f; // contact size; a resting palm is large
};

// Everything on the trackpad at one moment.
struct TouchFrame {
    double timestamp = 0; // seconds on the clock's time since start
    std::vector<Touch> touches;
};

// Raw trackpad frames. Listeners get every frame on the main thread until their
// token is reset.
class Multitouch {
public:
    virtual ~Multitouch() = default;

    // The multitouch service of the current context; nullptr without one.
    static std::shared_ptr<Multitouch> shared();

    [[nodiscard]] virtual ObserverToken addListener(std::function<void(const TouchFrame&)> listener) = 0;
};

} // namespace plat::ev

#pragma once

#include <algorithm>
#include <optional>

namespace plat::ui {

// The clock animations run on: the current context's, 0 without one.
double animationTime();

// A number moving linearly from `from` to `to` over `duration` seconds from
// `start` (and back again when it autoreverses). While it runs it is what the
// screen shows; the model value is left alone, as for a layer animation.
struct PropertyAnimation {
    double from = 0;
    double to = 0;
    double start = 0;
    double duration = 0;
    bool autoreverses = false;

    double end() const { return start + duration * (autoreverses ? 2 : 1); }
    // The presented value at `now`, nullopt once the animation is over.
    std::optional<double> valueAt(double now) const
    {
        if (duration <= 0 || now >= end())
            return std::nullopt;
        double progress = std::max(0.0, (now - start) / duration);
        if (progress > 1)
            progress = 2 - progress;
        return from + (to - from) * progress;
    }
};

} // namespace plat::ui

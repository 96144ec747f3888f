#pragma once

#include "Platform/Events/Multitouch.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cstdint>

// Where a gesture is: waiting for it (possible), under way (began, changed), or
// over (ended, cancelled, failed). The recognizer only passes through the last
// three on its way back to possible.
enum class WFGestureRecognizerState : std::int64_t { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

// The common part of trackpad gesture recognizers: listening to the raw touch
// frames while enabled, and the state with the moves it may make. Subclasses
// read the frames in recognizeGestureWithEvent. Main thread only.
class WFGestureRecognizer {
public:
    using State = WFGestureRecognizerState;

    WFGestureRecognizer() = default;
    virtual ~WFGestureRecognizer();
    WFGestureRecognizer(const WFGestureRecognizer&) = delete;
    WFGestureRecognizer& operator=(const WFGestureRecognizer&) = delete;

    // Listens to the trackpad's frames while true. Enabling starts from a fresh
    // possible state, whatever was under way when the frames stopped coming.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Receives every frame while enabled.
    virtual void recognizeGestureWithEvent(const plat::ev::TouchFrame& frame);
    // Back to possible.
    virtual void reset();

    State state() const { return state_; }
    // Makes only the moves of the state table; the others are ignored. Reaching
    // ended, cancelled or failed resets to possible at once.
    void setState(State state);

    // The largest contact size per touch before a gesture under way is cancelled.
    double palmRejectionThreshold() const { return palmRejectionThreshold_; }
    void setPalmRejectionThreshold(double threshold) { palmRejectionThreshold_ = threshold; }

private:
    bool enabled_ = false;
    State state_ = State::Possible;
    double palmRejectionThreshold_ = 1.0;
    plat::ObserverToken multitouchListener_;
};

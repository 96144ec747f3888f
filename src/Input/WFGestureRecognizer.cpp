#include "Input/WFGestureRecognizer.h"

#include <array>
#include <utility>

namespace {

struct Transition {
    WFGestureRecognizerState from, to;
    bool resets;
};

using S = WFGestureRecognizerState;
constexpr std::array<Transition, 9> kTransitions{{
    {S::Possible, S::Ended, true},
    {S::Possible, S::Failed, true},
    {S::Possible, S::Began, false},
    {S::Began, S::Changed, false},
    {S::Began, S::Cancelled, true},
    {S::Began, S::Ended, true},
    {S::Changed, S::Changed, false},
    {S::Changed, S::Cancelled, true},
    {S::Changed, S::Ended, true},
}};

} // namespace

WFGestureRecognizer::~WFGestureRecognizer() { setEnabled(false); }

void WFGestureRecognizer::setEnabled(bool enabled)
{
    if (enabled && !enabled_) {
        // A gesture left half-way when the listener went away would never see its
        // lifting frame; the new listener starts clean.
        reset();
        if (auto multitouch = plat::ev::Multitouch::shared())
            // The token is this object's own and is reset before it goes away.
            multitouchListener_ =
                multitouch->addListener([this](const plat::ev::TouchFrame& frame) { recognizeGestureWithEvent(frame); });
    } else if (!enabled && enabled_) {
        multitouchListener_.reset();
    }
    enabled_ = enabled;
}

void WFGestureRecognizer::recognizeGestureWithEvent(const plat::ev::TouchFrame&) {}

void WFGestureRecognizer::reset() { state_ = State::Possible; }

void WFGestureRecognizer::setState(State state)
{
    for (const auto& transition : kTransitions) {
        if (transition.from != state_ || transition.to != state)
            continue;
        state_ = state;
        if (transition.resets)
            reset();
        return;
    }
}

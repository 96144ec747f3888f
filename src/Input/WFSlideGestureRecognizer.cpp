/*
 * Turns trackpad touch frames into a two-finger slide along the side of the pad. In the possible
 * state it waits for exactly two fingers to land in the top and side landing zones. In the began
 * state it keeps the cursor in place and drops palms and flicks, then after kChangeDelay moves to
 * changed, where the fingers' height is mapped to 0–1, smoothed and reported to the delegate.
 * Lifting ends with activation after kActivationDelay, or cancels before it. Each frame rearms a
 * timer that cancels a gesture whose frames stop.
 */
#include "Input/WFSlideGestureRecognizer.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Base/WFCoreGraphics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using plat::ev::Touch;
using plat::ev::TouchFrame;

// The landing zones: the upper finger at the very top of a side, the lower one
// not far below it on the same side.
constexpr float kUpperTouchMinimumY = 0.975f;
// Positions are 0 to 1 with larger posY higher on the pad, so these thresholds sit near the top
// edge.
constexpr float kLowerTouchMinimumY = 0.65f;
constexpr float kUpperTouchSideWidth = 0.2f;
constexpr float kLowerTouchSideWidth = 0.25f;
// A flick this fast (trackpad heights per second) is a scroll, not a slide.
constexpr float kFlickVelocity = 4.0f;
// The fingers must rest this long before positions are reported …
constexpr double kChangeDelay = 0.1;
// … and stay this long before lifting them activates anything.
constexpr double kActivationDelay = 0.2;
constexpr double kHighlightUpdateInterval = 0.012;
constexpr std::size_t kMovingAverageLength = 5;
// The band of the trackpad's height that maps onto the list, top to bottom.
constexpr double kTrackTop = 0.15;
constexpr double kTrackHeight = 0.7;

bool anyTouchLeft(const TouchFrame& frame)
{
    // A breaking touch is a finger being lifted; one is enough to end or cancel.
    return std::any_of(frame.touches.begin(), frame.touches.end(),
                       [](const Touch& touch) { return touch.state == Touch::kStateBreakTouch; });
}

// With width 0.2: x = 0.1 or 0.9 is near a side, and 0.5 is not.
bool nearSide(float x, float sideWidth) { return x < sideWidth || x > 1 - sideWidth; }

// 0 at the top edge, 1 at the bottom.
double touchY(const TouchFrame& frame)
{
    // Only reached from changed frames, which hold one or two touches. For example, posY 0.9 and
    // 0.7 give 1 − 0.8 = 0.2.
    double sum = 0;
    for (const auto& touch : frame.touches)
        sum += touch.posY;
    return 1 - sum / static_cast<double>(frame.touches.size());
}

} // namespace

void WFSlideGestureRecognizer::setDoubleTouchGestureEnabled(bool enabled)
{
    // A slide cut off by the setting would leave its Panel on screen.
    if (!enabled)
        cancel();
    doubleTouchGestureEnabled_ = enabled;
    setEnabled(enabled);
}

bool WFSlideGestureRecognizer::doubleTouchGestureActive() const
{
    return doubleTouchGestureEnabled_ && state() != State::Possible;
}

void WFSlideGestureRecognizer::reenableIfEnabled()
{
    if (!enabled())
        return;
    // The lifting frame of a slide under way at sleep never comes.
    cancel();
    setEnabled(false);
    if (doubleTouchGestureEnabled_)
        setEnabled(true);
}

void WFSlideGestureRecognizer::cancel() { gestureCancelledWithEvent(); }

void WFSlideGestureRecognizer::recognizeGestureWithEvent(const TouchFrame& frame)
{
    const std::size_t count = frame.touches.size();
    // Zero or three or more fingers abandon any slide, from any state.
    if (count == 0 || count >= 3) {
        gestureCancelledWithEvent();
    } else if (state() == State::Possible) {
        // A landing finger is required, so two fingers already resting and then moving into the
        // zones never start a gesture.
        const bool landing = std::any_of(frame.touches.begin(), frame.touches.end(), [](const Touch& touch) {
            return touch.state == Touch::kStateMakeTouch;
        });
        if (count == 2 && landing) {
            const bool firstIsUpper = frame.touches[0].posY > frame.touches[1].posY;
            const Touch& upper = frame.touches[firstIsUpper ? 0 : 1];
            const Touch& lower = frame.touches[firstIsUpper ? 1 : 0];
            // For example, upper at (0.05, 0.98) and lower at (0.1, 0.8) start a gesture; a lower
            // finger at y 0.6 does not.
            if (upper.posY > kUpperTouchMinimumY && lower.posY > kLowerTouchMinimumY &&
                nearSide(upper.posX, kUpperTouchSideWidth) && nearSide(lower.posX, kLowerTouchSideWidth)) {
                // The upper finger alone decides later whether positions are reported.
                primaryTouchIdentifier_ = upper.identifier;
                gestureBeganWithEvent(frame);
            }
        }
    } else {
        // Prevents a second warp in the frame where began turns into changed.
        bool warped = false;
        if (state() == State::Began) {
            // The palm threshold grows with the finger count, so two touches are allowed twice the
            // size.
            const double palmSize = palmRejectionThreshold() * static_cast<double>(count);
            const bool palmOrFlick = std::any_of(frame.touches.begin(), frame.touches.end(), [&](const Touch& touch) {
                return std::fabs(touch.velY) > kFlickVelocity || touch.size > palmSize;
            });
            if (anyTouchLeft(frame) || palmOrFlick) {
                gestureCancelledWithEvent();
            } else {
                warpCursorBack();
                warped = true;
                // Changed is tested again below, so this transition frame already reports a
                // position.
                if (frame.timestamp - beganTimestamp_ > kChangeDelay)
                    setState(State::Changed);
            }
        }
        if (state() == State::Changed) {
            if (anyTouchLeft(frame)) {
                // Began at 10.0: a lift at 10.15 cancels, and a lift at 10.25 activates.
                if (frame.timestamp - beganTimestamp_ > kActivationDelay)
                    gestureEndedWithEvent();
                else
                    gestureCancelledWithEvent();
            } else {
                if (!warped)
                    warpCursorBack();
                const auto primary = std::find_if(frame.touches.begin(), frame.touches.end(), [&](const Touch& touch) {
                    return touch.identifier == primaryTouchIdentifier_;
                });
                // Positions are reported only while the upper finger is among the touches and in
                // one of the listed states.
                if (primary != frame.touches.end() && (primary->state == 2 || primary->state == Touch::kStateTouching))
                    gestureChangedWithEvent(frame);
            }
        }
    }
    // Every frame rearms the timer, so it fires only after kStalledGestureTimeout without frames.
    watchForStalledFrames();
}

void WFSlideGestureRecognizer::gestureBeganWithEvent(const TouchFrame& frame)
{
    beganTimestamp_ = frame.timestamp;
    // Reset to 0 so the first changed frame passes the throttle.
    lastHighlightUpdateTimestamp_ = 0;
    initialCursorLocation_ = WFCoreGraphics::cursorLocation();
    touchYMovingAverageQueue_.clear();
    setState(State::Began);
}

void WFSlideGestureRecognizer::gestureChangedWithEvent(const TouchFrame& frame)
{
    // Frames within 12 ms of the last update are dropped, which limits the delegate to about 83
    // updates a second.
    if (frame.timestamp - lastHighlightUpdateTimestamp_ <= kHighlightUpdateInterval)
        return;
    lastHighlightUpdateTimestamp_ = frame.timestamp;
    // Maps the 0.15–0.85 band onto 0–1, unclamped: touchY 0.5 gives 0.5, and 0.1 gives about
    // −0.07.
    touchYMovingAverageQueue_.push_front((touchY(frame) - kTrackTop) / kTrackHeight);
    // Only the five newest positions are kept, newest at the front.
    if (touchYMovingAverageQueue_.size() > kMovingAverageLength)
        touchYMovingAverageQueue_.pop_back();
    // The mean of up to five positions smooths jitter between frames.
    const double mean = std::accumulate(touchYMovingAverageQueue_.begin(), touchYMovingAverageQueue_.end(), 0.0) /
                        static_cast<double>(touchYMovingAverageQueue_.size());
    if (auto delegate = delegate_.lock())
        delegate->gestureRecognizer(*this, mean);
}

void WFSlideGestureRecognizer::gestureEndedWithEvent()
{
    if (auto delegate = delegate_.lock())
        delegate->activateSelectedItemForGestureRecognizer(*this);
    setState(State::Ended);
}

void WFSlideGestureRecognizer::gestureCancelledWithEvent()
{
    // A no-op when nothing is under way, so repeated cancels and stale timers are harmless.
    if (state() == State::Possible)
        return;
    // Before the changed state nothing was shown, so there is nothing to take back.
    if (state() == State::Changed)
        if (auto delegate = delegate_.lock())
            delegate->cancelSelectionForGestureRecognizer(*this);
    setState(State::Cancelled);
}

void WFSlideGestureRecognizer::warpCursorBack() const { plat::ws::Interface::current().warpCursor(initialCursorLocation_); }

void WFSlideGestureRecognizer::watchForStalledFrames()
{
    // Any earlier timer is cancelled so that only one is pending.
    stalledGestureCheck_.cancel();
    auto* context = plat::Context::currentOrNull();
    if (state() == State::Possible || !context)
        return;
    stalledGestureCheck_ =
        context->mainRunLoop().after(kStalledGestureTimeout, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->cancel();
        });
}

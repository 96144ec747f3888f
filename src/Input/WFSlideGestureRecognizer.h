#pragma once

#include "Input/WFGestureRecognizer.h"
#include "Platform/Foundation/Executor.h"
#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <deque>
#include <memory>

class WFSlideGestureRecognizer;

// Told by the slide gesture recognizer where two fingers sliding down the side
// of the trackpad are (0 at the top, 1 at the bottom), and when they lift or the
// gesture is abandoned. Main thread only.
class WFSlideGestureRecognizerDelegate {
public:
    virtual ~WFSlideGestureRecognizerDelegate() = default;
    virtual void gestureRecognizer(WFSlideGestureRecognizer& recognizer, double selectItemForTouchY) = 0;
    virtual void activateSelectedItemForGestureRecognizer(WFSlideGestureRecognizer& recognizer) = 0;
    virtual void cancelSelectionForGestureRecognizer(WFSlideGestureRecognizer& recognizer) = 0;
};

// Recognizes two fingers placed at a top corner of the trackpad and slid down
// along its side. While they slide the pointer stays where it was. Main thread only.
class WFSlideGestureRecognizer final : public WFGestureRecognizer,
                                       public std::enable_shared_from_this<WFSlideGestureRecognizer> {
public:
    // A gesture whose frames stop this long (the trackpad went away, or frames
    // were lost) is cancelled, so that it never keeps swallowing scrolling.
    static constexpr double kStalledGestureTimeout = 0.5;

    static std::shared_ptr<WFSlideGestureRecognizer> create() { return std::make_shared<WFSlideGestureRecognizer>(); }

    std::shared_ptr<WFSlideGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WFSlideGestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The two-finger gesture is switched on (the trackpad's frames are listened to).
    bool doubleTouchGestureEnabled() const { return doubleTouchGestureEnabled_; }
    void setDoubleTouchGestureEnabled(bool enabled);
    // A two-finger slide is in progress.
    bool doubleTouchGestureActive() const;
    // Listens to the trackpad again (after the computer wakes) when the gesture is on.
    void reenableIfEnabled();
    // Abandons a slide in progress.
    void cancel();

    void recognizeGestureWithEvent(const plat::ev::TouchFrame& frame) override;

    std::int32_t primaryTouchIdentifier() const { return primaryTouchIdentifier_; }
    double beganTimestamp() const { return beganTimestamp_; }
    double lastHighlightUpdateTimestamp() const { return lastHighlightUpdateTimestamp_; }
    // The last (at most five) mapped positions, newest first.
    const std::deque<double>& touchYMovingAverageQueue() const { return touchYMovingAverageQueue_; }
    plat::Point initialCursorLocation() const { return initialCursorLocation_; }

private:
    void gestureBeganWithEvent(const plat::ev::TouchFrame& frame);
    void gestureChangedWithEvent(const plat::ev::TouchFrame& frame);
    void gestureEndedWithEvent();
    void gestureCancelledWithEvent();
    void warpCursorBack() const;
    void watchForStalledFrames();

    std::weak_ptr<WFSlideGestureRecognizerDelegate> delegate_;
    bool doubleTouchGestureEnabled_ = false;
    std::int32_t primaryTouchIdentifier_ = 0;
    double beganTimestamp_ = 0;
    double lastHighlightUpdateTimestamp_ = 0;
    std::deque<double> touchYMovingAverageQueue_;
    plat::Point initialCursorLocation_{};
    plat::TaskHandle stalledGestureCheck_;
};

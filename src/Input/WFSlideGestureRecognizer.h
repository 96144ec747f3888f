#pragma once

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
// along its side. Main thread only.
class WFSlideGestureRecognizer : public std::enable_shared_from_this<WFSlideGestureRecognizer> {
public:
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

private:
    std::weak_ptr<WFSlideGestureRecognizerDelegate> delegate_;
    bool doubleTouchGestureEnabled_ = false;
};

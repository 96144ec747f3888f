#include "Input/WFSlideGestureRecognizer.h"

// The recognition itself comes with the gesture recognizers; until then the
// setting is kept and no slide is ever in progress.

void WFSlideGestureRecognizer::setDoubleTouchGestureEnabled(bool enabled) { doubleTouchGestureEnabled_ = enabled; }

bool WFSlideGestureRecognizer::doubleTouchGestureActive() const { return false; }

void WFSlideGestureRecognizer::reenableIfEnabled() {}

void WFSlideGestureRecognizer::cancel() {}

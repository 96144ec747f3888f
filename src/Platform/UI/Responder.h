#pragma once

#include "Platform/Foundation/Geometry.h"

#include <memory>

namespace plat::ui {

class TrackingArea;

struct Event {
    enum class Type { MouseEntered, MouseExited, MouseMoved, ScrollWheel };
    Type type;
    Point locationInWindow;
    std::shared_ptr<TrackingArea> trackingArea; // for entered and exited
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
};

// A link of the responder chain: view → superview → … → window → window
// controller. Every event a responder does not handle goes to the next one.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void mouseEntered(const Event& event) { forward(&Responder::mouseEntered, event); }
    virtual void mouseExited(const Event& event) { forward(&Responder::mouseExited, event); }
    virtual void mouseMoved(const Event& event) { forward(&Responder::mouseMoved, event); }
    virtual void scrollWheel(const Event& event) { forward(&Responder::scrollWheel, event); }

    virtual bool acceptsFirstResponder() const { return false; }

private:
    void forward(void (Responder::*handler)(const Event&), const Event& event)
    {
        if (auto next = nextResponder())
            ((*next).*handler)(event);
    }
};

} // namespace plat::ui

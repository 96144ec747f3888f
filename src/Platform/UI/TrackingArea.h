#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/Responder.h"

#include <memory>

namespace plat::ui {

// A region of a view that reports the pointer entering, leaving and moving to
// its owner (and up the owner's responder chain).
class TrackingArea {
public:
    enum Option : unsigned {
        MouseEnteredAndExited = 0x01,
        MouseMoved = 0x02,
        ActiveAlways = 0x80,
        InVisibleRect = 0x200, // follows the view's bounds; the rectangle is ignored
    };

    TrackingArea(const Rect& rect, unsigned options, std::weak_ptr<Responder> owner)
        : rect_(rect), options_(options), owner_(std::move(owner))
    {
    }

    const Rect& rect() const { return rect_; }
    unsigned options() const { return options_; }
    std::shared_ptr<Responder> owner() const { return owner_.lock(); }

    // Whether the pointer was inside at the last check (kept by the application).
    bool isInside() const { return inside_; }
    void setInside(bool inside) { inside_ = inside; }

private:
    Rect rect_;
    unsigned options_;
    std::weak_ptr<Responder> owner_;
    bool inside_ = false;
};

} // namespace plat::ui

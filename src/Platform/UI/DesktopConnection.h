#pragma once

#include "Platform/Foundation/Geometry.h"

#include <memory>

namespace plat::ui {

// The window server's side of the application's own windows and of its
// activation: window numbers, which windows are on screen, and the request to
// become the active application. Whoever models a desktop registers one as a
// service of the context; without one the application keeps its windows to itself.
class DesktopConnection {
public:
    virtual ~DesktopConnection() = default;

    // The connection of the current context; nullptr without one.
    static std::shared_ptr<DesktopConnection> shared();

    // A window number no other window of the desktop has.
    virtual int newWindowNumber() = 0;
    // The window is on screen (or moved to the front) with this frame (top-left
    // coordinates); one that joins all spaces shows on every space of its display.
    virtual void windowOrderedFront(int number, const Rect& topLeftFrame, bool onAllSpaces) = 0;
    // The window left the screen; one that is not closed stays on its space, off
    // screen, as a hidden or minimized window does.
    virtual void windowOrderedOut(int number, bool closed) = 0;
    // The application asks to become the active application; the desktop shows
    // the space of its front window when none of its windows is on a shown space.
    virtual void activateApplication() = 0;
};

} // namespace plat::ui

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
    // coordinates), on the space its display shows; one that joins all spaces
    // shows on every space of its display. The key window ordered front on a space
    // that is not shown brings that space up while the application is active.
    virtual void windowOrderedFront(int number, const Rect& topLeftFrame, bool onAllSpaces, bool isKey) = 0;
    // The window on screen took a new frame (top-left coordinates); on another
    // display it joins the space that display shows.
    virtual void windowMoved(int number, const Rect& topLeftFrame) = 0;
    // The window on screen became the key window: it brings its space up while the
    // application is active, as the key window ordered front does.
    virtual void windowBecameKey(int number) = 0;
    // The window left the screen; one that is not closed stays on its space, off
    // screen, as a hidden or minimized window does.
    virtual void windowOrderedOut(int number, bool closed) = 0;
    // The window is on a space one of the displays shows now. A window the
    // desktop does not know (not yet ordered in) counts as shown.
    virtual bool isWindowOnShownSpace(int number) const = 0;
    // The application asks to become the active application; the desktop shows
    // the space of its key window (`keyWindowNumber`, 0 for none) when that is not
    // shown, else the space of its front window when none of its windows holds a
    // shown space (one that joins all spaces holds none).
    virtual void activateApplication(int keyWindowNumber) = 0;
};

} // namespace plat::ui

#pragma once

namespace plat::ui {

class Window;

// Told about a window's key and main status; every method is optional.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    virtual void windowDidBecomeMain(Window&) {}
    virtual void windowDidResignMain(Window&) {}
};

} // namespace plat::ui

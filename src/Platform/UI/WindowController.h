#pragma once

#include "Platform/UI/Responder.h"

#include <memory>
#include <utility>

namespace plat::ui {

class ViewController;
class Window;

// Owns a window and follows it in the responder chain (events the window does
// not handle come here). Make one with `make` so the window links back to it.
class WindowController : public Responder {
public:
    template <class T, class... Args> static std::shared_ptr<T> make(Args&&... args)
    {
        auto controller = std::make_shared<T>(std::forward<Args>(args)...);
        controller->setWindow(controller->window());
        return controller;
    }

    explicit WindowController(std::shared_ptr<Window> window = nullptr) : window_(std::move(window)) {}
    ~WindowController() override;

    std::shared_ptr<Window> window() const { return window_; }
    // Takes the window and becomes its controller.
    void setWindow(const std::shared_ptr<Window>& window);
    // Orders the window to the front and makes it key when it can be; a
    // content view controller hears will-appear before and did-appear after.
    virtual void showWindow();

    // The controller whose view is the window's content. Replacing it tells
    // the old one it disappears and, when the window is on screen, the new one
    // it appears.
    std::shared_ptr<ViewController> contentViewController() const { return contentViewController_; }
    void setContentViewController(std::shared_ptr<ViewController> controller);

private:
    std::shared_ptr<Window> window_;
    std::shared_ptr<ViewController> contentViewController_;
};

} // namespace plat::ui

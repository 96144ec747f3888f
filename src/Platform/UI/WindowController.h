#pragma once

#include "Platform/UI/Responder.h"

#include <memory>
#include <utility>

namespace plat::ui {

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
    // Orders the window to the front and makes it key when it can be.
    virtual void showWindow();

private:
    std::shared_ptr<Window> window_;
};

} // namespace plat::ui

#include "Platform/UI/WindowController.h"

#include "Platform/UI/Window.h"

namespace plat::ui {

WindowController::~WindowController() = default;

void WindowController::setWindow(const std::shared_ptr<Window>& window)
{
    if (window_ && window_ != window)
        window_->setWindowController(nullptr);
    window_ = window;
    if (window_)
        window_->setWindowController(std::static_pointer_cast<WindowController>(shared_from_this()));
}

void WindowController::showWindow()
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

} // namespace plat::ui

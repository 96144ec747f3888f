/*
 * Links a controller and its window both ways, and sends a content view controller its appearance
 * calls around showing the window or swapping the content: will-appear and will-disappear before
 * the window changes, did-appear and did-disappear after.
 */
#include "Platform/UI/WindowController.h"

#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace plat::ui {

WindowController::~WindowController() = default;

void WindowController::setWindow(const std::shared_ptr<Window>& window)
{
    // Only a different window loses its link, so setting the same window again, as make does,
    // keeps the link.
    if (window_ && window_ != window)
        window_->setWindowController(nullptr);
    window_ = window;
    if (window_)
        window_->setWindowController(std::static_pointer_cast<WindowController>(shared_from_this()));
}

void WindowController::showWindow()
{
    if (!window_)
        return;
    // Taken from the visibility before the window is shown, so an already visible window sends no
    // appearance calls.
    const bool appearing = !window_->isVisible() && contentViewController_;
    if (appearing)
        contentViewController_->viewWillAppear();
    window_->makeKeyAndOrderFront();
    if (appearing)
        contentViewController_->viewDidAppear();
}

void WindowController::setContentViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == contentViewController_)
        return;
    // Off screen or without a window, neither controller hears anything, though a window still
    // gets the new view as its content.
    const bool onScreen = window_ && window_->isVisible();
    if (contentViewController_ && onScreen)
        contentViewController_->viewWillDisappear();
    auto previous = std::exchange(contentViewController_, std::move(controller));
    const auto view = contentViewController_ ? contentViewController_->view() : nullptr; // loaded before it appears
    if (contentViewController_ && onScreen)
        contentViewController_->viewWillAppear();
    if (window_)
        window_->setContentView(view);
    if (previous && onScreen)
        previous->viewDidDisappear();
    if (contentViewController_ && onScreen)
        contentViewController_->viewDidAppear();
}

} // namespace plat::ui

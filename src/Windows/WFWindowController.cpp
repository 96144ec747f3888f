/*
 * Tracks whether the pointer is inside the window's content view. `mouseEntered` sets it true, and
 * while it stays true a main-run-loop task re-tests it every 0.1 seconds through
 * `updateMouseInside`; the first test that finds the pointer outside stops the polling. On
 * request, the controller also passes every WFView frame-change notification to
 * `viewFrameDidChange`, which is empty here and meant for subclasses. Queued work and observers
 * hold the controller weakly, so they never keep it alive.
 */
#include "Windows/WFWindowController.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"
#include "Interface/WFView.h"

namespace {
constexpr char kUpdateMouseInside[] = "updateMouseInside";
}

WFWindowController::WFWindowController(std::shared_ptr<WFWindow> window)
    : plat::ui::WindowController(std::move(window))
{
}

WFWindowController::~WFWindowController()
{
    // A pending poll is cancelled so it cannot fire for this controller after destruction; this is
    // skipped when no platform context exists.
    if (plat::Context::currentOrNull())
        plat::RunLoop::main().cancelPrevious(this, kUpdateMouseInside);
}

std::shared_ptr<WFWindow> WFWindowController::window() const
{
    return std::static_pointer_cast<WFWindow>(plat::ui::WindowController::window());
}

void WFWindowController::setMouseInside(bool inside)
{
    mouseInside_ = inside;
    if (!inside)
        return;
    // Keep re-testing while the pointer is inside; the first miss ends the polling.
    auto& runLoop = plat::RunLoop::main();
    // Cancelling first keeps at most one queued poll per controller, even after repeated entries.
    runLoop.cancelPrevious(this, kUpdateMouseInside);
    std::weak_ptr<WFWindowController> weakSelf = std::static_pointer_cast<WFWindowController>(shared_from_this());
    runLoop.perform(this, kUpdateMouseInside, kMouseInsidePollInterval, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->updateMouseInside();
    });
}

void WFWindowController::updateMouseInside()
{
    bool inside = false;
    auto window = this->window();
    auto content = window ? window->contentView() : nullptr;
    if (content) {
        // The pointer location is converted from screen coordinates into window coordinates, then
        // into the content view's coordinates.
        const plat::Point inWindow = window->convertPointFromScreen(plat::ui::Application::shared().mouseLocation());
        // With no window or content view the pointer counts as outside, and polling stops.
        inside = content->bounds().contains(content->convertPointFromView(inWindow, nullptr));
    }
    setMouseInside(inside);
}

void WFWindowController::mouseEntered(const plat::ui::Event&)
{
    setMouseInside(true);
}

void WFWindowController::setObservesViewFrames(bool observes)
{
    if (!observes) {
        viewFramesObservation_.reset();
        return;
    }
    // Returning early here prevents a second observer when one is already active.
    if (viewFramesObservation_.isActive())
        return;
    std::weak_ptr<WFWindowController> weakSelf = std::static_pointer_cast<WFWindowController>(shared_from_this());
    viewFramesObservation_ = plat::Context::current().defaultCenter().addObserver(
        WFViewFrameDidChangeNotification, nullptr, [weakSelf](const plat::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->viewFrameDidChange(notification);
        });
}

void WFWindowController::viewFrameDidChange(const plat::Notification&) {}

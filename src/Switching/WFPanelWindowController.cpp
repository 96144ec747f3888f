/*
 * Builds and drives one panel window. windowController creates the window and its controller, then
 * setUp sets the level, width, alignment, a content view with an inset-style outline, a tracking
 * area and an appearance observer. showWindowOnScreen and hideWindow flip windowActive_ at once,
 * and their delayed blocks check that flag, so whichever request came last wins. The width comes
 * from the width step and the appearance's content size, and is recomputed whenever the appearance
 * changes. Escape, key equivalents and wheel events go to the action dispatcher; without one they
 * are ignored.
 */
#include "Switching/WFPanelWindowController.h"

#include "Input/WFActionDispatcher.h"
#include "Interface/WFAppearance.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindow.h"

#include <cmath>

std::shared_ptr<WFPanelWindowController> WFPanelWindowController::windowController()
{
    auto window = std::make_shared<WFPanelWindow>(plat::Rect(), plat::ui::WindowStyleNonactivatingPanel);
    auto controller = plat::ui::WindowController::make<WFPanelWindowController>(window);
    // setUp runs only after the controller is owned by a shared_ptr, because it calls
    // shared_from_this.
    controller->setUp();
    return controller;
}

double WFPanelWindowController::windowWidth(std::int64_t widthStep, std::int64_t contentSize)
{
    // Example: step 0 at size 0 gives 470; step 6 at size 4 gives ceil(1.32 × 950) = 1254.
    return std::ceil((1 + 0.08 * double(contentSize)) * (80 * double(widthStep) + 470));
}

void WFPanelWindowController::setUp()
{
    auto window = this->window();
    window->setTitle("Panel");
    window->setLevel(kWindowLevel);
    window->setCollectionBehavior(kCollectionBehavior);
    updateWindowWidth();
    window->setHorizontalAlignment(WFWindowHorizontalAlignmentCenter);
    window->setVerticalAlignment(WFWindowVerticalAlignmentSpotlight);
    windowActive_ = false;

    contentView_ = plat::ui::View::create<WFPanelContentView>();
    window->setContentView(contentView_);
    // The window's corners are masked to match the content view's rounded corners.
    window->setCornerMask(contentView_->roundedCornersMaskImage());
    auto outlineView = plat::ui::View::create<WFOutlineView>();
    outlineView->setStyle(plat::ui::TableViewStyle::Inset);
    contentView_->setOutlineView(outlineView);

    using Option = plat::ui::TrackingArea::Option;
    trackingArea_ = std::make_shared<plat::ui::TrackingArea>(
        plat::Rect(), Option::MouseEnteredAndExited | Option::MouseMoved | Option::ActiveAlways | Option::InVisibleRect,
        contentView_);
    contentView_->addTrackingArea(trackingArea_);

    // Frame changes are reported through viewFrameDidChange, which relays out the panel when the
    // outline's size changes.
    setObservesViewFrames(true);
    // The observer holds only a weak pointer, so it never keeps the controller alive.
    const std::weak_ptr<WFPanelWindowController> weakSelf =
        std::static_pointer_cast<WFPanelWindowController>(shared_from_this());
    appearanceObservation_ = plat::Context::current().defaultCenter().addObserver(
        WFAppearanceDidChangeNotification, nullptr, [weakSelf](const plat::Notification&) {
            if (auto self = weakSelf.lock())
                self->appearanceDidChange();
        });
}

void WFPanelWindowController::showWindowOnScreen(const plat::ui::ScreenRef& screen)
{
    auto window = this->window();
    // A panel that is already shown keeps its screen and alpha and is only brought to the front.
    if (windowActive_) {
        window->orderFront();
        return;
    }
    window->setDisplayScreen(screen);
    // The command text choice is made before layout, so that the panel height includes or omits
    // the text.
    contentView_->setShowCommandTextView(actionDispatcher_ && actionDispatcher_->needsCommandTextView());
    // The window starts transparent and is laid out and ordered in first; it becomes visible
    // kAlphaDelay later, already in place.
    window->setAlphaValue(0);
    window->layoutAnimated(false);
    window->orderFront();
    windowActive_ = true;
    const std::weak_ptr<WFPanelWindowController> weakSelf =
        std::static_pointer_cast<WFPanelWindowController>(shared_from_this());
    plat::RunLoop::main().after(kAlphaDelay, [weakSelf] {
        // A panel hidden meanwhile stays transparent until it leaves.
        if (auto self = weakSelf.lock(); self && self->windowActive_)
            self->window()->setAlphaValue(1.0);
    });
}

void WFPanelWindowController::hideWindow()
{
    // The flag is cleared at once, so a pending fade-in sees the hide and leaves the window
    // transparent.
    windowActive_ = false;
    const std::weak_ptr<WFPanelWindowController> weakSelf =
        std::static_pointer_cast<WFPanelWindowController>(shared_from_this());
    plat::RunLoop::main().after(kOrderOutDelay, [weakSelf] {
        // A panel shown again meanwhile stays.
        if (auto self = weakSelf.lock(); self && !self->windowActive_)
            self->window()->orderOut();
    });
}

void WFPanelWindowController::setWidth(std::int64_t width)
{
    WFWindowController::setWidth(width);
    appearanceDidChange();
    // Relayout happens only once a screen is assigned; before that, the new width waits for the
    // next show.
    if (window()->displayScreen())
        window()->layoutAnimated(false);
}

void WFPanelWindowController::updateWindowWidth()
{
    window()->setWidth(windowWidth(width(), WFAppearance::currentAppearence()->contentSize()));
}

void WFPanelWindowController::appearanceDidChange()
{
    updateWindowWidth();
    if (contentView_) {
        contentView_->updateStyle();
        contentView_->setNeedsLayout();
    }
}

void WFPanelWindowController::viewFrameDidChange(const plat::Notification& notification)
{
    // Only frame changes of this panel's own outline, and only while the panel is shown, trigger a
    // relayout.
    if (!windowActive_ || !contentView_ || notification.sender != contentView_->outlineView().get())
        return;
    contentView_->setShowCommandTextView(actionDispatcher_ && actionDispatcher_->needsCommandTextView());
    window()->layoutAnimated(false);
}

// The first item is pinned only while the panel is shown, so resizing keeps it steady under the
// pointer.
bool WFPanelWindowController::layoutShouldMaintainFirstItemPositionForWindow(WFWindow&) { return windowActive_; }

double WFPanelWindowController::firstItemViewOffsetFromTopForWindow(WFWindow&)
{
    // The offset adds the same pieces as the content view's layout. Example: top inset 6, text
    // height 30 and spacing 1, and an outline offset of 5 give 42.
    double offset = contentView_->borderInsets().top;
    if (contentView_->showCommandTextView())
        offset += contentView_->commandTextView()->intrinsicContentSize().height + WFPanelContentView::kCommandTextSpacing;
    if (const auto& outline = contentView_->outlineView())
        offset += outline->firstItemViewOffsetFromTop();
    return offset;
}

void WFPanelWindowController::cancelOperation()
{
    if (actionDispatcher_)
        actionDispatcher_->deactivatePanels();
}

bool WFPanelWindowController::performKeyEquivalent(const plat::ui::Event& event)
{
    return actionDispatcher_ && actionDispatcher_->performKeyEquivalent(event);
}

void WFPanelWindowController::scrollWheel(const plat::ui::Event& event)
{
    if (actionDispatcher_)
        actionDispatcher_->scrollThroughItems(event);
}

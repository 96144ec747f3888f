/*
 * Runs a top-level window: its frame in screen coordinates with a bottom-left origin, its content
 * and title bar views, first responder, event dispatch, fades, frame animations and swipe
 * tracking. Every frame change goes through applyFrame, which ends any animation, resizes both
 * views, posts move and resize notifications and tells the shared Application. The Application
 * also registers the window and answers which window is key and which is main. Events enter at
 * sendEvent, which lays the views out, hit-tests the title bar before the content and falls back
 * to the window itself. Methods that call shared_from_this need the window to be owned by a shared
 * pointer.
 */
#include "Platform/UI/Window.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/DesktopConnection.h"
#include "Platform/UI/TitleBar.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WindowController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plat::ui {

namespace {

double now() { return animationTime(); }

} // namespace

// The frame starts as the content rect with the bar's height added on top, none for full-size
// content. An empty rect leaves placed_ false, so center picks the first screen.
Window::Window(const Rect& contentRect, unsigned styleMask)
    : application_(Application::sharedPointer()), styleMask_(styleMask), frame_(contentRect),
      placed_(!contentRect.isEmpty()), windowNumber_(Application::shared().registerWindow(this))
{
    if (!(styleMask_ & WindowStyleFullSizeContentView))
        frame_.size.height += titleBarHeight();
}

Window::~Window()
{
    if (auto application = application_.lock())
        application->unregisterWindow(this);
}

// This stops any running fade; 1.5 clamps to 1 and -0.2 clamps to 0.
void Window::setAlphaValue(double alpha)
{
    alphaAnimation_.reset();
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

double Window::alphaValue() const
{
    if (alphaAnimation_) {
        if (auto presented = alphaAnimation_->valueAt(now()))
            return *presented;
    }
    return alpha_;
}

// The fade starts from the presented value, so interrupting another fade does not jump. The
// completion runs after the duration, at once for zero or negative, even if a later change
// replaced the fade.
void Window::setAlphaValueAnimated(double alpha, double duration, std::function<void()> completion)
{
    const double from = alphaValue();
    setAlphaValue(alpha);
    if (duration > 0)
        alphaAnimation_ = PropertyAnimation{from, alpha_, now(), duration};
    RunLoop::main().after(std::max(duration, 0.0), [completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

// frame_ already holds the destination. While an animation runs, this mixes linearly from its
// start: x going from 0 to 100 over 0.2s gives, 0.05s in, progress 0.25 and x 25.
Rect Window::frame() const
{
    if (!animation_)
        return frame_;
    const double progress = (now() - animation_->start) / animation_->duration;
    if (progress >= 1)
        return frame_;
    auto mix = [progress](double from, double to) { return from + (to - from) * std::max(progress, 0.0); };
    const Rect& a = animation_->from;
    const Rect& b = animation_->to;
    return Rect(mix(a.origin.x, b.origin.x), mix(a.origin.y, b.origin.y), mix(a.size.width, b.size.width),
                mix(a.size.height, b.size.height));
}

// Keeps the top edge fixed: with maxY 500, the new minY is 500 minus the content height plus the
// bar. Because it calls applyFrame, it does not mark the window as placed.
void Window::setContentSize(Size size)
{
    const Rect current = frame();
    const double height = size.height + ((styleMask_ & WindowStyleFullSizeContentView) ? 0 : titleBarHeight());
    applyFrame(Rect(current.minX(), current.maxY() - height, size.width, height), true);
}

void Window::setTitle(std::string title)
{
    title_ = std::move(title);
    if (titleBarView_)
        titleBarView_->setNeedsLayout();
}

void Window::setTitleVisibility(WindowTitleVisibility visibility)
{
    titleVisibility_ = visibility;
    if (titleBarView_)
        titleBarView_->setNeedsLayout();
}

double Window::titleBarHeightFor(const Toolbar* toolbar) const
{
    if (!(styleMask_ & WindowStyleTitled))
        return 0;
    return toolbar && toolbar->isVisible() ? TitleBarView::kHeightWithToolbar : TitleBarView::kHeight;
}

double Window::titleBarHeight() const { return titleBarHeightFor(toolbar_.get()); }

void Window::setToolbar(std::shared_ptr<Toolbar> toolbar)
{
    const bool underBar = (styleMask_ & WindowStyleFullSizeContentView) != 0;
    // The growth is measured before toolbar_ changes, since titleBarHeight reads the current
    // toolbar. The frame then grows downward by that amount, keeping its top edge.
    const double growth = underBar ? 0 : titleBarHeightFor(toolbar.get()) - titleBarHeight();
    toolbar_ = std::move(toolbar);
    const Rect current = frame();
    applyFrame(Rect(current.minX(), current.minY() - growth, current.width(), current.height() + growth), true);
}

// Returns the part of the presented frame below the bar, in window coordinates; its height never
// goes below 0.
Rect Window::contentLayoutRect() const
{
    const Rect current = frame();
    return Rect(0, 0, current.width(), std::max(0.0, current.height() - titleBarHeight()));
}

// The bar is made on first use, and only for titled windows; resizeContentView then places it at
// the top.
std::shared_ptr<TitleBarView> Window::titleBarView()
{
    if (!(styleMask_ & WindowStyleTitled))
        return nullptr;
    if (!titleBarView_) {
        auto self = std::static_pointer_cast<Window>(shared_from_this());
        titleBarView_ = View::create<TitleBarView>(self);
        titleBarView_->setWindow(self);
        resizeContentView();
    }
    return titleBarView_;
}

void Window::center()
{
    auto& application = Application::shared();
    // Only a window with a place of its own has a screen to be centred on.
    ScreenRef target;
    if (placed_)
        target = screen();
    else if (!application.screens().empty())
        target = application.screens().front();
    if (!target)
        target = application.mainScreen();
    if (!target)
        return;
    const Rect visible = target->visibleFrame();
    const Rect current = frame();
    const double freeHeight = visible.height() - current.height();
    double x = std::round(visible.minX() + (visible.width() - current.width()) / 2);
    // Two thirds of the free height lie below the window. With a visible frame from 0 to 900, a
    // 300-tall window gets y 400 and its top at 700.
    double y = std::round(visible.minY() + freeHeight * 2 / 3);
    // A window taller or wider than the screen keeps its title bar reachable, as
    // the window server's constraining does: its top edge at the top of the
    // visible frame, and its left edge, where the close button is, inside it.
    y = std::min(y, visible.maxY() - current.height());
    x = std::max(x, visible.minX());
    // For a 1000-tall window on that screen, y rounds to -67 and the clamp lowers it to -100,
    // putting the top at 900.
    setFrame(Rect(x, y, current.width(), current.height()));
}

// A frame set from outside counts as a real place; internal resizes call applyFrame directly and
// leave placed_ unchanged.
void Window::setFrame(const Rect& frame, bool display)
{
    placed_ = true;
    applyFrame(frame, display);
}

void Window::applyFrame(const Rect& frame, bool display)
{
    // Bumping the serial keeps the pending completion of an earlier animated change from clearing
    // an animation started later.
    animation_.reset();
    ++animationSerial_;
    const Rect before = frame_;
    frame_ = frame;
    resizeContentView();
    if (display && contentView_)
        contentView_->setNeedsDisplay();
    // Notifications and the application call happen only for what changed; an identical frame
    // triggers none.
    if (frame.origin != before.origin)
        post(WindowDidMoveNotification);
    if (frame.size != before.size)
        post(WindowDidResizeNotification);
    // Tracking follows the frame the window is headed for, as its content does.
    if (frame != before)
        Application::shared().windowFrameDidChange(this);
}

void Window::setFrameAnimated(const Rect& frame, double duration, std::function<void()> completion)
{
    // Starting from the presented frame lets a retarget continue from where the window is seen.
    const Rect from = this->frame();
    setFrame(frame, true);
    if (duration > 0)
        animation_ = Animation{from, frame, now(), duration};
    // setFrame has already reset the animation and bumped the serial, so this serial identifies
    // the new animation.
    const std::uint64_t serial = animationSerial_;
    // The timer holds the window weakly. It clears the animation only if no frame change came
    // after it, and it runs the completion either way.
    std::weak_ptr<Window> weakSelf = std::static_pointer_cast<Window>(shared_from_this());
    RunLoop::main().after(std::max(duration, 0.0), [weakSelf, serial, completion = std::move(completion)] {
        if (auto self = weakSelf.lock(); self && self->animationSerial_ == serial)
            self->animation_.reset();
        if (completion)
            completion();
    });
}

bool Window::isAnimating() const
{
    return animation_ && now() < animation_->start + animation_->duration;
}

void Window::resizeContentView()
{
    // The views follow frame_, the destination, not the presented frame. The content fills the
    // frame below the bar, or all of it for full-size content. The bar sits at y equal to the
    // height minus the bar, since window coordinates grow upward.
    const double bar = titleBarHeight();
    if (contentView_) {
        const bool underBar = (styleMask_ & WindowStyleFullSizeContentView) != 0;
        contentView_->setFrame(Rect(0, 0, frame_.size.width, std::max(0.0, frame_.size.height - (underBar ? 0 : bar))));
    }
    if (titleBarView_) {
        titleBarView_->setFrame(Rect(0, frame_.size.height - bar, frame_.size.width, bar));
        titleBarView_->setNeedsLayout();
    }
}

void Window::setContentView(const std::shared_ptr<View>& view)
{
    // Setting the same view again does nothing. The old view is detached from the window, and a
    // null view leaves the window empty.
    if (contentView_ == view)
        return;
    if (contentView_)
        contentView_->setWindow(nullptr);
    contentView_ = view;
    if (!view)
        return;
    // The new view leaves any superview, is sized to the frame, and only then hears of its window.
    view->removeFromSuperview();
    resizeContentView();
    view->setWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

void Window::layoutIfNeeded()
{
    if (contentView_)
        contentView_->layoutSubtreeIfNeeded();
    // titleBarView creates the bar on its first call, so this may build it.
    if (auto bar = titleBarView())
        bar->layoutSubtreeIfNeeded();
}

std::shared_ptr<Responder> Window::firstResponder() const
{
    if (auto responder = firstResponder_.lock())
        return responder;
    return std::const_pointer_cast<Responder>(shared_from_this());
}

bool Window::makeFirstResponder(const std::shared_ptr<Responder>& responder)
{
    // A null responder, or the window itself, hands focus back to the window.
    const bool toWindow = !responder || responder.get() == this;
    auto current = firstResponder_.lock();
    if (current == responder || (toWindow && !current))
        return true;
    if (!toWindow && !responder->acceptsFirstResponder())
        return false;
    // If the target or the current responder refuses, the focus stays where it is and the call
    // returns false.
    if (current && !current->resignFirstResponder())
        return false;
    firstResponder_.reset();
    // Once the old responder resigns, the window holds focus; a target that then refuses leaves it
    // there and the call returns false.
    if (toWindow || !responder->becomeFirstResponder())
        return toWindow;
    firstResponder_ = responder;
    return true;
}

void Window::setDefaultButton(const std::shared_ptr<Button>& button)
{
    // The previous button loses Return only if it still has it. The new button gets Return, which
    // the content view's key equivalents then match.
    if (auto previous = defaultButton_.lock(); previous && previous->keyEquivalent() == "\r")
        previous->setKeyEquivalent("");
    defaultButton_ = button;
    if (button)
        button->setKeyEquivalent("\r");
}

void Window::sendEvent(const Event& event)
{
    using Type = Event::Type;
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto hitAt = [&](Point point) -> std::shared_ptr<Responder> {
        auto bar = titleBarView();
        std::shared_ptr<View> hit = bar ? bar->hitTest(point) : nullptr;
        // Only the bar itself is skipped when it is transparent; controls on the bar still get
        // their clicks.
        if (hit == bar && titlebarTransparent_)
            hit = nullptr; // a see-through bar leaves the clicks to the content under it
        if (!hit && contentView_)
            hit = contentView_->hitTest(point);
        if (hit)
            return hit;
        return self;
    };
    // Views are hit-tested and handed the event where they are laid out now.
    layoutIfNeeded();
    switch (event.type) {
    case Type::MouseDown:
    case Type::RightMouseDown: {
        auto target = hitAt(event.locationInWindow);
        // Only a left press on a view that accepts focus moves the first responder, and focused
        // records whether that move succeeded.
        const bool focused = event.type == Type::MouseDown && target != self && target->acceptsFirstResponder() &&
                             makeFirstResponder(target);
        mouseDownTarget_ = target;
        // A handler may run a nested loop in which other presses come: each keeps its own answer.
        const bool outerPressReachedWindow = std::exchange(pressReachedWindow_, false);
        event.type == Type::MouseDown ? target->mouseDown(event) : target->rightMouseDown(event);
        // Window::mouseDown and rightMouseDown set pressReachedWindow_. The press counts as taken
        // if it moved focus or never reached the window; the outer flag is then restored.
        lastMouseDownTaken_ = focused || !std::exchange(pressReachedWindow_, outerPressReachedWindow);
        break;
    }
    case Type::MouseUp:
    case Type::RightMouseUp: {
        // The view that had the mouse down hears the mouse up, wherever it is.
        auto target = mouseDownTarget_.lock();
        mouseDownTarget_.reset();
        if (!target)
            target = hitAt(event.locationInWindow);
        event.type == Type::MouseUp ? target->mouseUp(event) : target->rightMouseUp(event);
        break;
    }
    case Type::ScrollWheel:
        if (!feedSwipe(event))
            hitAt(event.locationInWindow)->scrollWheel(event);
        break;
    case Type::KeyDown:
        // Command-modified keys are first offered to the content view as key equivalents.
        if ((event.modifierFlags & ModifierCommand) && contentView_ && contentView_->performKeyEquivalent(event))
            break;
        firstResponder()->keyDown(event);
        break;
    default:
        break;
    }
}

bool Window::trackSwipeEvent(const Event& event, double minAmount, double maxAmount, SwipeHandler handler)
{
    // Only a scroll event with a phase and a handler can start a tracking. A running tracking is
    // replaced at amount 0, and the first event is fed at once.
    if (event.type != Event::Type::ScrollWheel || event.phase == ev::ScrollPhase::None || !handler)
        return false;
    swipe_ = SwipeTracking{0, minAmount, maxAmount, std::move(handler)};
    feedSwipe(event);
    return true;
}

bool Window::feedSwipe(const Event& event)
{
    // The glide after the fingers lift is not part of the swipe.
    if (!swipe_ || event.phase == ev::ScrollPhase::None)
        return false;
    SwipeTracking& swipe = *swipe_;
    // Each event adds a hundredth of its horizontal delta, clamped: deltas of 30 and then 40 give
    // 0.3 and 0.7, and a further 50 stops at a maximum of 1.
    swipe.amount = std::clamp(swipe.amount + event.scrollingDeltaX / 100.0, swipe.minAmount, swipe.maxAmount);
    const bool complete = event.phase == ev::ScrollPhase::Ended || event.phase == ev::ScrollPhase::Cancelled;
    bool stop = false;
    // The handler may start another tracking: it runs on its own copy.
    SwipeHandler handler = swipe.handler;
    const double amount = swipe.amount;
    // On Ended or Cancelled the tracking is cleared before the handler runs, leaving room for one
    // it starts; a handler that sets stop clears the tracking afterwards.
    if (complete)
        swipe_.reset();
    handler(amount, event.phase, complete, stop);
    if (stop)
        swipe_.reset();
    return true;
}

void Window::mouseDown(const Event& event)
{
    pressReachedWindow_ = true;
    Responder::mouseDown(event);
}

void Window::rightMouseDown(const Event& event)
{
    pressReachedWindow_ = true;
    Responder::rightMouseDown(event);
}

void Window::keyDown(const Event& event)
{
    // Keys nobody took: the default button (Return), a cancel button (Escape),
    // Command-W.
    if (contentView_ && contentView_->performKeyEquivalent(event))
        return;
    if (event.keyCode == KeyCode::Escape) {
        cancelOperation();
        return;
    }
    // Command-W, the Close item of every application's File menu.
    const std::uint32_t held = event.modifierFlags & (ModifierCommand | ModifierShift | ModifierOption | ModifierControl);
    if (held == ModifierCommand && (event.characters == "w" || event.characters == "W") && performClose())
        return;
    Responder::keyDown(event);
}

ScreenRef Window::screen() const
{
    ScreenRef best;
    // The screen sharing the largest area with the presented frame wins, the earlier one on ties.
    // A window off every screen has no screen.
    double bestArea = 0;
    const Rect current = frame();
    for (const auto& screen : Application::shared().screens()) {
        const Rect overlap = screen->frame().intersection(current);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

void Window::orderFront()
{
    // The application hears every ordering, but occlusion is posted only when visibility changes.
    const bool wasVisible = visible_;
    visible_ = true;
    Application::shared().windowOrderedFront(this);
    if (!wasVisible)
        post(WindowDidChangeOcclusionStateNotification);
}

void Window::orderOut()
{
    const bool wasVisible = visible_;
    visible_ = false;
    Application::shared().windowOrderedOut(this);
    if (wasVisible)
        post(WindowDidChangeOcclusionStateNotification);
}

std::string Window::subrole() const
{
    if (subrole_)
        return *subrole_;
    return (styleMask_ & WindowStyleTitled) ? "AXStandardWindow" : "AXUnknown";
}

bool Window::performClose()
{
    // Only closable windows close this way; close itself ignores the style.
    if (!(styleMask_ & WindowStyleClosable) || closed_)
        return false;
    close();
    return true;
}

void Window::close()
{
    if (closed_)
        return;
    // Will-close is posted while the window is still open and visible; a second close does
    // nothing.
    post(WindowWillCloseNotification);
    closed_ = true;
    orderOut();
}

bool Window::performMiniaturize()
{
    if (!(styleMask_ & WindowStyleMiniaturizable) || miniaturized_ || closed_)
        return false;
    miniaturized_ = true;
    orderOut();
    post(WindowDidMiniaturizeNotification);
    return true;
}

void Window::deminiaturize()
{
    if (!miniaturized_)
        return;
    miniaturized_ = false;
    orderFront();
    post(WindowDidDeminiaturizeNotification);
}

void Window::makeKeyWindow()
{
    Application::shared().makeKey(this);
}

void Window::makeKeyAndOrderFront()
{
    orderFront();
    makeKeyWindow();
}

bool Window::isOnActiveSpace() const
{
    // Without a desktop connection, every window counts as being on the active space.
    const auto connection = DesktopConnection::shared();
    return !connection || connection->isWindowOnShownSpace(windowNumber_);
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow().get() == this;
}

bool Window::isMainWindow() const
{
    return Application::shared().mainWindow().get() == this;
}

bool Window::canBecomeKeyWindow() const
{
    return (styleMask_ & (WindowStyleTitled | WindowStyleResizable)) != 0;
}

bool Window::canBecomeMainWindow() const
{
    return (styleMask_ & WindowStyleTitled) != 0 && (styleMask_ & WindowStyleNonactivatingPanel) == 0;
}

std::shared_ptr<WindowController> Window::windowController() const
{
    return windowController_.lock();
}

void Window::setWindowController(const std::shared_ptr<WindowController>& controller)
{
    windowController_ = controller;
}

void Window::setAppearance(std::optional<gfx::Appearance> appearance)
{
    appearance_ = appearance;
    Application::shared().windowAppearanceMayHaveChanged(this);
}

gfx::Appearance Window::effectiveAppearance() const
{
    if (appearance_)
        return *appearance_;
    if (auto application = application_.lock())
        return application->effectiveAppearance();
    return gfx::Appearance::Light;
}

// Conversions follow the frame the content is laid out for: mid-animation, the
// frame the window is headed for.
Point Window::convertPointFromScreen(Point point) const
{
    return {point.x - frame_.origin.x, point.y - frame_.origin.y};
}

Point Window::convertPointToScreen(Point point) const
{
    return {point.x + frame_.origin.x, point.y + frame_.origin.y};
}

Rect Window::convertRectToScreen(const Rect& rect) const
{
    return Rect(convertPointToScreen(rect.origin), rect.size);
}

Rect Window::convertRectFromScreen(const Rect& rect) const
{
    return Rect(convertPointFromScreen(rect.origin), rect.size);
}

std::shared_ptr<Responder> Window::nextResponder() const
{
    return windowController_.lock();
}

void Window::post(const char* name)
{
    // Nothing is posted before a shared pointer owns the window, or while it is being destroyed.
    if (auto self = std::static_pointer_cast<Window>(weak_from_this().lock()))
        Context::current().defaultCenter().post(name, self);
}

void Window::becomeKey()
{
    // The delegate hears first, then the observers of the default centre.
    if (auto d = delegate())
        d->windowDidBecomeKey(*this);
    post(WindowDidBecomeKeyNotification);
}

void Window::resignKey()
{
    if (auto d = delegate())
        d->windowDidResignKey(*this);
    post(WindowDidResignKeyNotification);
}

void Window::becomeMain()
{
    if (auto d = delegate())
        d->windowDidBecomeMain(*this);
    post(WindowDidBecomeMainNotification);
}

void Window::resignMain()
{
    if (auto d = delegate())
        d->windowDidResignMain(*this);
    post(WindowDidResignMainNotification);
}

} // namespace plat::ui

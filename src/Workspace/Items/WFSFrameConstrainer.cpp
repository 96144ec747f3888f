/*
 * Moves other applications' standard windows sideways into the free area of the screen under their
 * origin. setNeedsConstrainFrame filters a window and schedules a delayed check on the main run
 * loop, keyed by the window. The check reads the frame on the process's operation queue and posts
 * it back to the main run loop. There constrainFrameTo finds the screen, computes the new frame
 * with constrainedFrame and moves the window. pending_ records the scheduled windows so
 * setEnabled(false) can cancel them, and each stage re-checks mayConstrain and its weak pointers.
 */
#include "Workspace/Items/WFSFrameConstrainer.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <algorithm>

namespace {

constexpr char kConstrainFrameKey[] = "constrainFrame";

bool isUsable(const plat::Rect& rect)
{
    // Null, empty or infinite rectangles are rejected, so an infinite free area (no limit) never
    // produces a move.
    return !rect.isNull() && !rect.isEmpty() && !rect.isInfinite();
}

} // namespace

std::shared_ptr<WFSFrameConstrainer> WFSFrameConstrainer::shared()
{
    plat::Context* context = plat::Context::currentOrNull();
    if (!context)
        return nullptr;
    // One instance per context, created on the first request.
    return context->singleton<WFSFrameConstrainer>([] { return std::make_shared<WFSFrameConstrainer>(); });
}

double WFSFrameConstrainer::now() const
{
    return plat::Context::current().clock().absoluteTime();
}

void WFSFrameConstrainer::setEnabled(bool enabled)
{
    enabled_.store(enabled);
    if (enabled)
        return;
    auto& runLoop = plat::RunLoop::main();
    // Each pending perform is cancelled with the same key and name it was scheduled under.
    for (const void* window : pending_)
        runLoop.cancelPrevious(window, kConstrainFrameKey);
    pending_.clear();
}

bool WFSFrameConstrainer::mayConstrain(const WFSWindowItem& window) const
{
    if (!isEnabled() || !hasAvailableRectForScreen() || !window.isStandardWindow())
        return false;
    auto process = window.process();
    // Windows of this application itself are never moved.
    return process && !process->isCurrentProcess();
}

void WFSFrameConstrainer::setNeedsConstrainFrame(const std::shared_ptr<WFSWindowItem>& window)
{
    if (!window || !mayConstrain(*window))
        return;
    if (auto ignoreUntil = window->ignoreUntilDate(); ignoreUntil && *ignoreUntil > now())
        return;
    scheduleConstrainFrame(window);
}

void WFSFrameConstrainer::scheduleConstrainFrame(const std::shared_ptr<WFSWindowItem>& window)
{
    // Example: a display change at t=100 and a request at t=102 give max(100+5-102, 2) = 3 s; long
    // after any change the delay is the 2 s minimum.
    const double delay =
        std::max(lastScreenParametersUpdateTime() + kScreenChangeSettleTime - now(), kMinimumDelay);
    std::weak_ptr<WFSFrameConstrainer> weakSelf = shared_from_this();
    std::weak_ptr<WFSWindowItem> weakWindow = window;
    // The window's address is the coalescing key; cancelling the previous perform first means a
    // burst of frame changes yields one check, at least 2 s after the last one.
    const void* key = window.get();
    pending_.insert(key);
    plat::RunLoop::main().cancelPrevious(key, kConstrainFrameKey);
    plat::RunLoop::main().perform(key, kConstrainFrameKey, delay, [weakSelf, weakWindow, key] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->pending_.erase(key);
        self->constrainFrame(weakWindow);
    });
}

void WFSFrameConstrainer::constrainFrame(const std::weak_ptr<WFSWindowItem>& weakWindow)
{
    // The cast gives null for window items that are not WFSOtherProcessWindowItem, which ends the
    // check.
    auto window = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(weakWindow.lock());
    if (!window || !window->isOpen() || !mayConstrain(*window))
        return;
    // A display change since scheduling pushes the check out again instead of reading a frame that
    // is still settling.
    if (now() < lastScreenParametersUpdateTime() + kScreenChangeSettleTime) {
        scheduleConstrainFrame(window);
        return;
    }
    auto process = window->process();
    auto queue = process ? process->operationQueue() : nullptr;
    if (!queue)
        return;
    std::weak_ptr<WFSFrameConstrainer> weakSelf = shared_from_this();
    std::weak_ptr<WFSOtherProcessWindowItem> weakOther = window;
    plat::RunLoop* mainRunLoop = &plat::RunLoop::main();
    queue->add([weakSelf, weakOther, mainRunLoop] {
        auto window = weakOther.lock();
        if (!window || !window->windowElement())
            return;
        // Read on the process's queue, off the main thread; a missing or unusable frame ends the
        // check.
        std::optional<plat::Rect> frame = window->windowElement()->frame();
        if (!frame || !isUsable(*frame))
            return;
        std::weak_ptr<WFSWindowItem> weakWindow = window;
        mainRunLoop->post([weakSelf, weakWindow, frame = *frame] {
            if (auto self = weakSelf.lock())
                self->constrainFrameTo(weakWindow, frame);
        });
    });
}

void WFSFrameConstrainer::constrainFrameTo(const std::weak_ptr<WFSWindowItem>& weakWindow, const plat::Rect& windowFrame)
{
    auto window = weakWindow.lock();
    if (!window || !window->isOpen() || !mayConstrain(*window))
        return;
    AvailableRectFunction availableRectForScreen = availableRectForScreen_.load();
    const auto& screens = plat::ui::Application::shared().screens();
    if (screens.empty() || !availableRectForScreen)
        return;
    // Screen frames are flipped against the first screen's height into the top-left coordinates
    // the window frame uses.
    const double primaryHeight = screens.front()->frame().height();
    for (const plat::ui::ScreenRef& screen : screens) {
        const plat::Rect screenFrame = plat::flipRect(screen->frame(), primaryHeight);
        // The window belongs to the first screen containing its origin; if none contains it,
        // nothing moves.
        if (!screenFrame.contains(windowFrame.origin))
            continue;
        std::optional<plat::Rect> frame = constrainedFrame(windowFrame, screenFrame, availableRectForScreen(screen));
        if (frame) {
            // The ignore date is set before the move, so the frame change the move causes is
            // dropped by setNeedsConstrainFrame for 30 s.
            window->setIgnoreUntilDate(now() + kIgnoreAfterMove);
            window->makeFrame(*frame);
        }
        return;
    }
}

std::optional<plat::Rect> WFSFrameConstrainer::constrainedFrame(const plat::Rect& window, const plat::Rect& screen,
                                                                const plat::Rect& available)
{
    if (!isUsable(available))
        return std::nullopt;
    const plat::Rect clipped = available.intersection(window);
    bool use = false;
    // A window is clipped on the left whenever it crosses the left edge of the free area, and on
    // the right only while its right edge stays under 100 past the screen's edge.
    if (available.minX() > screen.minX() && window.minX() < available.minX())
        use = true;
    else if (available.maxX() < screen.maxX() && window.maxX() > available.maxX())
        use = window.maxX() < screen.maxX() + kOvershootLimit;
    if (!use || !isUsable(clipped))
        return std::nullopt;
    // Example: screen x 0-1440, free area x 0-1200, window x 1000-1400 gives x 1000-1200 (width
    // 200) with y and height unchanged; a result equal to the window means no move.
    const plat::Rect frame(clipped.minX(), window.minY(), clipped.width(), window.height());
    if (frame == window)
        return std::nullopt;
    return frame;
}

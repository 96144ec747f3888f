/*
 * Places a floating panel window on its display screen and moves it there. `updateFrameRect`
 * derives `frameRect_` from the screen frame, the desired width, the content view's height (or
 * `height_`), the two alignment strings and the layout delegate's first-item offset, and
 * `layoutAnimated` applies that frame at once or animated. Each layout saves the first-item offset
 * and sets `hasLaidOut_`, which the next layout reads to keep the first item still. The alignment
 * setters only store and post a notification, and the corner mask is read and written under a
 * mutex.
 */
#include "Windows/WFWindow.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Application.h"
#include "Windows/WFWindowContentView.h"

#include <algorithm>
#include <cmath>

// The window is non-movable and has no system animation, so its frame changes only through the
// layout methods below.
WFWindow::WFWindow(const plat::Rect& contentRect, unsigned styleMask) : plat::ui::Panel(contentRect, styleMask)
{
    setBackgroundColor(plat::gfx::Color::clear());
    setAnimationBehavior(plat::ui::WindowAnimationBehavior::None);
    setBecomesKeyOnlyIfNeeded(true);
    setHidesOnDeactivate(false);
    setMovable(false);
    setOpaque(false);
}

std::shared_ptr<const plat::gfx::Image> WFWindow::cornerMask() const
{
    // The lock keeps a read from overlapping a concurrent `setCornerMask` on the same shared
    // pointer.
    std::lock_guard lock(cornerMaskMutex_);
    return cornerMask_;
}

void WFWindow::setCornerMask(std::shared_ptr<const plat::gfx::Image> mask)
{
    std::lock_guard lock(cornerMaskMutex_);
    cornerMask_ = std::move(mask);
}

void WFWindow::setHorizontalAlignment(const std::string& alignment)
{
    horizontalAlignment_ = alignment;
    // The setter does not lay out again; observers of this notification decide when to.
    postAlignmentChange(WFWindowHorizontalAlignmentDidChangeNotification);
}

void WFWindow::setVerticalAlignment(const std::string& alignment)
{
    verticalAlignment_ = alignment;
    postAlignmentChange(WFWindowVerticalAlignmentDidChangeNotification);
}

void WFWindow::postAlignmentChange(const char* name)
{
    // A window not owned by a shared pointer has nobody to announce itself as.
    if (auto self = std::static_pointer_cast<WFWindow>(weak_from_this().lock()))
        plat::Context::current().defaultCenter().post(name, self);
}

bool WFWindow::updateFrameRect()
{
    if (!displayScreen_) {
        // Keep the frame: a zero-width window at x 0 helps nobody.
        plat::Log::error("displayScreen not set.");
        return false;
    }
    const plat::Rect screen = displayScreen_->frame();

    // Clamped to [0, screen width]: a 400-point width on a 300-point screen gives 300, and a
    // negative width gives 0.
    const double w = std::max(0.0, std::min(width_, screen.width()));

    // An unrecognized horizontal alignment leaves x at 0. For Right with screen minX 0, width 1440
    // and w 300, x is 1140.
    double x = 0;
    if (horizontalAlignment_ == WFWindowHorizontalAlignmentLeft)
        x = screen.minX();
    else if (horizontalAlignment_ == WFWindowHorizontalAlignmentCenter)
        x = screen.minX() + (screen.width() - w) * 0.5;
    else if (horizontalAlignment_ == WFWindowHorizontalAlignmentRight)
        x = screen.minX() + screen.width() - w;

    // The usable band leaves 1 % of the screen height at the bottom and 1 % plus
    // the menu bar at the top.
    const double menuBar = plat::ui::Application::shared().mainMenuBarHeight();
    // Example: screen height 900 at minY 0 with a 24-point menu bar gives maxH = ceil(882) − 24 =
    // 858, baseY = 9, and bandTop = 867.
    const double maxH = std::ceil(screen.height() * 0.98) - menuBar;
    const double baseY = std::ceil(screen.minY() + screen.height() * 0.01);
    const double bandTop = baseY + std::max(maxH, 0.0);

    // The content view's own height wins; `height_` is used only when the content view is some
    // other class.
    auto* content = dynamic_cast<WFWindowContentView*>(contentView().get());
    double h = content ? content->height() : height_;
    h = std::min(h, maxH);

    const std::string& vertical = verticalAlignment_;
    const bool spotlight =
        vertical == WFWindowVerticalAlignmentSpotlight || vertical == WFWindowVerticalAlignmentSpotlightExtended;
    // Caps per alignment: on a 900-point screen, Spotlight gives min(640, 585, h), so at most 585
    // points.
    if (vertical == WFWindowVerticalAlignmentCenterPanel)
        h = std::min(0.85 * screen.height(), h);
    else if (vertical == WFWindowVerticalAlignmentSpotlight)
        h = std::min(640.0, std::min(0.65 * screen.height(), h));
    else if (vertical == WFWindowVerticalAlignmentSpotlightExtended)
        h = std::min(0.7 * screen.height(), h);

    auto delegate = layoutDelegate();
    // With no delegate the offset is 0, and the keep-position branch below is never taken.
    const double offset = delegate ? delegate->firstItemViewOffsetFromTopForWindow(*this) : 0;

    // Hangs the window from `top`, kept inside the band, cutting what does not fit.
    auto hangFrom = [&](double top) {
        // Example with band 9 to 867: top 800 and h 1000 cut h to 791 and return y = 9.
        top = std::clamp(top, baseY, bandTop);
        h = std::min(h, top - baseY);
        return top - h;
    };

    double y = 0;
    // Before the first layout there is no first item on screen to keep in place.
    if (delegate && hasLaidOut_ && delegate->layoutShouldMaintainFirstItemPositionForWindow(*this)) {
        // New top = old top − old offset + new offset, which keeps the first item at the same
        // screen height; old maxY 700, old offset 40 and new offset 60 give top 720.
        y = hangFrom(frame().maxY() - previousFirstItemViewOffsetFromTop_.load() + offset);
    } else if (vertical == WFWindowVerticalAlignmentTop) {
        // The top edge lands on bandTop, because baseY + maxH equals it whenever maxH is positive.
        y = baseY + maxH - h;
    } else if (vertical == WFWindowVerticalAlignmentCenter || vertical == WFWindowVerticalAlignmentCenterPanel) {
        y = baseY + (maxH - h) * 0.5;
    } else if (vertical == WFWindowVerticalAlignmentBottom) {
        y = baseY;
    } else if (spotlight) {
        // Spotlight hangs the window so its top sits at 80% of the screen height, raised by the
        // first-item offset. An unrecognized vertical alignment leaves y at 0.
        y = hangFrom(screen.minY() + 0.8 * screen.height() + offset);
    }
    h = std::max(h, 0.0);

    // Only stored here; `layoutAnimated` applies it to the window.
    frameRect_ = plat::Rect(std::floor(x), std::floor(y), std::floor(w), std::floor(h));
    // Saved for the next layout's keep-position branch.
    previousFirstItemViewOffsetFromTop_.store(offset);
    hasLaidOut_ = true;
    return true;
}

void WFWindow::layoutAnimated(bool animated, double duration, std::function<void()> completion)
{
    // A no-op stands in so that every path below can call the completion without checking it.
    if (!completion)
        completion = [] {};
    if (!updateFrameRect()) {
        // With no screen the frame is untouched, but the completion still runs at once.
        completion();
        return;
    }
    if (animated) {
        setFrameAnimated(frameRect_, duration, std::move(completion));
    } else {
        setFrame(frameRect_, true);
        completion();
    }
}

void WFWindow::layoutAnimated(bool animated, std::function<void()> completion)
{
    // Uses the default duration of 0.08 seconds.
    layoutAnimated(animated, kDefaultLayoutDuration, std::move(completion));
}

void WFWindow::layoutAnimated(bool animated)
{
    layoutAnimated(animated, kDefaultLayoutDuration, nullptr);
}

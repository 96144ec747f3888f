/*
 * Polls whether secure keyboard entry is on and keeps a menu-bar warning item and its panel in
 * step with it. A repeating regular timer always runs. When a check first finds secure input on,
 * it adds the status item and starts a second, faster timer, and both timers call the same check.
 * When secure input is off and the panel is closed, the item and the fast timer are removed again.
 * The item's button opens and closes the panel through toggleView, and the button's highlight
 * records whether the panel is open.
 */
#include "Input/WFSecureInputObserver.h"

#include "Input/WFSecureInputInfoWindow.h"
#include "Interface/WFStatusBarButton.h"
#include "Platform/Events/SecureInput.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/StatusBar.h"

namespace {

// The menu-bar picture: an amber warning sign with an exclamation mark.
std::shared_ptr<const plat::gfx::Image> drawnWarningImage()
{
    using namespace plat::gfx;
    // Draws an 18-by-18 image on demand. It fills a triangle inset from the rect's edges, then
    // draws a bold exclamation mark at 60% of the height, centred horizontally with its bottom at
    // rect.maxY() - 1.5, the line of the triangle's lower corners.
    return Image::withSize({18, 18}, true, [](const plat::Rect& rect, GraphicsContext& context) {
        BezierPath triangle;
        triangle.moveTo({rect.midX(), rect.minY() + 1.5});
        triangle.lineTo({rect.maxX() - 1, rect.maxY() - 1.5});
        triangle.lineTo({rect.minX() + 1, rect.maxY() - 1.5});
        triangle.closePath();
        context.fill(triangle, Color::calibratedRGB(0.96, 0.68, 0.1));
        const Font font = Font::systemFont(rect.height() * 0.6, FontWeight::Bold);
        const plat::Size mark = TextMeasurer::current().sizeOf("!", font);
        context.drawText("!", font, Color::calibratedRGB(0.15, 0.1, 0), {rect.midX() - mark.width / 2,
                                                                         rect.maxY() - 1.5 - mark.height});
        return true;
    });
}

// The application's own image resource, drawn in code and registered on first use.
std::shared_ptr<const plat::gfx::Image> warningImage()
{
    // Stores the drawn image under the shared name and returns it by looking it up, so the item
    // uses the same image that any other lookup of that name finds.
    auto& images = plat::ui::NamedImages::shared();
    images.setImage(WFSecureInputObserver::kStatusItemImageName, drawnWarningImage());
    return images.find(WFSecureInputObserver::kStatusItemImageName);
}

} // namespace

// The timers call back through `this`: the observer invalidates them when it
// goes, and everything here runs on the main thread, so no firing outlives it.
WFSecureInputObserver::WFSecureInputObserver()
    : infoWindow_(WFSecureInputInfoWindow::window()), statusItemButtonImage_(warningImage())
{
    statusCheckTimer_ = plat::Timer::scheduled(
        kStatusCheckInterval, true, [this](plat::Timer&) { checkSecureInputStatus(); }, kStatusCheckTolerance);
}

WFSecureInputObserver::~WFSecureInputObserver()
{
    if (!plat::Context::currentOrNull())
        return; // the whole world, timers and menu bar included, has gone already
    // Both timers are stopped so neither can fire into a destroyed observer; then the item and the
    // panel are taken down.
    statusCheckTimer_->invalidate();
    stopFrequentStatusCheck();
    removeStatusItem();
    infoWindow_->hide();
}

void WFSecureInputObserver::checkSecureInputStatus()
{
    const auto secureInput = plat::ev::SecureInput::shared();
    // While secure input is on, every check refreshes the panel's text. The item and the fast
    // timer are created only by the first such check, when no item exists yet.
    if (secureInput && secureInput->isSecureEventInputEnabled()) {
        infoWindow_->secureInputEnabled();
        if (!statusItem_) {
            showStatusItem();
            // Stops any fast timer left from before, so two fast timers never run at once.
            stopFrequentStatusCheck();
            statusCheckFrequentTimer_ = plat::Timer::scheduled(kFrequentStatusCheckInterval, true,
                                                               [this](plat::Timer&) { checkSecureInputStatus(); });
        }
        return;
    }
    // The panel's text switches to Off even when the panel stays open.
    infoWindow_->secureInputDisabled();
    // An open panel keeps the item (and the frequent check that keeps the panel current).
    if (!infoWindow_->isVisible() && statusItem_) {
        removeStatusItem();
        stopFrequentStatusCheck();
    }
}

void WFSecureInputObserver::showStatusItem()
{
    if (statusItem_)
        return;
    auto button = plat::ui::View::create<WFStatusBarButton>();
    button->setEnabled(true);
    button->setImage(statusItemButtonImage_);
    // The action holds only a weak pointer, so the item never keeps the observer alive and does
    // nothing once the observer is gone.
    button->setAction([weakSelf = weak_from_this()](plat::ui::Control&) {
        if (auto self = weakSelf.lock())
            self->toggleView();
    });
    statusItem_ = plat::ui::StatusBar::systemStatusBar().statusItemWithLength(
        plat::ui::StatusBar::kSquareStatusItemLength, std::move(button));
}

void WFSecureInputObserver::removeStatusItem()
{
    if (!statusItem_)
        return;
    plat::ui::StatusBar::systemStatusBar().removeStatusItem(statusItem_);
    statusItem_.reset();
}

void WFSecureInputObserver::toggleView()
{
    if (!statusItem_)
        return;
    const auto& button = statusItem_->button();
    // The highlight is flipped first and then read, so it doubles as the record of whether the
    // panel is open.
    button->highlight(!button->isHighlighted());
    if (button->isHighlighted())
        infoWindow_->showForButton(*button);
    else
        infoWindow_->hide();
}

void WFSecureInputObserver::stopFrequentStatusCheck()
{
    // Works with or without a fast timer. Invalidating stops further firings, and dropping the
    // pointer leaves the timer accessor empty.
    if (statusCheckFrequentTimer_)
        statusCheckFrequentTimer_->invalidate();
    statusCheckFrequentTimer_.reset();
}

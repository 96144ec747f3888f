/*
 * Keeps the current context's status items and places each one's borderless, non-opaque window at
 * the right end of the first screen's menu bar. Making an item appends it, lays out every item
 * again and brings its window to the front. Removing one takes its window off screen and closes
 * the gap. Layout walks the items in the order they were made, moving leftward from the right
 * margin.
 */
#include "Platform/UI/StatusBar.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/Application.h"

#include <algorithm>

namespace plat::ui {

StatusItem::StatusItem(double length, std::shared_ptr<StatusBarButton> button)
    : length_(length), button_(std::move(button)),
      window_(std::make_shared<Window>(Rect(0, 0, 22, 22), WindowStyleBorderless))
{
    window_->setLevel(WindowLevelStatus);
    window_->setOpaque(false);
    window_->setBackgroundColor(gfx::Color::clear());
    window_->setContentView(button_);
}

StatusBar& StatusBar::systemStatusBar()
{
    return *Context::current().singleton<StatusBar>([] { return std::make_shared<StatusBar>(); });
}

double StatusBar::thickness() const
{
    const auto& screens = Application::shared().screens();
    // Uses 22 when there is no screen, or when the first screen gives a menu bar height of zero or
    // less.
    return screens.empty() || screens.front()->menuBarHeight() <= 0 ? 22 : screens.front()->menuBarHeight();
}

std::shared_ptr<StatusItem> StatusBar::statusItemWithLength(double length, std::shared_ptr<StatusBarButton> button)
{
    auto item = std::make_shared<StatusItem>(length, button ? std::move(button) : View::create<StatusBarButton>());
    items_.push_back(item);
    layoutItems();
    item->window()->orderFront();
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item)
{
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end())
        return;
    (*found)->window()->orderOut();
    items_.erase(found);
    layoutItems();
}

void StatusBar::layoutItems()
{
    const auto& screens = Application::shared().screens();
    const Rect screen = screens.empty() ? Rect(0, 0, 1440, 900) : screens.front()->frame();
    const double height = thickness();
    double right = screen.maxX() - kRightMargin;
    for (const auto& item : items_) {
        // The square length (-2) makes the item as wide as the bar is high. Any other negative
        // length gives zero width. Example: screen maxX 1440 and margin 8 give right = 1432; an
        // item of length 30 spans 1402 to 1432, and the next one ends at 1432 - 34 = 1398.
        const double width = item->length() == kSquareStatusItemLength ? height : std::max(0.0, item->length());
        item->window()->setFrame(Rect(right - width, screen.maxY() - height, width, height));
        right -= width + kSpacing;
    }
}

} // namespace plat::ui

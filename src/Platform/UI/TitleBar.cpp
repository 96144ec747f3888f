/*
 * Draws a titled window's top strip and places its toolbar's item views there. Everything is read
 * through a weak pointer to the window, which each method locks, and each does little or nothing
 * once the window is gone. Positions build on each other from left to right: buttonRect,
 * leadingEdge, titleRect, itemsLeft, then the toolbar's itemFrames. mouseDown records the pressed
 * button in pressed_, and mouseUp acts only when the mouse is let go over that same button.
 */
#include "Platform/UI/TitleBar.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <utility>

namespace plat::ui {

int TitleBarView::buttonCount() const
{
    // Any one of the three style bits shows all three buttons; a window that is gone counts as
    // none.
    auto window = window_.lock();
    const unsigned buttons = WindowStyleClosable | WindowStyleMiniaturizable | WindowStyleResizable;
    return window && (window->styleMask() & buttons) ? 3 : 0;
}

Rect TitleBarView::titleRect() const
{
    auto window = window_.lock();
    if (!window || window->titleVisibility() == WindowTitleVisibility::Hidden || window->title().empty())
        return {};
    const Size size = gfx::TextMeasurer::current().sizeOf(window->title(), gfx::Font::titleBarFont());
    const Rect box = bounds();
    // Vertically centred: a 16-point-high title in a 28-point-high bar gives y = 6.
    const double y = (box.height() - size.height) / 2;
    auto toolbar = window->toolbar();
    // Beside a visible toolbar the title starts at leadingEdge (72 with buttons), leaving the rest
    // of the row to the items; otherwise it is centred, e.g. x = 150 for a 100-wide title in a
    // 400-wide bar.
    if (toolbar && toolbar->isVisible()) {
        return Rect(leadingEdge(), y, size.width, size.height);
    }
    return Rect((box.width() - size.width) / 2, y, size.width, size.height);
}

Rect TitleBarView::buttonRect(WindowButton button) const
{
    // Close, Minimize and Zoom are 0, 1 and 2, so the centres fall at x = 14, 34 and 54, and in a
    // 28-high bar each 12-point box starts at y = 8.
    const double centerX = kFirstButtonCenterX + kButtonSpacing * static_cast<int>(button);
    return Rect(centerX - kButtonDiameter / 2, (bounds().height() - kButtonDiameter) / 2, kButtonDiameter,
                kButtonDiameter);
}

std::optional<TitleBarView::WindowButton> TitleBarView::buttonAt(Point pointInWindow) const
{
    if (!buttonCount())
        return std::nullopt;
    // Events carry window coordinates, and a null view converts from the window. The test uses
    // each button's square box, not its circle.
    const Point point = convertPointFromView(pointInWindow, nullptr);
    for (auto button : {WindowButton::Close, WindowButton::Minimize, WindowButton::Zoom})
        if (buttonRect(button).contains(point))
            return button;
    return std::nullopt;
}

void TitleBarView::mouseDown(const Event& event)
{
    pressed_ = buttonAt(event.locationInWindow);
    if (!pressed_)
        View::mouseDown(event);
}

void TitleBarView::mouseUp(const Event& event)
{
    // The press is cleared whatever happens next, so a later release without a press goes to the
    // base handling.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (!pressed) {
        View::mouseUp(event);
        return;
    }
    auto window = window_.lock();
    // Letting go outside the pressed button cancels it; a Zoom press calls nothing here.
    if (!window || buttonAt(event.locationInWindow) != pressed)
        return;
    // A button the style lacks is drawn dimmed and does nothing.
    if (pressed == WindowButton::Close)
        window->performClose();
    else if (pressed == WindowButton::Minimize)
        window->performMiniaturize();
}

double TitleBarView::leadingEdge() const
{
    // With buttons: 14 + 2 * 20 + 6 = 60, plus the 12-point margin, so 72; without buttons, just
    // 12.
    const double buttonsEnd = buttonCount() ? kFirstButtonCenterX + 2 * kButtonSpacing + kButtonDiameter / 2 : 0;
    return buttonsEnd + kItemsMargin;
}

double TitleBarView::itemsLeft() const
{
    const Rect title = titleRect();
    return title.isEmpty() ? leadingEdge() : title.maxX() + kItemsMargin;
}

void TitleBarView::layout()
{
    auto window = window_.lock();
    auto toolbar = window ? window->toolbar() : nullptr;
    std::vector<std::shared_ptr<View>> shown;
    if (toolbar && toolbar->isVisible()) {
        const Rect box = bounds();
        // The row runs from itemsLeft to 12 points short of the right edge and is never narrower
        // than zero: in a 400-wide bar with itemsLeft 172 it is 216 wide.
        const Rect row(itemsLeft(), 0, std::max(0.0, box.width() - kItemsMargin - itemsLeft()), box.height());
        // itemFrames gives one frame per item in the same order, so frames[i] belongs to items[i];
        // items without a view, such as the spaces, take room but add no subview.
        const auto frames = toolbar->itemFrames(row);
        const auto& items = toolbar->items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (auto view = items[i]->view()) {
                // addSubview takes a view out and appends it again, so skipping views already here
                // keeps the subview order.
                if (view->superview().get() != this)
                    addSubview(view);
                view->setFrame(frames[i]);
                shown.push_back(view);
            }
        }
    }
    // Views of items that left the toolbar leave the bar.
    for (const auto& view : std::vector<std::shared_ptr<View>>(subviews()))
        if (std::find(shown.begin(), shown.end(), view) == shown.end())
            view->removeFromSuperview();
}

void TitleBarView::draw(const Rect&, gfx::GraphicsContext& context)
{
    auto window = window_.lock();
    if (!window)
        return;
    const Rect box = bounds();
    // A transparent title bar draws neither the fill nor the one-point separator along its bottom
    // edge, which is at the bottom because the bar is flipped.
    if (!window->titlebarAppearsTransparent()) {
        const bool dark = window->effectiveAppearance() == gfx::Appearance::Dark;
        context.fill(box, dark ? gfx::Color::calibratedRGB(0.22, 0.22, 0.23) : gfx::Color::calibratedRGB(0.92, 0.92, 0.92));
        context.fill(Rect(0, box.height() - 1, box.width(), 1), gfx::Color::system(gfx::SystemColor::Separator));
    }
    if (buttonCount()) {
        const unsigned style = window->styleMask();
        const gfx::Color off = gfx::Color::calibratedRGB(0.78, 0.78, 0.78);
        // Entry i matches WindowButton value i, which the cast in the loop below relies on.
        const gfx::Color colors[3] = {
            style & WindowStyleClosable ? gfx::Color::calibratedRGB(1.0, 0.37, 0.34) : off,
            style & WindowStyleMiniaturizable ? gfx::Color::calibratedRGB(1.0, 0.74, 0.18) : off,
            style & WindowStyleResizable ? gfx::Color::calibratedRGB(0.16, 0.79, 0.25) : off,
        };
        // A corner radius of half the 12-point side turns each square into a circle.
        for (int i = 0; i < 3; ++i)
            context.fill(gfx::BezierPath::roundedRect(buttonRect(static_cast<WindowButton>(i)), kButtonDiameter / 2),
                         colors[i]);
    }
    const Rect title = titleRect();
    if (!title.isEmpty())
        context.drawText(window->title(), gfx::Font::titleBarFont(), gfx::Color::system(gfx::SystemColor::Label), title.origin);
}

} // namespace plat::ui

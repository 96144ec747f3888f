/*
 * Shows the selected item of a menu as the button's title and opens that menu on a click. Every
 * change to the items or the selection ends in showSelectedTitle, which marks only the selected
 * item On and copies its title to the button. popUp posts its notification before it wires the
 * items, so items an owner rebuilds still get an action that selects them and sends the button's
 * action.
 */
#include "Platform/UI/PopUpButton.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace plat::ui {

namespace {

constexpr double kArrowWidth = 18; // the space the arrows take at the right

} // namespace

PopUpButton::PopUpButton() { setTitle({}); }

void PopUpButton::removeAllItems()
{
    menu_->removeAllItems();
    selectedIndex_ = -1;
    showSelectedTitle();
}

void PopUpButton::addItemWithTitle(const std::string& title)
{
    // Like the platform: one item per title, the new one replacing an old one.
    if (auto existing = menu_->itemWithTitle(title))
        menu_->removeItem(*existing);
    menu_->addItem(std::make_shared<MenuItem>(title));
    // The first item added turns -1 into 0. A title that replaced an old item keeps the index,
    // which may now name another item: with A, B, C and C selected, adding A gives B, C, A with A
    // selected.
    selectedIndex_ = std::clamp(selectedIndex_, 0, numberOfItems() - 1);
    showSelectedTitle();
}

void PopUpButton::selectItemWithTitle(const std::string& title)
{
    if (auto item = menu_->itemWithTitle(title))
        selectItemAtIndex(menu_->indexOfItem(*item));
}

void PopUpButton::selectItemAtIndex(int index)
{
    // Out-of-range indexes, -1 included, leave the selection as it was.
    if (index < 0 || index >= numberOfItems())
        return;
    selectedIndex_ = index;
    showSelectedTitle();
}

std::string PopUpButton::titleOfSelectedItem() const
{
    const auto item = selectedItem();
    return item ? item->title() : std::string();
}

void PopUpButton::showSelectedTitle()
{
    for (const auto& item : menu_->items())
        item->setState(item == selectedItem() ? ControlState::On : ControlState::Off);
    setTitle(titleOfSelectedItem());
}

void PopUpButton::popUp()
{
    if (!isEnabled())
        return;
    const auto self = sharedAs<PopUpButton>();
    Context::current().defaultCenter().post(PopUpButtonWillPopUpNotification, self);
    // Items chosen in the menu select themselves here and send this button's action.
    for (const auto& item : menu_->items()) {
        // The menu holds the items and the button holds the menu, so a weak capture avoids a
        // cycle; once the button is gone, choosing an item does nothing.
        std::weak_ptr<PopUpButton> weak = self;
        item->setAction([weak](MenuItem& chosen) {
            auto button = weak.lock();
            if (!button)
                return;
            button->selectItemAtIndex(button->menu_->indexOfItem(chosen));
            button->sendAction();
        });
    }
    // The button's top-left corner in its own coordinates: y is 0 when the button is flipped and
    // its height otherwise.
    menu_->popUpMenuPositioningItem(selectedItem(), {0, isFlipped() ? 0 : bounds().height()}, this);
}

Size PopUpButton::intrinsicContentSize() const
{
    // Wide enough for the longest item, so choosing one never resizes the button.
    Size size = Button::intrinsicContentSize();
    ButtonCell measure;
    measure.setFont(cell()->font());
    for (const auto& item : menu_->items()) {
        measure.setTitle(item->title());
        size.width = std::max(size.width, measure.cellSize().width);
    }
    // A base width of 60 and a longest title measuring 90 give 108.
    return {size.width + kArrowWidth, size.height};
}

void PopUpButton::draw(const Rect& dirtyRect, gfx::GraphicsContext& context)
{
    Button::draw(dirtyRect, context);
    // Up and down arrows at the right.
    const double x = bounds().maxX() - kArrowWidth / 2 - 3;
    const double mid = bounds().midY();
    gfx::BezierPath arrows;
    arrows.moveTo({x - 3, mid - 2});
    arrows.lineTo({x, mid - 5});
    arrows.lineTo({x + 3, mid - 2});
    arrows.moveTo({x - 3, mid + 2});
    arrows.lineTo({x, mid + 5});
    arrows.lineTo({x + 3, mid + 2});
    context.stroke(arrows, gfx::Color::system(gfx::SystemColor::ControlText), 1.2);
}

void PopUpButton::mouseUp(const Event&)
{
    if (!cell()->isHighlighted())
        return;
    // Clears the pressed look before the menu opens.
    cell()->setHighlighted(false);
    setNeedsDisplay();
    popUp();
}

} // namespace plat::ui

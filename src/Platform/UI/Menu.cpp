/*
 * Keeps a menu's ordered list of shared items and runs their actions. Lookups answer nullptr or -1
 * when nothing matches and compare items by identity. Pop-ups convert a point to screen
 * coordinates and hand the menu to the current context's MenuPresenter service, which answers the
 * chosen item; key equivalents search each submenu before the item's own shortcut.
 */
#include "Platform/UI/Menu.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace plat::ui {

std::shared_ptr<MenuItem> MenuItem::separatorItem()
{
    auto item = std::make_shared<MenuItem>();
    item->separator_ = true;
    return item;
}

std::shared_ptr<MenuItem> Menu::itemAtIndex(int index) const
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

std::shared_ptr<MenuItem> Menu::itemWithTitle(const std::string& title) const
{
    for (const auto& item : items_) {
        // Separators never match by title.
        if (!item->isSeparatorItem() && item->title() == title)
            return item;
    }
    return nullptr;
}

int Menu::indexOfItem(const MenuItem& item) const
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index].get() == &item)
            return static_cast<int>(index);
    }
    return -1;
}

void Menu::addItem(std::shared_ptr<MenuItem> item)
{
    if (item)
        items_.push_back(std::move(item));
}

void Menu::insertItem(std::shared_ptr<MenuItem> item, int index)
{
    if (!item)
        return;
    // Out-of-range indexes clamp: -3 inserts first, and an index past the end appends.
    index = std::clamp(index, 0, numberOfItems());
    items_.insert(items_.begin() + index, std::move(item));
}

void Menu::removeItem(const MenuItem& item)
{
    // Removes every occurrence of that same item object, never an item that only has an equal
    // title.
    std::erase_if(items_, [&](const auto& candidate) { return candidate.get() == &item; });
}

void Menu::popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event, View& view)
{
    auto window = view.window();
    if (!menu || !window)
        return;
    menu->popUpAtScreenLocation(window->convertPointToScreen(event.locationInWindow));
}

bool Menu::popUpMenuPositioningItem(const std::shared_ptr<MenuItem>&, Point location, const View* view)
{
    Point onScreen = location;
    if (view) {
        auto window = view->window();
        if (!window)
            return false;
        // The location is in the view's coordinates, so it goes to its window's coordinates first,
        // then to the screen.
        onScreen = window->convertPointToScreen(view->convertPointToView(location, nullptr));
    }
    return popUpAtScreenLocation(onScreen);
}

bool Menu::popUpAtScreenLocation(Point location)
{
    auto self = shared_from_this(); // the menu stays while it is open
    // The delegate, while it still exists, may update the items before the menu is shown.
    if (auto delegate = delegate_.lock())
        delegate->menuNeedsUpdate(*this);
    Context* context = Context::currentOrNull();
    auto presenter = context ? context->service<MenuPresenter>() : nullptr;
    auto chosen = presenter ? presenter->trackMenu(*this, location) : nullptr;
    // No presenter, no choice or a disabled choice answers false; an enabled item without an
    // action still answers true.
    if (!chosen || !chosen->isEnabled())
        return false;
    if (chosen->action())
        chosen->action()(*chosen);
    return true;
}

bool Menu::performKeyEquivalent(const Event& event)
{
    constexpr std::uint32_t kModifiers = ModifierShift | ModifierControl | ModifierOption | ModifierCommand;
    // Iterates a copy so an action that edits the item list does not invalidate the loop.
    for (const auto& item : std::vector<std::shared_ptr<MenuItem>>(items_)) {
        if (auto submenu = item->submenu(); submenu && submenu->performKeyEquivalent(event))
            return true;
        if (item->isEnabled() && item->action() && !item->keyEquivalent().empty() &&
            item->keyEquivalent() == event.characters &&
            (event.modifierFlags & kModifiers) == item->keyEquivalentModifierMask()) {
            item->action()(*item);
            return true;
        }
    }
    return false;
}

} // namespace plat::ui

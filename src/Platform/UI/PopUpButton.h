#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/Menu.h"

#include <memory>
#include <string>

namespace plat::ui {

// Posted on the default centre, with the button as object, just before its menu
// opens, so that an owner can rebuild the items.
inline constexpr char PopUpButtonWillPopUpNotification[] = "NSPopUpButtonWillPopUpNotification";

// A button that shows the title of its selected item and opens its menu on a
// click. Choosing an item selects it and sends the button's action.
class PopUpButton : public Button {
public:
    PopUpButton();

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    int numberOfItems() const { return menu_->numberOfItems(); }
    void removeAllItems();
    void addItemWithTitle(const std::string& title);
    // Selects the first item with that title; nothing changes when none has it.
    void selectItemWithTitle(const std::string& title);
    void selectItemAtIndex(int index);
    int indexOfSelectedItem() const { return selectedIndex_; } // -1 without items
    std::shared_ptr<MenuItem> selectedItem() const { return menu_->itemAtIndex(selectedIndex_); }
    std::string titleOfSelectedItem() const;

    // Posts the will-pop-up notification, then opens the menu over the button
    // with the selected item under the pointer.
    void popUp();

    Size intrinsicContentSize() const override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    void mouseUp(const Event& event) override;
    bool performKeyEquivalent(const Event&) override { return false; }

private:
    void showSelectedTitle();

    std::shared_ptr<Menu> menu_ = std::make_shared<Menu>();
    int selectedIndex_ = -1;
};

} // namespace plat::ui

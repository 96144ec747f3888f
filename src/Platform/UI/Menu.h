#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Responder.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

class Menu;
class View;

// One entry of a menu. The action (the platform's target and action in one
// handler) gets the item as sender. An item without an action and without a
// submenu is shown disabled (a heading), as are items set disabled.
class MenuItem {
public:
    using Action = std::function<void(MenuItem& sender)>;

    explicit MenuItem(std::string title = {}, Action action = nullptr, std::string keyEquivalent = {})
        : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent))
    {
    }
    static std::shared_ptr<MenuItem> separatorItem();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }
    ControlState state() const { return state_; }
    void setState(ControlState state) { state_ = state; }
    bool isSeparatorItem() const { return separator_; }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    std::uint32_t keyEquivalentModifierMask() const { return keyEquivalentModifiers_; }
    void setKeyEquivalentModifierMask(std::uint32_t mask) { keyEquivalentModifiers_ = mask; }
    // Drawn 16 points square before the title.
    std::shared_ptr<const gfx::Image> image() const { return image_; }
    void setImage(std::shared_ptr<const gfx::Image> image) { image_ = std::move(image); }
    std::shared_ptr<Menu> submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<Menu> submenu) { submenu_ = std::move(submenu); }

    bool isEnabled() const { return enabled_ && !separator_ && (action_ || submenu_); }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    std::string title_;
    Action action_;
    std::string keyEquivalent_;
    std::uint32_t keyEquivalentModifiers_ = ModifierCommand;
    std::any representedObject_;
    ControlState state_ = ControlState::Off;
    std::string toolTip_;
    std::shared_ptr<const gfx::Image> image_;
    std::shared_ptr<Menu> submenu_;
    bool separator_ = false;
    bool enabled_ = true;
};

class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    // Runs just before the menu opens, to bring its items up to date.
    virtual void menuNeedsUpdate(Menu&) {}
};

// Shows a menu and answers the user's choice: the platform's menu tracking.
// The application's context holds one; without it menus close at once.
class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;
    // Returns when the menu closes: the chosen enabled item, or nullptr.
    // `location` is the menu's top left in screen coordinates.
    virtual std::shared_ptr<MenuItem> trackMenu(Menu& menu, Point location) = 0;
};

// A list of items that pops up. Popping up asks the delegate to update the
// menu, shows it, and returns when it closes, after the chosen item's action ran.
class Menu : public std::enable_shared_from_this<Menu> {
public:
    explicit Menu(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    int numberOfItems() const { return static_cast<int>(items_.size()); }
    std::shared_ptr<MenuItem> itemAtIndex(int index) const;
    std::shared_ptr<MenuItem> itemWithTitle(const std::string& title) const;
    int indexOfItem(const MenuItem& item) const; // -1 when not in the menu
    void addItem(std::shared_ptr<MenuItem> item);
    void insertItem(std::shared_ptr<MenuItem> item, int index);
    void removeItem(const MenuItem& item);
    void removeAllItems() { items_.clear(); }

    std::shared_ptr<MenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MenuDelegate>& delegate) { delegate_ = delegate; }

    // Opens as a context menu at the event's location in `view`'s window.
    static void popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event, View& view);
    // Opens with `item` (nullptr: the first) at `location` in `view` (nullptr:
    // screen coordinates). Answers whether an item was chosen.
    bool popUpMenuPositioningItem(const std::shared_ptr<MenuItem>& item, Point location, const View* view);

    // Runs the action of the enabled item (here or in a submenu) whose key
    // equivalent the event types; true when one did.
    bool performKeyEquivalent(const Event& event);

private:
    bool popUpAtScreenLocation(Point location);

    std::string title_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    std::weak_ptr<MenuDelegate> delegate_;
};

} // namespace plat::ui

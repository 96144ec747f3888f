#pragma once

#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWindowItemInterface.h"

#include <atomic>
#include <memory>
#include <vector>

class WFSProcessItem;
class WFSTabBar;
class WFSTabItem;
class WFSWindowItem;

// The unit shown for a window: one window, or the windows that are native tabs
// of one tab group. Every window verb goes to the active window (the one whose
// tab is selected). It owns its window list and tab bar; its links to the active
// window and the tab to activate are weak.
class WFSWindowTabGroupItem : public WFSItem, public WFSWindowItemInterface {
public:
    static std::shared_ptr<WFSWindowTabGroupItem> create(const std::shared_ptr<WFSProcessItem>& process);

    // Item behaviour, through the active window.
    void activate() override;
    std::string title() const override;
    void readTitle(const std::function<void(std::string_view)>& read) const override;
    // The later of this group's own stamp and its active window's.
    std::uint64_t textStamp() const override;
    std::optional<std::string> badge() const override;
    bool isActive() const override;

    // Window verbs, forwarded to the active window.
    void close() override;
    void minimize() override;
    void makeFrame(const plat::Rect& frame) override;
    plat::Rect frame() const override; // the zero rectangle without an active window
    bool isMinimized() const override;

    // Remembers the tab for the activation operation, then activates the tab group.
    void activateTabItem(const std::shared_ptr<WFSTabItem>& tabItem);

    std::vector<std::shared_ptr<WFSWindowItem>> windowItems() const { return windowItems_.load(); }
    void setWindowItems(std::vector<std::shared_ptr<WFSWindowItem>> items) { windowItems_.store(std::move(items)); }
    std::shared_ptr<WFSWindowItem> activeWindowItem() const { return activeWindowItem_.load().lock(); }
    void setActiveWindowItem(const std::shared_ptr<WFSWindowItem>& item)
    {
        activeWindowItem_.store(item);
        textDidChange();
    }
    std::shared_ptr<WFSTabBar> tabBar() const { return tabBar_.load(); }
    void setTabBar(std::shared_ptr<WFSTabBar> tabBar) { tabBar_.store(std::move(tabBar)); }
    std::shared_ptr<WFSTabItem> tabItemToMakeActive() const { return tabItemToMakeActive_.load().lock(); }
    void setTabItemToMakeActive(const std::shared_ptr<WFSTabItem>& item) { tabItemToMakeActive_.store(item); }

private:
    WFSWindowTabGroupItem() = default;

    WFSAtomicArray<WFSWindowItem> windowItems_;
    plat::LockedValue<std::weak_ptr<WFSWindowItem>> activeWindowItem_;
    plat::LockedValue<std::shared_ptr<WFSTabBar>> tabBar_;
    plat::LockedValue<std::weak_ptr<WFSTabItem>> tabItemToMakeActive_;
};

using WFSWindowTabGroupItemRef = std::shared_ptr<WFSWindowTabGroupItem>;

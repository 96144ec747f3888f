#pragma once

#include "Workspace/Base/WAXElement.h"
#include "Workspace/Items/WFSAtomicValue.h"

#include <atomic>
#include <memory>
#include <vector>

class WFSTabItem;
class WFSWindowTabGroupItem;

// The native tab bar of one tab group. It owns its tab items; its links to the
// owning tab group and to the selected tab are weak.
class WFSTabBar : public std::enable_shared_from_this<WFSTabBar> {
public:
    static std::shared_ptr<WFSTabBar> create(const std::shared_ptr<WFSWindowTabGroupItem>& windowTabGroupItem,
                                             std::shared_ptr<WAXElement> tabGroupElement);

    std::shared_ptr<WFSWindowTabGroupItem> windowTabGroupItem() const { return windowTabGroupItem_.lock(); }
    const std::shared_ptr<WAXElement>& tabGroupElement() const { return tabGroupElement_; }
    // In bar order.
    std::vector<std::shared_ptr<WFSTabItem>> tabItems() const { return tabItems_.load(); }
    void setTabItems(std::vector<std::shared_ptr<WFSTabItem>> items) { tabItems_.store(std::move(items)); }
    std::shared_ptr<WFSTabItem> activeTabItem() const { return activeTabItem_.load().lock(); }
    void setActiveTabItem(const std::shared_ptr<WFSTabItem>& item) { activeTabItem_.store(item); }

private:
    WFSTabBar(const std::shared_ptr<WFSWindowTabGroupItem>& owner, std::shared_ptr<WAXElement> element)
        : windowTabGroupItem_(owner), tabGroupElement_(std::move(element))
    {
    }

    const std::weak_ptr<WFSWindowTabGroupItem> windowTabGroupItem_; // set once, so plain
    const std::shared_ptr<WAXElement> tabGroupElement_;
    WFSAtomicArray<WFSTabItem> tabItems_;
    plat::LockedValue<std::weak_ptr<WFSTabItem>> activeTabItem_;
};

using WFSTabBarRef = std::shared_ptr<WFSTabBar>;

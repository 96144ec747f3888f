/*
 * Tab items reach their tab group through the weakly held tab bar: creation copies the group's
 * application, activation hands the tab to the group, and a tab is active when the bar names this
 * very object as its active tab.
 */
#include "Workspace/Items/WFSTabItem.h"

#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

std::shared_ptr<WFSTabItem> WFSTabItem::create(const std::shared_ptr<WFSTabBar>& tabBar,
                                               std::shared_ptr<WAXTabButtonElement> tabButtonElement)
{
    std::shared_ptr<WFSTabItem> item(new WFSTabItem(tabBar, std::move(tabButtonElement)));
    // No bar, or a bar without a tab group, leaves the process unset.
    auto group = tabBar ? tabBar->windowTabGroupItem() : nullptr;
    if (group)
        item->setProcess(group->process());
    return item;
}

void WFSTabItem::activate()
{
    auto bar = tabBar();
    auto group = bar ? bar->windowTabGroupItem() : nullptr;
    if (group)
        group->activateTabItem(std::static_pointer_cast<WFSTabItem>(shared_from_this()));
}

bool WFSTabItem::isActive() const
{
    auto bar = tabBar();
    return bar && bar->activeTabItem().get() == this;
}

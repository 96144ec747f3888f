/*
 * Builds tab bars only through the private constructor, so every one is held by a shared_ptr from
 * the start.
 */
#include "Workspace/Items/WFSTabBar.h"

std::shared_ptr<WFSTabBar> WFSTabBar::create(const std::shared_ptr<WFSWindowTabGroupItem>& windowTabGroupItem,
                                             std::shared_ptr<WAXElement> tabGroupElement)
{
    return std::shared_ptr<WFSTabBar>(new WFSTabBar(windowTabGroupItem, std::move(tabGroupElement)));
}

/*
 * Creates items for the program's own windows and forwards close, minimize and frame changes
 * straight to the platform window, which each item holds only weakly.
 */
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"

#include "Workspace/Items/WFSProcessItem.h"

std::shared_ptr<WFSCurrentProcessWindowItem> WFSCurrentProcessWindowItem::create(
    const std::shared_ptr<WFSProcessItem>& process, const std::shared_ptr<plat::ui::Window>& nsWindow)
{
    std::shared_ptr<WFSCurrentProcessWindowItem> item(new WFSCurrentProcessWindowItem());
    item->setProcess(process);
    item->nsWindow_ = nsWindow;
    return item;
}

void WFSCurrentProcessWindowItem::close()
{
    // Once the platform window is gone, each of these verbs does nothing.
    if (auto window = nsWindow())
        window->performClose();
}

void WFSCurrentProcessWindowItem::minimize()
{
    if (auto window = nsWindow())
        window->performMiniaturize();
}

void WFSCurrentProcessWindowItem::makeFrame(const plat::Rect& frame)
{
    if (auto window = nsWindow())
        window->setFrame(frame, /*display=*/true);
}

#include "Workspace/Items/WFSRecentItemsList.h"

#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"

#include <algorithm>

bool WFSRecentItemsList::contains(const WFSItemRef& item) const
{
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

void WFSRecentItemsList::post(const char* name, const WFSItemRef& item) const
{
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, item);
}

void WFSRecentItemsList::moveItemToStart(const WFSItemRef& item)
{
    items_ = arrayByInsertingObject(arrayByRemovingObject(items_, item), item, 0);
}

void WFSRecentItemsList::processDidLaunch(const std::shared_ptr<WFSProcessItem>& process)
{
    if (process && !contains(process))
        items_.push_back(process);
}

void WFSRecentItemsList::processDidTerminate(const std::shared_ptr<WFSProcessItem>& process)
{
    if (!process)
        return;
    std::erase_if(items_, [&](const WFSItemRef& item) { return item->process() == process; });
}

void WFSRecentItemsList::processDidActivate(const std::shared_ptr<WFSProcessItem>& process)
{
    if (!process)
        return;
    activeProcess_ = process;
    moveItemToStart(process);
    auto active = process->activeWindowItem();
    auto focused = process->focusedWindowItem();
    if (active)
        moveItemToStart(active);
    else if (focused)
        moveItemToStart(focused);
    post(WFSWorkspaceDidChangeMainWindowNotification, active);
    post(WFSWorkspaceDidChangeFocusedWindowNotification, focused);
}

void WFSRecentItemsList::processWindowDidOpen(const std::shared_ptr<WFSProcessItem>&,
                                              const std::shared_ptr<WFSWindowItem>& window)
{
    if (window && !contains(window))
        items_.push_back(window);
}

void WFSRecentItemsList::processWindowDidClose(const std::shared_ptr<WFSProcessItem>&,
                                               const std::shared_ptr<WFSWindowItem>& window)
{
    items_ = arrayByRemovingObject(items_, WFSItemRef(window));
}

void WFSRecentItemsList::processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>&,
                                                      const std::shared_ptr<WFSWindowItem>&)
{
    // The window keeps its place until placement by stacking order arrives.
}

void WFSRecentItemsList::processActiveWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                                      const std::shared_ptr<WFSWindowItem>& window)
{
    if (!process || !process->isActive())
        return;
    moveItemToStart(window);
    post(WFSWorkspaceDidChangeMainWindowNotification, window);
}

void WFSRecentItemsList::processFocusedWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                                       const std::shared_ptr<WFSWindowItem>& window)
{
    if (!process || !process->isActive())
        return;
    if (!process->activeWindowItem())
        moveItemToStart(window);
    post(WFSWorkspaceDidChangeFocusedWindowNotification, window);
}

#include "Workspace/Items/WFSCustomGroupsList.h"

#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>

void WFSCustomGroupsList::trackItem(const WFSItemRef& item)
{
    const bool isProcess = std::dynamic_pointer_cast<WFSProcessItem>(item) != nullptr;
    const bool isTabGroup = std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item) != nullptr;
    if ((!isProcess && !isTabGroup) || (isProcess && !showProcessItems_))
        return;
    if (std::find(items_.begin(), items_.end(), item) == items_.end())
        items_.push_back(item);
}

void WFSCustomGroupsList::untrackItem(const WFSItemRef& item)
{
    items_ = arrayByRemovingObject(items_, item);
}

void WFSCustomGroupsList::setShowProcessItems(bool show)
{
    showProcessItems_ = show;
    auto workspace = WFSWorkspace::sharedWorkspace();
    for (const auto& process : workspace->processes()) {
        if (show && process->isTracked())
            trackItem(process);
        else
            untrackItem(process);
    }
}

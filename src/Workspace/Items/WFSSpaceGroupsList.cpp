#include "Workspace/Items/WFSSpaceGroupsList.h"

#include "Platform/Foundation/RunLoop.h"
#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>

namespace {
constexpr char kUpdateGroupsKey[] = "updateGroups";
constexpr double kUpdateGroupsDelay = 0.5;
} // namespace

void WFSSpaceGroupsList::trackItem(const WFSItemRef& item)
{
    if (!std::dynamic_pointer_cast<WFSProcessItem>(item) && !std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item))
        return;
    if (std::find(items_.begin(), items_.end(), item) == items_.end())
        items_.push_back(item);
}

void WFSSpaceGroupsList::untrackItem(const WFSItemRef& item)
{
    items_ = arrayByRemovingObject(items_, item);
}

void WFSSpaceGroupsList::updateGroups()
{
    auto& runLoop = plat::RunLoop::main();
    runLoop.cancelPrevious(this, kUpdateGroupsKey);
    runLoop.perform(this, kUpdateGroupsKey, kUpdateGroupsDelay, [weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            ++self->regroupCount_;
    });
}

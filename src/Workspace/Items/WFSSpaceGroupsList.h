#pragma once

#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <memory>
#include <vector>

// The groups by desktop space. For now it keeps the flat list of tracked
// application and window tab group items, in arrival order; the grouping by
// display and space comes later. Main thread.
class WFSSpaceGroupsList : public std::enable_shared_from_this<WFSSpaceGroupsList> {
public:
    explicit WFSSpaceGroupsList(std::weak_ptr<WFSWorkspaceNotifier> notifier) : notifier_(std::move(notifier)) {}

    void trackItem(const WFSItemRef& item);
    void untrackItem(const WFSItemRef& item);
    std::vector<WFSItemRef> items() const { return items_; }

    // Asks for the groups to be rebuilt 0.5 s after the last request.
    void updateGroups();
    // How many rebuilds have run.
    int regroupCount() const { return regroupCount_; }

private:
    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    std::vector<WFSItemRef> items_;
    int regroupCount_ = 0;
};

#pragma once

#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <memory>
#include <vector>

// The manually arranged groups. For now it keeps only which items are tracked,
// in the order they arrived; the groups, slots and reservations come later.
// Main thread.
class WFSCustomGroupsList {
public:
    explicit WFSCustomGroupsList(std::weak_ptr<WFSWorkspaceNotifier> notifier) : notifier_(std::move(notifier)) {}

    // Application items and window tab group items; other kinds are ignored, as is an
    // application item while applications without windows are not shown.
    void trackItem(const WFSItemRef& item);
    void untrackItem(const WFSItemRef& item);
    std::vector<WFSItemRef> items() const { return items_; }

    bool showProcessItems() const { return showProcessItems_; }
    // Stores the flag, then offers every followed application item to track or untrack.
    void setShowProcessItems(bool show);

private:
    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    std::vector<WFSItemRef> items_;
    bool showProcessItems_ = true;
};

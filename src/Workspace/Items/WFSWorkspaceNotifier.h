#pragma once

#include "Workspace/Items/WFSItem.h"

#include <cstddef>
#include <memory>
#include <string>

class WFSGroup;

// Announces model changes to the interface (the workspace root is the one notifier).
class WFSWorkspaceNotifier {
public:
    virtual ~WFSWorkspaceNotifier() = default;

    // Posts with {WFSItemKey: item} (no user info without an item), always on the
    // main queue: at once from it, on its next turn from any other queue.
    virtual void postNotificationName(const std::string& name, const WFSItemRef& item) = 0;
    // Posts with {WFSGroupKey: group} at once, on the calling thread (the main thread).
    virtual void postNotificationName(const std::string& name, const std::shared_ptr<WFSGroup>& group) = 0;
    // An item notification without an item.
    void postNotificationName(const std::string& name, std::nullptr_t) { postNotificationName(name, WFSItemRef()); }
};

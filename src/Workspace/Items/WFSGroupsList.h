#pragma once

#include "Workspace/Items/WFSItem.h"

// The lists that arrange items into groups for the outline. A list is one
// `WFSGroupsList`; what else it can do is told by the other interfaces it adopts,
// which callers test for (dynamic_cast) before they use them.
class WFSGroupsList {
public:
    virtual ~WFSGroupsList() = default;
};

// Fed by the state managers as application and window tab group items become
// tracked or untracked.
class WFSGroupListInternal {
public:
    virtual ~WFSGroupListInternal() = default;
    virtual void trackItem(const WFSItemRef& item) = 0;
    virtual void untrackItem(const WFSItemRef& item) = 0;
};

// Slots kept for applications, edited from the outline's context menu.
class WFSGroupListReservations {
public:
    virtual ~WFSGroupListReservations() = default;
    virtual bool itemOnReservedIndexPath(const WFSItemRef& item) const = 0;
    virtual void addReservationAtCurrentIndexPathOfItem(const WFSItemRef& item) = 0;
    virtual void removeReservationAtCurrentIndexPathOfItem(const WFSItemRef& item) = 0;
};

// Reordering of one application's entries within a list whose groups sort by
// application: an item moves right above or right below another item of the same
// application, and the new order shows within every group that holds both.
class WFSGroupsListReorder {
public:
    virtual ~WFSGroupsListReorder() = default;
    virtual void moveItemAbove(const WFSItemRef& item, const WFSItemRef& otherItem) = 0;
    virtual void moveItemBelow(const WFSItemRef& item, const WFSItemRef& otherItem) = 0;
};

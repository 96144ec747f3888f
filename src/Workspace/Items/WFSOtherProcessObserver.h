#pragma once

#include "Workspace/Items/WFSProcessObserver.h"

// Follows an application other than the program through the accessibility
// interface. For now it has the shared behaviour only: reading the application's
// windows and registering for its window notifications come later.
class WFSOtherProcessObserver : public WFSProcessObserver {
public:
    WFSOtherProcessObserver() = default;
};

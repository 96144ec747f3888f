#pragma once

#include <cstdint>

// The settings store. Only the calls the sidebar menu makes are declared so far;
// they do nothing until the store itself is built.
class WFPreferencesManager {
public:
    void setSidebarInactiveWidth(std::int64_t inactiveWidth);
    bool workspaceConstrainWindowFrames() const;
    void setWorkspaceConstrainWindowFrames(bool constrain);
};

#include "Preferences/WFPreferencesManager.h"

void WFPreferencesManager::setSidebarInactiveWidth(std::int64_t) {}

bool WFPreferencesManager::workspaceConstrainWindowFrames() const
{
    return false;
}

void WFPreferencesManager::setWorkspaceConstrainWindowFrames(bool) {}

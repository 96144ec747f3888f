#include "Preferences/WFPreferencesManager.h"

WFPreferencesManager::WFPreferencesManager() = default;

void WFPreferencesManager::setApplicationController(const std::shared_ptr<WFApplicationController>&) {}
void WFPreferencesManager::setAppearance(const std::shared_ptr<WFAppearance>&) {}
void WFPreferencesManager::setInputEventListener(const std::shared_ptr<WFInputEventListener>&) {}
std::shared_ptr<WFInputEventListener> WFPreferencesManager::inputEventListener() const { return nullptr; }
void WFPreferencesManager::setUpdateManager(const std::shared_ptr<WFUpdateManager>&) {}
void WFPreferencesManager::setWorkspace(const std::shared_ptr<WFSWorkspace>&) {}
void WFPreferencesManager::setSecureInputObserver(std::shared_ptr<WFSecureInputObserver>) {}
void WFPreferencesManager::setPanelsController(const std::shared_ptr<WFPanelsController>&) {}
void WFPreferencesManager::setSidebarsController(const std::shared_ptr<WFSidebarsController>&) {}

const std::vector<WFSwitcherRef>& WFPreferencesManager::switchers() { return switchers_; }
void WFPreferencesManager::setSwitchers(std::vector<WFSwitcherRef> switchers) { switchers_ = std::move(switchers); }
WFShortcutRef WFPreferencesManager::inputCommandModeShortcut() const { return nullptr; }
void WFPreferencesManager::setInputCommandModeShortcut(WFShortcutRef) {}

void WFPreferencesManager::setSidebarInactiveWidth(std::int64_t) {}

bool WFPreferencesManager::workspaceConstrainWindowFrames() const
{
    return false;
}

void WFPreferencesManager::setWorkspaceConstrainWindowFrames(bool) {}

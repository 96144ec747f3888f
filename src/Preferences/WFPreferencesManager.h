#pragma once

#include "Input/WFShortcut.h"
#include "Input/WFSwitcher.h"
#include "Platform/Foundation/KeyValueCoding.h"

#include <cstdint>
#include <memory>
#include <vector>

class WFApplicationController;
class WFAppearance;
class WFInputEventListener;
class WFPanelsController;
class WFSWorkspace;
class WFSecureInputObserver;
class WFSidebarsController;
class WFUpdateManager;

// The settings store: every setting is a property read from the user defaults
// each time and, when set, pushed to its live component first and then stored.
// The panes read and write the properties by name (key-value access). Each
// component is handed over once it exists, and the store then pushes the stored
// settings into it. Main thread only.
//
// Only the interface is declared so far; the store itself comes with its own work.
class WFPreferencesManager : public plat::KeyValueCoding, public std::enable_shared_from_this<WFPreferencesManager> {
public:
    WFPreferencesManager();

    // Hand-overs, in the order the start-up makes them.
    void setApplicationController(const std::shared_ptr<WFApplicationController>& controller);
    void setAppearance(const std::shared_ptr<WFAppearance>& appearance);
    void setInputEventListener(const std::shared_ptr<WFInputEventListener>& listener);
    std::shared_ptr<WFInputEventListener> inputEventListener() const;
    void setUpdateManager(const std::shared_ptr<WFUpdateManager>& updateManager);
    void setWorkspace(const std::shared_ptr<WFSWorkspace>& workspace);
    void setSecureInputObserver(std::shared_ptr<WFSecureInputObserver> observer);
    void setPanelsController(const std::shared_ptr<WFPanelsController>& panelsController);
    void setSidebarsController(const std::shared_ptr<WFSidebarsController>& sidebarsController);

    // The keyboard switcher definitions (the Command-Tab pane edits them).
    const std::vector<WFSwitcherRef>& switchers();
    void setSwitchers(std::vector<WFSwitcherRef> switchers);
    // The Fast Search shortcut; nullptr when the user cleared it.
    WFShortcutRef inputCommandModeShortcut() const;
    void setInputCommandModeShortcut(WFShortcutRef shortcut);

    // Called by the sidebar's menu.
    void setSidebarInactiveWidth(std::int64_t inactiveWidth);
    bool workspaceConstrainWindowFrames() const;
    void setWorkspaceConstrainWindowFrames(bool constrain);

private:
    std::vector<WFSwitcherRef> switchers_;
};

#pragma once

#include "Input/WFShortcut.h"
#include "Input/WFSwitcher.h"
#include "Platform/Foundation/KeyValueCoding.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WFActionDispatcher;
class WFApplicationController;
class WFAppearance;
class WFInputEventListener;
class WFPanelsController;
class WFSWorkspace;
class WFSearch;
class WFSecureInputObserver;
class WFSidebarsController;
class WFUpdateManager;

// The settings store: every setting is a property read from the user defaults
// each time and, when set, pushed to its live component first and then stored.
// The panes read and write the properties by name (key-value access, the property
// name as key; booleans and integers travel as numbers). Each component is handed
// over once it exists, and the store then pushes the stored settings into it.
// Components are held weakly (a setter whose component is missing only stores),
// except the secure-input observer, which only the store keeps alive.
//
// Stored values are read as they are: a number out of the panes' range or a
// string outside its enumeration goes to its component, which decides what it
// means (only the search shortcut length and the inactive sidebar width read
// clamped, as noted below). An archive that cannot be decoded is moved aside
// into a backup file next to the defaults file and then read as absent. Main
// thread only.
class WFPreferencesManager : public plat::KeyValueCoding, public std::enable_shared_from_this<WFPreferencesManager> {
public:
    // Over the standard user defaults.
    WFPreferencesManager();
    // Over other defaults (a second store over the same file sees what the first saved).
    explicit WFPreferencesManager(std::shared_ptr<plat::UserDefaults> userDefaults);

    // Every setting's key and default, in registration order.
    static const plat::Value::Dictionary& registeredDefaults();
    const std::shared_ptr<plat::UserDefaults>& userDefaults() const { return userDefaults_; }
    // Other feeds for the two channels (a test or demo serves its own).
    void setUpdateFeedURLs(std::string stable, std::string beta);

    // Hand-overs, in the order the start-up makes them.
    void setApplicationController(const std::shared_ptr<WFApplicationController>& controller);
    std::shared_ptr<WFApplicationController> applicationController() const { return applicationController_.lock(); }
    void setAppearance(const std::shared_ptr<WFAppearance>& appearance);
    std::shared_ptr<WFAppearance> appearance() const { return appearance_.lock(); }
    void setInputEventListener(const std::shared_ptr<WFInputEventListener>& listener);
    std::shared_ptr<WFInputEventListener> inputEventListener() const;
    void setUpdateManager(const std::shared_ptr<WFUpdateManager>& updateManager);
    std::shared_ptr<WFUpdateManager> updateManager() const { return updateManager_.lock(); }
    void setWorkspace(const std::shared_ptr<WFSWorkspace>& workspace);
    std::shared_ptr<WFSWorkspace> workspace() const { return workspace_.lock(); }
    void setSecureInputObserver(std::shared_ptr<WFSecureInputObserver> observer);
    const std::shared_ptr<WFSecureInputObserver>& secureInputObserver() const { return secureInputObserver_; }
    void setPanelsController(const std::shared_ptr<WFPanelsController>& panelsController);
    std::shared_ptr<WFPanelsController> panelsController() const { return panelsController_.lock(); }
    void setSidebarsController(const std::shared_ptr<WFSidebarsController>& sidebarsController);
    std::shared_ptr<WFSidebarsController> sidebarsController() const { return sidebarsController_.lock(); }

    // The keyboard switcher definitions (the Command-Tab pane edits them), loaded
    // on first read: from the stored archive, else built from the older settings.
    const std::vector<WFSwitcherRef>& switchers();
    void setSwitchers(std::vector<WFSwitcherRef> switchers);
    // Archives the list into the defaults; also run whenever a definition announces a change.
    void saveSwitchers();
    // The Fast Search shortcut; nullptr when the user cleared it.
    WFShortcutRef inputCommandModeShortcut() const;
    void setInputCommandModeShortcut(WFShortcutRef shortcut);

    // Settings, one getter and setter each; the key-value name is the getter's name.
    bool applicationLaunchAtLogin() const;
    void setApplicationLaunchAtLogin(bool launchAtLogin);
    std::string panelDisplayMode() const;
    void setPanelDisplayMode(const std::string& mode);
    std::string sidebarDisplayMode() const;
    void setSidebarDisplayMode(const std::string& mode);
    std::int64_t appearanceContentSize() const; // 0 to 4 from the pane
    void setAppearanceContentSize(std::int64_t contentSize);
    std::string appearanceTheme() const;
    void setAppearanceTheme(const std::string& theme);
    bool appearanceIncreaseContrast() const; // stored as a contrast level, 0 or 1
    void setAppearanceIncreaseContrast(bool increase);
    std::string inputSourceIdToUse() const;
    void setInputSourceIdToUse(const std::string& identifier);
    bool inputLeftCommandNumberShortcutsActive() const;
    void setInputLeftCommandNumberShortcutsActive(bool active);
    bool inputRightCommandNumberShortcutsActive() const;
    void setInputRightCommandNumberShortcutsActive(bool active);
    bool inputLeftOptionNumberShortcutsActive() const;
    void setInputLeftOptionNumberShortcutsActive(bool active);
    bool inputRightOptionNumberShortcutsActive() const;
    void setInputRightOptionNumberShortcutsActive(bool active);
    bool inputCommandModeShortcutActive() const;
    void setInputCommandModeShortcutActive(bool active);
    bool inputSearchEscapeKeyShortcutsEnabled() const;
    void setInputSearchEscapeKeyShortcutsEnabled(bool enabled);
    bool inputSearchFunctionKeyShortcutsEnabled() const;
    void setInputSearchFunctionKeyShortcutsEnabled(bool enabled);
    bool inputSearchLeftCommandKeyShortcutsEnabled() const;
    void setInputSearchLeftCommandKeyShortcutsEnabled(bool enabled);
    bool inputSearchRightCommandKeyShortcutsEnabled() const;
    void setInputSearchRightCommandKeyShortcutsEnabled(bool enabled);
    bool inputSearchLeftOptionKeyShortcutsEnabled() const;
    void setInputSearchLeftOptionKeyShortcutsEnabled(bool enabled);
    bool inputSearchRightOptionKeyShortcutsEnabled() const;
    void setInputSearchRightOptionKeyShortcutsEnabled(bool enabled);
    // 0 to 5; the setter stores the value as given and passes it on clamped.
    std::int64_t searchShortcutMaxLength() const;
    void setSearchShortcutMaxLength(std::int64_t length);
    bool inputSearchMismatchesAllowed() const; // stored as a number of mismatches, 0 or 1
    void setInputSearchMismatchesAllowed(bool allowed);
    bool inputDoubleTouchSwitchGestureActive() const;
    void setInputDoubleTouchSwitchGestureActive(bool active);
    std::string inputSlideGestureSelectionMode() const;
    void setInputSlideGestureSelectionMode(const std::string& mode);
    std::string gestureSwitcherSpacesOption() const;
    void setGestureSwitcherSpacesOption(const std::string& option);
    bool recentItemsSwitcherSearchEnabled() const;
    void setRecentItemsSwitcherSearchEnabled(bool enabled);
    bool panelRecentItemsSwitcherShowAfterDelay() const;
    void setPanelRecentItemsSwitcherShowAfterDelay(bool delay);
    std::string panelRecentItemsSwitcherKeyType() const;
    void setPanelRecentItemsSwitcherKeyType(const std::string& keyType);
    std::int64_t panelWidth() const; // 0 to 6 from the pane
    void setPanelWidth(std::int64_t width);
    bool panelUpdatesSelectionOnMouseMove() const;
    void setPanelUpdatesSelectionOnMouseMove(bool updates);
    bool panelChangeSelectionOnScrollEnabled() const;
    void setPanelChangeSelectionOnScrollEnabled(bool enabled);
    std::string sidebarSpacesOption() const;
    void setSidebarSpacesOption(const std::string& option);
    bool sidebarShowDockIconStatus() const;
    void setSidebarShowDockIconStatus(bool show);
    // Numbers in the sidebars' item keys (pushed as an item key type).
    bool sidebarShowWorkspaceItemsIndices() const;
    void setSidebarShowWorkspaceItemsIndices(bool show);
    std::string sidebarHorizontalAlignment() const;
    void setSidebarHorizontalAlignment(const std::string& alignment);
    std::string sidebarVerticalAlignment() const;
    void setSidebarVerticalAlignment(const std::string& alignment);
    std::int64_t sidebarWidth() const; // 0 to 4 from the pane
    void setSidebarWidth(std::int64_t width);
    // As stored, but a stored 11 or more (no longer offered) reads as 1. Also set by the sidebar's menu.
    std::int64_t sidebarInactiveWidth() const;
    void setSidebarInactiveWidth(std::int64_t inactiveWidth);
    // Announced to key-value observers (the Rules pane) on every change.
    std::string workspaceGrouping() const;
    void setWorkspaceGrouping(const std::string& grouping);
    std::int64_t workspaceNumberOfGroups() const; // 1 to 9 from the pane
    void setWorkspaceNumberOfGroups(std::int64_t numberOfGroups);
    bool workspaceShowApplicationsWithNoWindows() const;
    void setWorkspaceShowApplicationsWithNoWindows(bool show);
    bool workspacePressDockIconWhenActivatingApplication() const;
    void setWorkspacePressDockIconWhenActivatingApplication(bool press);
    bool workspaceFastSpaceSwitchingEnabled() const;
    void setWorkspaceFastSpaceSwitchingEnabled(bool enabled);
    bool workspaceEnableAlternativeSwitchingMethod() const;
    void setWorkspaceEnableAlternativeSwitchingMethod(bool enable);
    // Also read and toggled by the sidebar's menu.
    bool workspaceConstrainWindowFrames() const;
    void setWorkspaceConstrainWindowFrames(bool constrain);
    bool updateToBetaVersions() const;
    void setUpdateToBetaVersions(bool beta);

private:
    enum class Write { Later, Now };

    void registerProperties();
    void store(const std::string& key, plat::Value value, Write write);
    // The stored string, or the platform's reading of a stored number as one.
    std::string storedString(const std::string& key) const;
    // The root of the archive stored under `key`; nothing when nothing is stored or
    // the stored value is not a decodable archive (which is then moved aside).
    std::optional<plat::ArchiveObject> storedArchive(const std::string& key) const;
    void loadSwitchers();
    WFSwitcherLegacySettings legacySwitcherSettings() const;
    std::shared_ptr<WFActionDispatcher> listenerDispatcher() const;
    std::shared_ptr<WFActionDispatcher> panelsDispatcher() const;
    std::shared_ptr<WFSearch> panelsSearch() const;
    void storeWorkspaceGrouping(const std::string& grouping);

    std::vector<WFSwitcherRef> switchers_;
    bool switchersLoaded_ = false;
    bool loadingSwitchers_ = false;
    std::shared_ptr<plat::UserDefaults> userDefaults_;
    std::weak_ptr<WFApplicationController> applicationController_;
    std::weak_ptr<WFAppearance> appearance_;
    std::weak_ptr<WFInputEventListener> inputEventListener_;
    std::weak_ptr<WFPanelsController> panelsController_;
    std::weak_ptr<WFSidebarsController> sidebarsController_;
    std::weak_ptr<WFSWorkspace> workspace_;
    std::weak_ptr<WFUpdateManager> updateManager_;
    std::shared_ptr<WFSecureInputObserver> secureInputObserver_;
    std::string stableUpdateFeedURL_;
    std::string betaUpdateFeedURL_;
    plat::ObserverToken switcherConfigObservation_;
};

#pragma once

#include "Application/WFUpdateManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/Application.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFPanelsController;
class WFPreferencesManager;
class WFPreferencesWindowController;
class WFSidebarsController;

namespace plat {
class RollingLogFileSink;
}
namespace plat::ui {
class FileSystemWatcher;
}

// The application delegate. It starts the program in a fixed order, waits for
// the accessibility permission before it wires anything that reads other
// applications, makes and wires the long-lived components once, keeps checking
// the permission, keeps the program among the user's login items as the
// setting says, warns when the program's file is moved or renamed while it
// runs, and counts item activations per switch mode for the update feed.
// Main thread only.
class WFApplicationController : public plat::ui::ApplicationDelegate,
                                public WFUpdateFeedParameterSource,
                                public std::enable_shared_from_this<WFApplicationController> {
public:
    static constexpr double kAccessibilityCheckInterval = 60.0;
    static constexpr double kComponentsDelay = 1.0;
    // Where the program is and what it may leave on the desktop; the program's
    // own file and the user's autostart folder unless told others (tests do).
    struct Environment {
        std::string programPath;     // the program's file: the login item and what the watch looks after
        std::string autostartFolder; // the user's login items
        // Whether a file lies on a mounted disk image; none: never.
        std::function<bool(const std::string& path)> isOnDiskImage;
    };
    static Environment defaultEnvironment();

    // The application's delegate when it is a controller of this kind.
    static std::shared_ptr<WFApplicationController> sharedController();
    // Registers the usage count default (the first use of the class).
    static std::shared_ptr<WFApplicationController> create(Environment environment = defaultEnvironment());
    explicit WFApplicationController(Environment environment = defaultEnvironment());
    ~WFApplicationController() override;

    // Launch.
    void applicationWillFinishLaunching(plat::ui::Application& application) override;
    void applicationDidFinishLaunching(plat::ui::Application& application) override;
    // The one-time wiring; later calls do nothing.
    void accessibilityApiAccessAvailable();
    // Runs the accessibility alert until the permission is back (or the user quits).
    void checkAccessibilityApiAccess();
    // After the wiring, shows the preferences. Always answers false.
    bool applicationShouldHandleReopen(plat::ui::Application& application, bool hasVisibleWindows) override;

    // Hides the panels and brings up the preferences window.
    void showPreferences();
    // Made on first use and dropped when its window closes.
    std::shared_ptr<WFPreferencesWindowController> preferencesWindowController();

    // Whether the program is among the user's login items; setting it adds or
    // removes the item only when the state differs.
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool launchAtLogin);
    // Whether the program's file lies on a mounted disk image (a download not yet installed).
    bool runsFromDiskImage() const;
    // Opens the page of version changes in the default browser.
    void showChangesInBrowser();

    // Feed parameters for the update manager.
    std::string appInstanceId() const override;
    std::vector<plat::upd::FeedParameter> usageData() const override;
    void incrementUsageCount(const std::optional<std::string>& switchMode);
    void didActivateWindow(const plat::Notification& notification);

    void quit();

    const std::shared_ptr<WFPreferencesManager>& preferencesManager() const { return preferencesManager_; }
    const std::shared_ptr<WFPanelsController>& panelsController() const { return panelsController_; }
    const std::shared_ptr<WFSidebarsController>& sidebarsController() const { return sidebarsController_; }
    // True once the components are wired.
    bool applicationDidFinishLaunching() const { return applicationDidFinishLaunching_; }
    const std::shared_ptr<plat::Timer>& accessibilityAPIAccessCheckTimer() const
    {
        return accessibilityAPIAccessCheckTimer_;
    }

private:
    void startUsageAndCrashReporting();
    void watchAppBundle();
    void appBundleFolderDidChange();
    void showMovedApplicationAlert();
    // The component step, one second after the wiring.
    void makeComponents();
    void recordFirstBundleVersion();
    void preferencesWindowWillClose();

    Environment environment_;
    std::shared_ptr<WFPreferencesManager> preferencesManager_;
    std::shared_ptr<WFPreferencesWindowController> preferencesWindowController_;
    std::shared_ptr<WFPanelsController> panelsController_;
    std::shared_ptr<WFSidebarsController> sidebarsController_;
    bool applicationDidFinishLaunching_ = false;
    std::shared_ptr<plat::Timer> accessibilityAPIAccessCheckTimer_;
    std::unique_ptr<plat::ui::FileSystemWatcher> appBundleWatcher_;
    std::shared_ptr<plat::RollingLogFileSink> logSink_;
    plat::ObserverToken activationObservation_;
    plat::ObserverToken preferencesWindowObservation_;
    bool runningAccessibilityAlert_ = false;
    bool movedAlertShown_ = false; // the restart alert comes once, however many changes arrive
};

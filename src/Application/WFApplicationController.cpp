/*
 * Acts as the application's delegate and ties the program's parts together from launch to quit. At
 * launch it registers defaults, starts usage and crash reporting, installs the log sinks, watches
 * the program's folder and creates the preferences manager. Then it either finishes setting up at
 * once, when the process already has the accessibility permission, or shows the welcome and
 * finishes once that permission arrives. The rest of setup runs only once: a repeating permission
 * check, the preferences manager's collaborators, the panels and sidebars after a delay, and
 * counting of item activations in the user defaults. Every deferred closure holds a weak pointer,
 * so none of them keeps the controller alive.
 */
#include "Application/WFApplicationController.h"

#include "Application/WFLoggers.h"
#include "Input/WFActionDispatcher.h"
#include "Input/WFInputEventListener.h"
#include "Input/WFSecureInputObserver.h"
#include "Interface/WFAppearance.h"
#include "Platform/Accessibility/Interface.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Reporting/UsageReporter.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/DiskImage.h"
#include "Platform/UI/FileSystemWatcher.h"
#include "Platform/UI/LoginItems.h"
#include "Platform/UI/UrlOpener.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFAccessibilityAlertWindowController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSearch.h"
#include "Switching/WFSidebarsController.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

// Registered as true when launch finishes; a value the user's defaults already hold wins over it.
constexpr char kCrashOnExceptionsKey[] = "NSApplicationCrashOnExceptions";
// Registered as 0 in create, so the first increment reads 0 and writes 1.
constexpr char kUsageCountKey[] = "WFUsageCount";
// Only a prefix: each counted switch mode's key is this text followed by the mode's name.
constexpr char kUsageCountSwitcherKey[] = "WFUsageCountSwitcher";
// Written the first time appInstanceId is asked and read back on every later call.
constexpr char kAppInstanceIdKey[] = "WFAppInstanceId";
// Set at most once, so it keeps the version that first got this far.
constexpr char kFirstBundleVersionKey[] = "WFInfoBundleVersionFirst";
// The reporting service's identifier of this program is a setting, so that a
// build can be given its own without changing the code.
constexpr char kReportingAppSecretKey[] = "WFReportingAppSecret";
// Registered only as the fallback of kReportingAppSecretKey; a value stored under that key takes
// its place.
constexpr char kDefaultReportingAppSecret[] = "5B0E6C2A-8F4D-4C31-9A7E-2D6B1F3C8E90";
// Opened by showChangesInBrowser.
constexpr char kVersionsHistoryURL[] = "https://wayfold.example/versions";
// The name of the program's login item, and its entry's file name.
constexpr char kLoginItemName[] = "Wayfold";
// Passed with kLoginItemName to LoginItems::add when launch at login is turned on.
constexpr char kLoginItemFileName[] = "wayfold";

// The switch modes that have their own counter, in the order the feed lists them.
constexpr std::array<const char*, 5> kCountedSwitchModes{WFSwitchModeGesture, WFSwitchModeNumber, WFSwitchModeRecent,
                                                         WFSwitchModeSearch, WFSwitchModeSidebar};

// Every read and write here goes to the process's standard defaults.
std::shared_ptr<plat::UserDefaults> defaults() { return plat::UserDefaults::standard(); }

// Asked again on each call; the alert loop in checkAccessibilityApiAccess needs the answer to
// change while the alert is open.
bool isTrusted() { return plat::ax::Interface::current().isProcessTrusted(); }

std::string lowercased(std::string text)
{
    // The cast to unsigned char keeps tolower's argument in range for every byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

WFApplicationController::Environment WFApplicationController::defaultEnvironment()
{
    // The running executable, the user's autostart folder and the disk-image test; another
    // Environment can point all three elsewhere.
    return {plat::mainExecutablePath(), plat::ui::LoginItems::userAutostartFolder(),
            [](const std::string& path) { return plat::ui::isOnDiskImage(path); }};
}

std::shared_ptr<WFApplicationController> WFApplicationController::sharedController()
{
    // Without a current context there is no application to ask.
    if (!plat::Context::currentOrNull())
        return nullptr;
    // Null whenever the application's delegate is not a WFApplicationController.
    return std::dynamic_pointer_cast<WFApplicationController>(plat::ui::Application::shared().delegate());
}

std::shared_ptr<WFApplicationController> WFApplicationController::create(Environment environment)
{
    // Registered before construction, so every reader of the usage count sees 0 rather than no
    // value.
    defaults()->registerDefaults({{kUsageCountKey, std::int64_t{0}}});
    return std::make_shared<WFApplicationController>(std::move(environment));
}

WFApplicationController::WFApplicationController(Environment environment) : environment_(std::move(environment)) {}

WFApplicationController::~WFApplicationController()
{
    // The timer's closure holds only a weak pointer, but invalidating it stops any further firing.
    if (accessibilityAPIAccessCheckTimer_)
        accessibilityAPIAccessCheckTimer_->invalidate();
    if (logSink_)
        plat::Log::removeSink(logSink_);
}

// --- Start-up -------------------------------------------------------------------------------

void WFApplicationController::applicationWillFinishLaunching(plat::ui::Application&)
{
    // Only the update manager's creation matters here: it exists before launch finishes. The
    // returned pointer is not used.
    WFUpdateManager::sharedManager();
}

void WFApplicationController::applicationDidFinishLaunching(plat::ui::Application& application)
{
    // Reporting starts before the loggers, and the preferences manager is created before either
    // setup path, because accessibilityApiAccessAvailable uses it.
    defaults()->registerDefaults({{kCrashOnExceptionsKey, true}});
    startUsageAndCrashReporting();
    logSink_ = wf_configureLoggers();
    watchAppBundle();
    preferencesManager_ = std::make_shared<WFPreferencesManager>();
    if (auto manager = WFUpdateManager::sharedManager())
        manager->setParameterSource(shared_from_this());

    // Trusted at launch: setup completes at once, and preferences open unless the program was
    // started as a login item.
    if (isTrusted()) {
        checkAccessibilityApiAccess();
        accessibilityApiAccessAvailable();
        if (!application.isLoginItemLaunch())
            showPreferences();
        return;
    }
    // Not trusted: the welcome is shown, and its callback completes setup and opens preferences
    // once the permission is granted.
    std::weak_ptr<WFApplicationController> weakSelf = weak_from_this();
    preferencesWindowController()->showWelcome([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->accessibilityApiAccessAvailable();
            self->showPreferences();
        }
    });
}

void WFApplicationController::startUsageAndCrashReporting()
{
    plat::UsageReporter& reporter = plat::UsageReporter::shared();
    defaults()->registerDefaults({{kReportingAppSecretKey, std::string(kDefaultReportingAppSecret)}});
    // With no string stored this passes an empty secret. When the reporter stays unconfigured,
    // neither analytics nor crash reports start.
    reporter.configure(defaults()->stringForKey(kReportingAppSecretKey).value_or(""));
    if (!reporter.isConfigured())
        return;
    reporter.startAnalytics();
    reporter.startCrashReports();
}

void WFApplicationController::accessibilityApiAccessAvailable()
{
    // Both launch paths can reach this point; the flag lets only the first run setup. The same
    // flag gates reopen handling.
    if (applicationDidFinishLaunching_)
        return;
    applicationDidFinishLaunching_ = true;

    std::weak_ptr<WFApplicationController> weakSelf = weak_from_this();
    // Repeats for as long as the program runs, so a permission revoked later brings the alert
    // back.
    accessibilityAPIAccessCheckTimer_ =
        plat::Timer::scheduled(kAccessibilityCheckInterval, true, [weakSelf](plat::Timer&) {
            if (auto self = weakSelf.lock())
                self->checkAccessibilityApiAccess();
        });

    // The manager gets its collaborators before the panels and sidebars controllers exist;
    // makeComponents adds those later.
    preferencesManager_->setApplicationController(shared_from_this());
    preferencesManager_->setAppearance(WFAppearance::currentAppearence());
    preferencesManager_->setInputEventListener(WFInputEventListener::sharedListener());
    preferencesManager_->setUpdateManager(WFUpdateManager::sharedManager());
    preferencesManager_->setWorkspace(WFSWorkspace::sharedWorkspace());
    preferencesManager_->setSecureInputObserver(std::make_shared<WFSecureInputObserver>());

    plat::RunLoop& runLoop = plat::RunLoop::main();
    // Components are built after kComponentsDelay from the main run loop, not inside this call.
    runLoop.after(kComponentsDelay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->makeComponents();
    });
    // Kept in a member so that activations are counted for as long as the controller lives.
    activationObservation_ = plat::Context::current().defaultCenter().addObserver(
        WFOutlineControllerDidActivateWorkspaceItemNotification, nullptr,
        [weakSelf](const plat::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->didActivateWindow(notification);
        });
    runLoop.after(kComponentsDelay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->recordFirstBundleVersion();
    });
}

void WFApplicationController::makeComponents()
{
    // A single search object is shared by the panels' outline and the sidebars.
    auto search = std::make_shared<WFSearch>();
    auto listener = preferencesManager_->inputEventListener();
    // Null when there is no listener or no dispatcher. Then the panels are made without one, and
    // no dispatcher is wired.
    auto dispatcher = listener ? listener->actionDispatcher() : nullptr;
    panelsController_ = WFPanelsController::create(dispatcher);
    if (const auto& outline = panelsController_->outlineController())
        outline->setSearch(search);
    preferencesManager_->setPanelsController(panelsController_);
    sidebarsController_ = WFSidebarsController::create();
    preferencesManager_->setSidebarsController(sidebarsController_);
    sidebarsController_->setSearch(search);
    if (dispatcher) {
        dispatcher->setPanelsController(panelsController_);
        dispatcher->setSidebarsController(sidebarsController_);
    }
}

void WFApplicationController::recordFirstBundleVersion()
{
    auto userDefaults = defaults();
    // Written only when no version is stored yet.
    if (!userDefaults->stringForKey(kFirstBundleVersionKey))
        userDefaults->set(kFirstBundleVersionKey, plat::mainBundle().version);
}

// --- The permission -----------------------------------------------------------------------

void WFApplicationController::checkAccessibilityApiAccess()
{
    // The check's timer keeps running during the alert's modal run here; one
    // alert at a time is enough.
    if (runningAccessibilityAlert_)
        return;
    // runModal runs a nested loop in which the repeating timer can fire and re-enter; the flag set
    // before the loop turns those calls away.
    runningAccessibilityAlert_ = true;
    // Each pass hides the panels, closes preferences and brings the program to the front before
    // the alert opens. The loop ends only once the process is trusted.
    while (!isTrusted()) {
        if (panelsController_)
            panelsController_->hidePanels();
        if (preferencesWindowController_) {
            if (auto window = preferencesWindowController_->window())
                window->close();
        }
        plat::ui::Application::shared().activateIgnoringOtherApps(true);
        auto alert = WFAccessibilityAlertWindowController::make();
        plat::Log::info("The accessibility permission is missing: showing the accessibility alert");
        const long response = alert->runModal();
        if (auto window = alert->window())
            window->close();
        // An aborted modal, such as an alert open when the session ends, quits the program. Any
        // other answer goes round and checks trust again.
        if (response == plat::RunLoop::kModalResponseAbort) {
            runningAccessibilityAlert_ = false;
            quit();
            return;
        }
    }
    runningAccessibilityAlert_ = false;
}

// --- Windows -----------------------------------------------------------------------------

bool WFApplicationController::applicationShouldHandleReopen(plat::ui::Application&, bool)
{
    // A reopen opens preferences only after setup has run; before that, the welcome is the
    // program's window.
    if (applicationDidFinishLaunching_)
        showPreferences();
    return false;
}

void WFApplicationController::showPreferences()
{
    // Hidden so that panels do not stay above the preferences window.
    if (panelsController_)
        panelsController_->hidePanels();
    preferencesWindowController()->showPreferences();
}

std::shared_ptr<WFPreferencesWindowController> WFApplicationController::preferencesWindowController()
{
    if (preferencesWindowController_)
        return preferencesWindowController_;
    // Made lazily, then kept until its window closes.
    preferencesWindowController_ =
        WFPreferencesWindowController::windowControllerWithPreferencesManager(preferencesManager_);
    std::weak_ptr<WFApplicationController> weakSelf = weak_from_this();
    // Only the close of this controller's own window is observed.
    preferencesWindowObservation_ = plat::Context::current().defaultCenter().addObserver(
        plat::ui::WindowWillCloseNotification, preferencesWindowController_->window().get(),
        [weakSelf](const plat::Notification&) {
            if (auto self = weakSelf.lock())
                self->preferencesWindowWillClose();
        });
    return preferencesWindowController_;
}

void WFApplicationController::preferencesWindowWillClose()
{
    // The notification is still being delivered to this observation: drop both
    // once it has been.
    plat::RunLoop::main().post([weakSelf = weak_from_this(), closing = preferencesWindowController_] {
        // The captured controller is compared with the current one, so a controller created again
        // in the meantime is not dropped.
        auto self = weakSelf.lock();
        if (!self || self->preferencesWindowController_ != closing)
            return;
        self->preferencesWindowObservation_.reset();
        self->preferencesWindowController_.reset();
    });
}

void WFApplicationController::showChangesInBrowser() { plat::ui::UrlOpener::open(kVersionsHistoryURL); }

void WFApplicationController::quit() { plat::ui::Application::shared().terminate(); }

// --- Launch at login ------------------------------------------------------------------------

bool WFApplicationController::launchAtLogin() const
{
    // Read from the autostart folder on each call, never cached.
    return plat::ui::LoginItems(environment_.autostartFolder).contains(environment_.programPath);
}

bool WFApplicationController::runsFromDiskImage() const
{
    // False when the environment supplies no disk-image test.
    return environment_.isOnDiskImage && environment_.isOnDiskImage(environment_.programPath);
}

void WFApplicationController::setLaunchAtLogin(bool launchAtLogin)
{
    // Asking for the state already in place changes nothing.
    if (launchAtLogin == this->launchAtLogin())
        return;
    plat::ui::LoginItems items(environment_.autostartFolder);
    if (launchAtLogin)
        items.add(environment_.programPath, kLoginItemName, kLoginItemFileName);
    else
        items.remove(environment_.programPath);
    // Read back from the folder: when the add or remove took effect, nothing more is needed.
    if (this->launchAtLogin() == launchAtLogin)
        return;
    plat::Log::error("Could not ", launchAtLogin ? "add the program to" : "remove the program from",
                     " the login items in ", environment_.autostartFolder);
    // The store saves the requested value after this call; put the truth back
    // once it has, so the setting and its checkbox say what the login items do.
    plat::RunLoop::main().post([weakSelf = weak_from_this()] {
        auto self = weakSelf.lock();
        if (self && self->preferencesManager_)
            self->preferencesManager_->setValueForKey(plat::Value(self->launchAtLogin()), "applicationLaunchAtLogin");
    });
}

// --- Moved-application watch -------------------------------------------------------------------

void WFApplicationController::watchAppBundle()
{
    // With no program path there is nothing to watch.
    if (environment_.programPath.empty())
        return;
    // Watching the containing folder means a rename or move of the program changes that folder and
    // triggers the callback.
    const std::string folder = std::filesystem::path(environment_.programPath).parent_path().string();
    std::weak_ptr<WFApplicationController> weakSelf = weak_from_this();
    appBundleWatcher_ = std::make_unique<plat::ui::FileSystemWatcher>(std::vector<std::string>{folder}, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->appBundleFolderDidChange();
    });
    appBundleWatcher_->start();
}

void WFApplicationController::appBundleFolderDidChange()
{
    std::error_code error;
    // Any change in the folder lands here. On error, exists answers false, and that counts as
    // gone. The alert is shown at most once per run.
    if (std::filesystem::exists(environment_.programPath, error) || movedAlertShown_)
        return;
    movedAlertShown_ = true;
    // Posted, so the modal alert runs from the main run loop and not inside the watcher's
    // callback.
    plat::RunLoop::main().post([weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->showMovedApplicationAlert();
    });
}

void WFApplicationController::showMovedApplicationAlert()
{
    auto alert = std::make_shared<plat::ui::Alert>();
    alert->setAlertStyle(plat::ui::AlertStyle::Critical);
    alert->setMessageText("Wayfold needs to be restarted");
    alert->setInformativeText("It looks like Wayfold was renamed or moved to a different folder while it was open. "
                              "This can cause issues. Please start it again.");
    alert->addButtonWithTitle("Okay");
    // Only the first button quits; any other modal response leaves the program running.
    if (alert->runModal() == plat::ui::kAlertFirstButtonReturn)
        quit();
}

// --- Usage counting ---------------------------------------------------------------------------

void WFApplicationController::didActivateWindow(const plat::Notification& notification)
{
    std::optional<std::string> mode;
    // The notification may carry no switch mode; the total is still counted.
    if (const auto* value = notification.info<std::string>(WFOutlineSwitchModeKey))
        mode = *value;
    // Posted, so the count is written after the notification's delivery has finished.
    plat::RunLoop::main().post([weakSelf = weak_from_this(), mode] {
        if (auto self = weakSelf.lock())
            self->incrementUsageCount(mode);
    });
}

void WFApplicationController::incrementUsageCount(const std::optional<std::string>& switchMode)
{
    auto userDefaults = defaults();
    // The total grows on every activation, whatever the mode.
    userDefaults->set(kUsageCountKey, userDefaults->integerForKey(kUsageCountKey) + 1);
    // Modes outside kCountedSwitchModes get no key of their own, so unknown mode strings never
    // create settings.
    if (!switchMode || std::find(kCountedSwitchModes.begin(), kCountedSwitchModes.end(), *switchMode) ==
                           kCountedSwitchModes.end())
        return;
    const std::string key = kUsageCountSwitcherKey + *switchMode;
    userDefaults->set(key, userDefaults->integerForKey(key) + 1);
}

std::vector<plat::upd::FeedParameter> WFApplicationController::usageData() const
{
    auto userDefaults = defaults();
    const std::string total = std::to_string(userDefaults->integerForKey(kUsageCountKey));
    // The total comes first, then one entry per counted mode in the array's order: six entries in
    // all.
    std::vector<plat::upd::FeedParameter> data{{"usage_count", total, "Usage Count", total}};
    for (const char* mode : kCountedSwitchModes) {
        const std::string count = std::to_string(userDefaults->integerForKey(kUsageCountSwitcherKey + std::string(mode)));
        // The mode's name lowercased, followed by "_count", is the parameter's key.
        data.push_back({lowercased(mode) + "_count", count, std::string(mode) + " Count", count});
    }
    return data;
}

std::string WFApplicationController::appInstanceId() const
{
    auto userDefaults = defaults();
    if (auto identifier = userDefaults->stringForKey(kAppInstanceIdKey))
        return *identifier;
    // The first call makes a random identifier and synchronizes at once, so later launches read
    // the same identifier.
    const std::string identifier = plat::UUID::random().string();
    userDefaults->set(kAppInstanceIdKey, identifier);
    userDefaults->synchronize();
    return identifier;
}

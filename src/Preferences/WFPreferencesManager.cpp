/*
 * Keeps the program's user settings in a user-defaults store and pushes them to the live
 * components that use them. The constructor registers a default for each key, then exposes each
 * setting by name for key-value access. Getters read the store; setters push the new value to the
 * component, if one is attached, then write it, either flushing at once or leaving the write to
 * the store. When a component is handed over, its setter copies every stored value that concerns
 * it into the component. The switcher list is loaded lazily from an archive, falling back to
 * defaults built from older per-shortcut keys. It is saved whenever a switcher-configuration
 * change is announced.
 */
#include "Preferences/WFPreferencesManager.h"

#include "Application/WFApplicationController.h"
#include "Application/WFUpdateManager.h"
#include "Input/WFActionDispatcher.h"
#include "Input/WFInputEventListener.h"
#include "Input/WFSecureInputObserver.h"
#include "Interface/WFAppearance.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Preferences/WFLegacyShortcut.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSearch.h"
#include "Switching/WFSidebarsController.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>

namespace {

using plat::Value;

constexpr const char* kLaunchAtLogin = "WFPreferenceLaunchAtLogin";
constexpr const char* kPanelDisplayMode = "WFPreferencePanelDisplayMode";
constexpr const char* kSidebarDisplayMode = "WFPreferenceSidebarDisplayMode";
constexpr const char* kContentSize = "WFPreferenceAppearanceContentSizeCategory";
constexpr const char* kTheme = "WFAppearanceTheme";
constexpr const char* kContrastLevel = "WFPreferenceAppearanceContrastLevel";
constexpr const char* kInputSourceIdToUse = "WFPreferenceInputSourceIdToUse";
constexpr const char* kCommandTabActive = "WFKeyboardEventCommandTabActive";
constexpr const char* kOptionTabActive = "WFKeyboardEventOptionTabActive";
constexpr const char* kCommandGraveActive = "WFKeyboardEventCommandGraveActive";
constexpr const char* kOptionGraveActive = "WFKeyboardEventOptionGraveActive";
constexpr const char* kLeftCommandNumberActive = "WFKeyboardEventLeftCommandNumberActive";
constexpr const char* kRightCommandNumberActive = "WFKeyboardEventRightCommandNumberActive";
constexpr const char* kLeftOptionNumberActive = "WFKeyboardEventLeftOptionNumberActive";
constexpr const char* kRightOptionNumberActive = "WFKeyboardEventRightOptionNumberActive";
constexpr const char* kCommandModeActive = "WFKeyboardEventCommandModeActive";
constexpr const char* kSearchEscapeKey = "WFPreferenceSearchShortcutEscapeKeyEnabled";
constexpr const char* kSearchFunctionKey = "WFPreferenceSearchShortcutFunctionKeyEnabled";
constexpr const char* kSearchLeftCommandKey = "WFPreferenceSearchShortcutCommandLeftKeyEnabled";
constexpr const char* kSearchRightCommandKey = "WFPreferenceSearchShortcutCommandRightKeyEnabled";
constexpr const char* kSearchLeftOptionKey = "WFPreferenceSearchShortcutOptionLeftKeyEnabled";
constexpr const char* kSearchRightOptionKey = "WFPreferenceSearchShortcutOptionRightKeyEnabled";
constexpr const char* kSearchShortcutMaxLength = "WFPreferenceSearchShortcutMaxLength";
constexpr const char* kSearchMismatches = "WFPreferenceSearchNumberOfMismatchesAllowed";
constexpr const char* kDoubleTouchGesture = "WFPreferenceInputDoubleTouchSwitchGestureActive";
constexpr const char* kSlideGestureSelectionMode = "WFPreferenceApplicationSlideGestureSelectionMode";
constexpr const char* kGestureSpacesOption = "WFPreferenceGestureSwitcherSpacesOption";
constexpr const char* kRecentItemsSearch = "WFPreferenceRecentItemsSwitcherSearchEnabled";
constexpr const char* kCommandTabSpacesOption = "WFPreferenceRecentItemsSwitcherCommandTabSpacesOption";
constexpr const char* kCommandTabWindowless = "WFPreferenceRecentItemsSwitcherCommandTabWindowlessProcessesDisplay";
constexpr const char* kCommandTabHidden = "WFPreferenceRecentItemsSwitcherCommandTabHiddenWindowsDisplay";
constexpr const char* kCommandTabMinimized = "WFPreferenceRecentItemsSwitcherCommandTabMinimizedWindowsDisplay";
constexpr const char* kOptionTabSpacesOption = "WFPreferenceRecentItemsSwitcherOptionTabSpacesOption";
constexpr const char* kOptionTabWindowless = "WFPreferenceRecentItemsSwitcherOptionTabWindowlessProcessesDisplay";
constexpr const char* kOptionTabHidden = "WFPreferenceRecentItemsSwitcherOptionTabHiddenWindowsDisplay";
constexpr const char* kOptionTabMinimized = "WFPreferenceRecentItemsSwitcherOptionTabMinimizedWindowsDisplay";
constexpr const char* kShowAfterDelay = "WFPreferencePanelRecentSwitcherShowAfterDelay";
constexpr const char* kRecentItemsKeyType = "WFPreferencePanelRecentItemsSwitcherKeyType";
constexpr const char* kPanelWidth = "WFPreferencePanelWidth";
constexpr const char* kUpdatesSelectionOnMouseMove = "WFPreferencePanelUpdatesSelectionOnMouseMove";
constexpr const char* kChangeSelectionOnScroll = "WFPreferencePanelChangeSelectionOnScrollEnabled";
constexpr const char* kSidebarSpacesOption = "WFPreferenceSidebarSpacesOption";
constexpr const char* kShowDockIconStatus = "WFPreferenceSidebarShowDockIconStatus";
constexpr const char* kShowIndicesForWindows = "WFSidebarShowIndicesForWindows";
constexpr const char* kSidebarHorizontalAlignment = "WFSidebarHorizontalAlignment";
constexpr const char* kSidebarVerticalAlignment = "WFSidebarVerticalAlignment";
constexpr const char* kSidebarWidth = "WFPreferenceSidebarWidth";
constexpr const char* kSidebarInactiveWidth = "WFSidebarInactiveMaximumWidth";
constexpr const char* kGrouping = "WFPreferenceWorkspaceGrouping";
constexpr const char* kNumberOfGroups = "WFWorkspaceNumberOfGroups";
constexpr const char* kShowApplicationsWithNoWindows = "WFWorkspaceShowApplicationsWithNoWindows";
constexpr const char* kPressDockIcon = "WFPreferenceWorkspacePressDockIconWhenActivatingApplication";
constexpr const char* kFastSpaceSwitching = "WFPreferenceWorkspaceFastSpaceSwitchingEnabled";
constexpr const char* kAlternativeSwitching = "WFPreferenceWorkspaceEnableAlternativeSwitchingMethod";
constexpr const char* kConstrainWindowFrames = "WFPreferenceWorkspaceConstrainWindowFrames";
constexpr const char* kUpdateToBetaVersions = "WFUpdateToBetaVersions";

// Stored without registered defaults.
constexpr const char* kSwitchers = "WFPreferenceSwitchers";
// The Fast Search shortcut, stored as an archived object; absent until the user sets or clears it.
constexpr const char* kSearchShortcutModal = "WFPreferenceSearchShortcutModal";
// The older form of that shortcut, read only when kSearchShortcutModal has nothing stored.
constexpr const char* kLegacySearchShortcut = "WFKeyboardEventCommandMode";

// The search engine remembers shortcuts of at most five characters.
std::int64_t shortcutLength(std::int64_t length) { return std::clamp<std::int64_t>(length, 0, 5); }

// The widest inactive sidebar width still read as stored; sidebarInactiveWidth maps larger values
// to kRetiredSidebarInactiveWidth.
constexpr std::int64_t kMaxSidebarInactiveWidth = 10;
// Widths of 11 and more were once offered; they read as the narrow default now.
constexpr std::int64_t kRetiredSidebarInactiveWidth = 1;

} // namespace

// Returns one table, built on the first call and shared afterwards. The constructor registers it
// with the store so getters have values before the user changes anything.
const Value::Dictionary& WFPreferencesManager::registeredDefaults()
{
    // The integer defaults are spelled as std::int64_t so the Value holds an integer, which
    // integerForKey reads back.
    static const Value::Dictionary defaults{
        {kLaunchAtLogin, true},
        {kPanelDisplayMode, WFDisplayModeAllScreens},
        {kSidebarDisplayMode, WFDisplayModeAllScreens},
        {kContentSize, std::int64_t{1}},
        {kTheme, WFAppearanceNamedAuto},
        {kContrastLevel, std::int64_t{0}},
        {kInputSourceIdToUse, kWFInputSourceIdNone},
        {kCommandTabActive, true},
        {kOptionTabActive, false},
        {kCommandGraveActive, true},
        {kOptionGraveActive, false},
        {kLeftCommandNumberActive, false},
        {kRightCommandNumberActive, false},
        {kLeftOptionNumberActive, false},
        {kRightOptionNumberActive, false},
        {kCommandModeActive, true},
        {kSearchEscapeKey, false},
        {kSearchFunctionKey, true},
        {kSearchLeftCommandKey, false},
        {kSearchRightCommandKey, false},
        {kSearchLeftOptionKey, false},
        {kSearchRightOptionKey, false},
        {kSearchShortcutMaxLength, std::int64_t{3}},
        {kSearchMismatches, std::int64_t{1}},
        {kDoubleTouchGesture, false},
        {kSlideGestureSelectionMode, WFSlideGestureSelectionModePanel},
        {kGestureSpacesOption, WFSpacesOptionAll},
        {kRecentItemsSearch, false},
        {kCommandTabSpacesOption, WFSpacesOptionAll},
        {kCommandTabWindowless, WFItemDisplayNormal},
        {kCommandTabHidden, WFItemDisplayNormal},
        {kCommandTabMinimized, WFItemDisplayNormal},
        {kOptionTabSpacesOption, WFSpacesOptionAll},
        {kOptionTabWindowless, WFItemDisplayNormal},
        {kOptionTabHidden, WFItemDisplayNormal},
        {kOptionTabMinimized, WFItemDisplayNormal},
        {kShowAfterDelay, true},
        {kRecentItemsKeyType, WFItemKeyTypeSearch},
        {kPanelWidth, std::int64_t{2}},
        {kUpdatesSelectionOnMouseMove, true},
        {kChangeSelectionOnScroll, true},
        {kSidebarSpacesOption, WFSpacesOptionAll},
        {kShowDockIconStatus, true},
        {kShowIndicesForWindows, false},
        {kSidebarHorizontalAlignment, WFWindowHorizontalAlignmentRight},
        {kSidebarVerticalAlignment, WFWindowVerticalAlignmentCenter},
        {kSidebarWidth, std::int64_t{2}},
        {kSidebarInactiveWidth, std::int64_t{1}},
        {kGrouping, WFWorkspaceGroupingBySpace},
        {kNumberOfGroups, std::int64_t{3}},
        {kShowApplicationsWithNoWindows, true},
        {kPressDockIcon, true},
        {kFastSpaceSwitching, false},
        {kAlternativeSwitching, false},
        {kConstrainWindowFrames, true},
        {kUpdateToBetaVersions, false},
    };
    return defaults;
}

// Uses the platform's standard defaults store. The other constructor accepts any store, so a
// separate one can be passed in.
WFPreferencesManager::WFPreferencesManager() : WFPreferencesManager(plat::UserDefaults::standard()) {}

WFPreferencesManager::WFPreferencesManager(std::shared_ptr<plat::UserDefaults> userDefaults)
    : userDefaults_(std::move(userDefaults)),
      stableUpdateFeedURL_(WFUpdateManager::kStableFeedURL),
      betaUpdateFeedURL_(WFUpdateManager::kBetaFeedURL)
{
    // Defaults are registered before the property table is built and before any getter can run.
    // Otherwise the first reads would see empty values.
    userDefaults_->registerDefaults(registeredDefaults());
    registerProperties();
    // The store lives as long as the program; the token ends the observation with it.
    switcherConfigObservation_ = plat::Context::current().defaultCenter().addObserver(
        WFSwitcherConfigDidChangeNotification, nullptr, [this](const plat::Notification&) { saveSwitchers(); });
}

// Only changes the URLs that later calls to setUpdateManager and setUpdateToBetaVersions hand
// over. The feed of a manager that is already attached stays as it is.
void WFPreferencesManager::setUpdateFeedURLs(std::string stable, std::string beta)
{
    stableUpdateFeedURL_ = std::move(stable);
    betaUpdateFeedURL_ = std::move(beta);
}

// MARK: - Reading and writing

void WFPreferencesManager::store(const std::string& key, Value value, Write write)
{
    // Write::Later leaves the saving to the store; Write::Now also calls synchronize, which the
    // setters use for settings that should reach disk straight away.
    userDefaults_->set(key, std::move(value));
    if (write == Write::Now)
        userDefaults_->synchronize();
}

std::string WFPreferencesManager::storedString(const std::string& key) const
{
    // An absent or non-string value reads as the empty string, so string getters never fail, even
    // for keys without a default.
    return userDefaults_->stringForKey(key).value_or(std::string());
}

std::optional<plat::ArchiveObject> WFPreferencesManager::storedArchive(const std::string& key) const
{
    Value stored = userDefaults_->object(key);
    if (stored.isNull())
        return std::nullopt;
    // The reason shown if the stored value is not data. Otherwise the unarchiver may replace it
    // with its own reason for failing.
    std::string reason = "it is not data";
    if (const Value::Data* data = stored.asData()) {
        if (auto root = plat::KeyedUnarchiver::unarchivedObject(*data, &reason))
            return root;
    }
    // An unreadable value is moved aside so that later reads find nothing and the next write
    // starts clean. If it cannot be moved, it is left in place and the log says so.
    auto aside = userDefaults_->moveValueAside(key);
    plat::Log::error("WFPreferencesManager: the stored \"", key, "\" is not a readable archive (", reason, "); ",
                     aside ? "kept as " + aside->string() : std::string("left in place"), "; read as absent");
    return std::nullopt;
}

// MARK: - Hand-overs

void WFPreferencesManager::setApplicationController(const std::shared_ptr<WFApplicationController>& controller)
{
    applicationController_ = controller;
    // Run from a disk image (a download not yet installed), the login item is left as it is.
    if (controller && !controller->runsFromDiskImage())
        controller->setLaunchAtLogin(applicationLaunchAtLogin());
}

void WFPreferencesManager::setAppearance(const std::shared_ptr<WFAppearance>& appearance)
{
    appearance_ = appearance;
    // A null appearance is recorded but gets no settings.
    if (!appearance)
        return;
    appearance->setContentSize(appearanceContentSize());
    appearance->setTheme(appearanceTheme());
    appearance->setIncreaseContrast(appearanceIncreaseContrast());
}

void WFPreferencesManager::setInputEventListener(const std::shared_ptr<WFInputEventListener>& listener)
{
    inputEventListener_ = listener;
    // The dispatcher comes from the listener. If either is missing, nothing is pushed, including
    // the two settings that go to the listener itself.
    auto dispatcher = listenerDispatcher();
    if (!listener || !dispatcher)
        return;
    dispatcher->setInputSourceIdToUse(inputSourceIdToUse());
    listener->setTapMouseEvents(workspaceEnableAlternativeSwitchingMethod());
    dispatcher->setLeftCommandNumberShortcutsEnabled(inputLeftCommandNumberShortcutsActive());
    dispatcher->setRightCommandNumberShortcutsEnabled(inputRightCommandNumberShortcutsActive());
    dispatcher->setLeftOptionNumberShortcutsEnabled(inputLeftOptionNumberShortcutsActive());
    dispatcher->setRightOptionNumberShortcutsEnabled(inputRightOptionNumberShortcutsActive());
    // The modal shortcut is set before its enabled flag. inputCommandModeShortcut may read the
    // store's archive and fall back to Control-Space.
    dispatcher->setSearchModalShortcut(inputCommandModeShortcut());
    dispatcher->setSearchModalShortcutEnabled(inputCommandModeShortcutActive());
    dispatcher->setSearchEscapeShortcutsEnabled(inputSearchEscapeKeyShortcutsEnabled());
    dispatcher->setSearchFunctionShortcutsEnabled(inputSearchFunctionKeyShortcutsEnabled());
    dispatcher->setSearchLeftCommandShortcutsEnabled(inputSearchLeftCommandKeyShortcutsEnabled());
    dispatcher->setSearchRightCommandShortcutsEnabled(inputSearchRightCommandKeyShortcutsEnabled());
    dispatcher->setSearchLeftOptionShortcutsEnabled(inputSearchLeftOptionKeyShortcutsEnabled());
    dispatcher->setSearchRightOptionShortcutsEnabled(inputSearchRightOptionKeyShortcutsEnabled());
    // Reading switchers() here may trigger the first load of the list, which happens only once.
    dispatcher->setSwitchers(switchers());
    listener->setDoubleTouchSwitchGestureActive(inputDoubleTouchSwitchGestureActive());
    dispatcher->setSlideGestureSelectionMode(inputSlideGestureSelectionMode());
    dispatcher->setGestureSwitcherSpacesOption(gestureSwitcherSpacesOption());
    dispatcher->setRecentItemsSwitcherSearchEnabled(recentItemsSwitcherSearchEnabled());
}

std::shared_ptr<WFInputEventListener> WFPreferencesManager::inputEventListener() const
{
    // The listener is held weakly; once it is gone this returns null and setters skip pushing to
    // it.
    return inputEventListener_.lock();
}

void WFPreferencesManager::setUpdateManager(const std::shared_ptr<WFUpdateManager>& updateManager)
{
    updateManager_ = updateManager;
    // Off, the manager keeps the feed it starts with; on, the beta feed is set without a check.
    if (updateManager && updateToBetaVersions())
        updateManager->setFeedURL(betaUpdateFeedURL_, false);
}

void WFPreferencesManager::setWorkspace(const std::shared_ptr<WFSWorkspace>& workspace)
{
    workspace_ = workspace;
    if (!workspace)
        return;
    // The workspace's grouping is set first, and only then are the sidebars told the grouping
    // changed.
    workspace->setGrouping(workspaceGrouping());
    if (auto sidebars = sidebarsController())
        sidebars->didUpdateGrouping();
    // Workspaces without a custom groups list skip the group count.
    if (auto groups = workspace->customGroupsList())
        groups->setNumberOfGroups(workspaceNumberOfGroups());
    workspace->setShowApplicationsWithNoWindows(workspaceShowApplicationsWithNoWindows());
    workspace->setPressDockIconWhenActivatingApplication(workspacePressDockIconWhenActivatingApplication());
    workspace->setEnableFastSpaceSwitching(workspaceFastSpaceSwitchingEnabled());
    workspace->setEnableAlternativeSwitchingMethod(workspaceEnableAlternativeSwitchingMethod());
    workspace->setEnableConstrainWindowFrames(workspaceConstrainWindowFrames());
}

void WFPreferencesManager::setSecureInputObserver(std::shared_ptr<WFSecureInputObserver> observer)
{
    // The observer is only kept here; no setting is pushed to it.
    secureInputObserver_ = std::move(observer);
}

void WFPreferencesManager::setPanelsController(const std::shared_ptr<WFPanelsController>& panelsController)
{
    panelsController_ = panelsController;
    if (!panelsController)
        return;
    panelsController->setChangeSelectionOnScrollEnabled(panelChangeSelectionOnScrollEnabled());
    panelsController->setDisplayMode(panelDisplayMode());
    panelsController->setPanelWidth(panelWidth());
    // The recent-items settings go to the panels' own action dispatcher, not the input listener's.
    if (auto dispatcher = panelsDispatcher()) {
        dispatcher->setRecentItemsShowAfterDelay(panelRecentItemsSwitcherShowAfterDelay());
        dispatcher->setRecentItemsKeyType(panelRecentItemsSwitcherKeyType());
    }
    // The outline takes the same dock-icon-status setting as the sidebars;
    // setSidebarShowDockIconStatus updates both.
    if (const auto& outline = panelsController->outlineController()) {
        outline->setShowWorkspaceItemsStatus(sidebarShowDockIconStatus());
        outline->setUpdatesSelectionOnMouseMove(panelUpdatesSelectionOnMouseMove());
    }
    if (auto search = panelsSearch()) {
        // searchShortcutMaxLength is clamped to 0…5, so the cast to size_t is exact.
        search->setShortcutMaxLength(static_cast<std::size_t>(searchShortcutMaxLength()));
        search->setMismatchesAllowed(inputSearchMismatchesAllowed());
    }
}

void WFPreferencesManager::setSidebarsController(const std::shared_ptr<WFSidebarsController>& sidebarsController)
{
    sidebarsController_ = sidebarsController;
    if (!sidebarsController)
        return;
    sidebarsController->setDisplayMode(sidebarDisplayMode());
    sidebarsController->setSpacesOption(sidebarSpacesOption());
    // The stored flag is turned into a key type: numbers when indices are shown, none otherwise.
    sidebarsController->setItemKeyType(sidebarShowWorkspaceItemsIndices() ? WFItemKeyTypeNumber : WFItemKeyTypeNone);
    sidebarsController->setShowWorkspaceItemsStatus(sidebarShowDockIconStatus());
    sidebarsController->setHorizontalAlignment(sidebarHorizontalAlignment());
    sidebarsController->setVerticalAlignment(sidebarVerticalAlignment());
    sidebarsController->setWidth(sidebarWidth());
    sidebarsController->setInactiveWidth(sidebarInactiveWidth());
    // Called last, after every setting above is in place.
    sidebarsController->didInitPreferences();
}

std::shared_ptr<WFActionDispatcher> WFPreferencesManager::listenerDispatcher() const
{
    auto listener = inputEventListener();
    return listener ? listener->actionDispatcher() : nullptr;
}

std::shared_ptr<WFActionDispatcher> WFPreferencesManager::panelsDispatcher() const
{
    auto panels = panelsController();
    return panels ? panels->actionDispatcher() : nullptr;
}

std::shared_ptr<WFSearch> WFPreferencesManager::panelsSearch() const
{
    auto panels = panelsController();
    // The search is reached through the panels' outline controller. A null at either step gives
    // null.
    return panels && panels->outlineController() ? panels->outlineController()->search() : nullptr;
}

// MARK: - Switcher list

const std::vector<WFSwitcherRef>& WFPreferencesManager::switchers()
{
    // The flag is set before loading, so any call back into switchers() during the load returns
    // the list as it stands and does not start a second load.
    if (!switchersLoaded_) {
        switchersLoaded_ = true;
        loadSwitchers();
    }
    return switchers_;
}

// Three outcomes. A readable list is used as stored. Data that unarchives but does not decode
// leaves the defaults in use and the stored data untouched. Nothing stored, or an unreadable value
// moved aside by storedArchive, gives defaults that are saved at once.
void WFPreferencesManager::loadSwitchers()
{
    // Building definitions announces their shortcuts; those announcements must not
    // save a list that is not complete yet.
    loadingSwitchers_ = true;
    // storedArchive gives a root only when the stored value was data that unarchived, so the data
    // read next is present.
    std::optional<plat::ArchiveObject> root = storedArchive(kSwitchers);
    const bool stored = root.has_value();
    std::optional<std::vector<WFSwitcherRef>> decoded;
    if (root)
        decoded = WFSwitcher::switchersFromData(*userDefaults_->dataForKey(kSwitchers));
    if (decoded) {
        switchers_ = std::move(*decoded);
    } else {
        // Defaults come from the older per-shortcut keys, so existing settings carry over into the
        // new list.
        switchers_ = WFSwitcher::defaultSwitchers(legacySwitcherSettings());
        if (stored)
            plat::Log::warning("WFPreferencesManager: the stored \"", kSwitchers,
                               "\" is not a list of definitions; the default ones are used and the stored data is "
                               "kept until the list changes");
    }
    loadingSwitchers_ = false;
    // This runs after loadingSwitchers_ is cleared, so the save below is not skipped by the guard
    // in saveSwitchers.
    if (!stored)
        saveSwitchers();
}

WFSwitcherLegacySettings WFPreferencesManager::legacySwitcherSettings() const
{
    // Reads the four display options of one shortcut as strings; any of them may be empty.
    auto options = [this](const char* spaces, const char* windowless, const char* hidden, const char* minimized) {
        return WFSwitcherLegacySettings::Options{storedString(spaces), storedString(windowless), storedString(hidden),
                                                 storedString(minimized)};
    };
    WFSwitcherLegacySettings settings;
    settings.commandTabActive = userDefaults_->boolForKey(kCommandTabActive);
    settings.commandGraveActive = userDefaults_->boolForKey(kCommandGraveActive);
    settings.optionTabActive = userDefaults_->boolForKey(kOptionTabActive);
    settings.optionGraveActive = userDefaults_->boolForKey(kOptionGraveActive);
    settings.commandTab = options(kCommandTabSpacesOption, kCommandTabWindowless, kCommandTabHidden, kCommandTabMinimized);
    settings.optionTab = options(kOptionTabSpacesOption, kOptionTabWindowless, kOptionTabHidden, kOptionTabMinimized);
    return settings;
}

// Marking the list loaded keeps a later switchers() call from replacing the new list with the
// stored one.
void WFPreferencesManager::setSwitchers(std::vector<WFSwitcherRef> switchers)
{
    switchers_ = std::move(switchers);
    switchersLoaded_ = true;
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSwitchers(switchers_);
    saveSwitchers();
}

void WFPreferencesManager::saveSwitchers()
{
    // Blocks saves while loadSwitchers builds the list, including those triggered by
    // switcher-configuration notifications during that build.
    if (loadingSwitchers_)
        return;
    // A change announced before the first read must not replace the stored list with an empty one.
    store(kSwitchers, WFSwitcher::archivedData(switchers()), Write::Later);
}

// MARK: - Fast Search shortcut

WFShortcutRef WFPreferencesManager::inputCommandModeShortcut() const
{
    // The modal key takes precedence. When it holds something that is not a shortcut, the legacy
    // key is not consulted; the default is used.
    if (auto root = storedArchive(kSearchShortcutModal)) {
        if (root->isNil())
            return nullptr; // cleared by the user
        if (auto shortcut = root->as<WFShortcut>())
            return shortcut;
        plat::Log::warning("WFPreferencesManager: the stored \"", kSearchShortcutModal,
                           "\" is not a shortcut; the default one is used");
    } else if (auto legacy = storedArchive(kLegacySearchShortcut)) {
        // The legacy form is converted to a shortcut with the same key code and modifiers. It is
        // not written back under the modal key.
        if (auto shortcut = legacy->as<WFLegacyShortcut>())
            return WFShortcut::shortcutWithKeyCode(static_cast<std::uint64_t>(shortcut->keyCode()),
                                                   shortcut->modifierFlags());
        plat::Log::warning("WFPreferencesManager: the stored \"", kLegacySearchShortcut,
                           "\" is not a shortcut; the default one is used");
    }
    // Control-Space is the shortcut used when nothing usable is stored.
    return WFShortcut::shortcutWithKeyCode(plat::ev::Key::Space, plat::ev::Flag::Control);
}

void WFPreferencesManager::setInputCommandModeShortcut(WFShortcutRef shortcut)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchModalShortcut(shortcut);
    // The shortcut is always archived, even when null. The reader treats a nil root as cleared by
    // the user, so clearing survives a restart.
    store(kSearchShortcutModal, plat::KeyedArchiver::archivedData(plat::ArchiveObject(shortcut)), Write::Later);
}

// MARK: - Settings

bool WFPreferencesManager::applicationLaunchAtLogin() const { return userDefaults_->boolForKey(kLaunchAtLogin); }

void WFPreferencesManager::setApplicationLaunchAtLogin(bool launchAtLogin)
{
    if (auto controller = applicationController())
        controller->setLaunchAtLogin(launchAtLogin);
    // The login item is changed before the setting is flushed with Write::Now.
    store(kLaunchAtLogin, launchAtLogin, Write::Now);
}

std::string WFPreferencesManager::panelDisplayMode() const { return storedString(kPanelDisplayMode); }

void WFPreferencesManager::setPanelDisplayMode(const std::string& mode)
{
    if (auto panels = panelsController())
        panels->setDisplayMode(mode);
    store(kPanelDisplayMode, mode, Write::Now);
}

std::string WFPreferencesManager::sidebarDisplayMode() const
{
    return storedString(kSidebarDisplayMode);
}

void WFPreferencesManager::setSidebarDisplayMode(const std::string& mode)
{
    if (auto sidebars = sidebarsController())
        sidebars->setDisplayMode(mode);
    store(kSidebarDisplayMode, mode, Write::Now);
}

std::int64_t WFPreferencesManager::appearanceContentSize() const
{
    return userDefaults_->integerForKey(kContentSize);
}

void WFPreferencesManager::setAppearanceContentSize(std::int64_t contentSize)
{
    if (auto appearance = this->appearance())
        appearance->setContentSize(contentSize);
    store(kContentSize, contentSize, Write::Now);
}

std::string WFPreferencesManager::appearanceTheme() const { return storedString(kTheme); }

void WFPreferencesManager::setAppearanceTheme(const std::string& theme)
{
    if (auto appearance = this->appearance())
        appearance->setTheme(theme);
    store(kTheme, theme, Write::Now);
}

// Stored as a level and read as a flag: any level above 0 counts as increased. The setter writes
// only 0 or 1.
bool WFPreferencesManager::appearanceIncreaseContrast() const { return userDefaults_->integerForKey(kContrastLevel) > 0; }

void WFPreferencesManager::setAppearanceIncreaseContrast(bool increase)
{
    if (auto appearance = this->appearance())
        appearance->setIncreaseContrast(increase);
    store(kContrastLevel, std::int64_t{increase ? 1 : 0}, Write::Later);
}

std::string WFPreferencesManager::inputSourceIdToUse() const
{
    // Input source identifiers are the system's own: any string is one.
    return userDefaults_->stringForKey(kInputSourceIdToUse).value_or(kWFInputSourceIdNone);
}

void WFPreferencesManager::setInputSourceIdToUse(const std::string& identifier)
{
    // Unlike the other setters, this one writes first and then pushes to the dispatcher; the
    // stored value and the dispatcher's value are the same either way.
    store(kInputSourceIdToUse, identifier, Write::Later);
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setInputSourceIdToUse(identifier);
}

bool WFPreferencesManager::inputLeftCommandNumberShortcutsActive() const
{
    return userDefaults_->boolForKey(kLeftCommandNumberActive);
}

void WFPreferencesManager::setInputLeftCommandNumberShortcutsActive(bool active)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setLeftCommandNumberShortcutsEnabled(active);
    // The number-shortcut flags are flushed immediately, while the search-key flags below use
    // Write::Later.
    store(kLeftCommandNumberActive, active, Write::Now);
}

bool WFPreferencesManager::inputRightCommandNumberShortcutsActive() const
{
    return userDefaults_->boolForKey(kRightCommandNumberActive);
}

void WFPreferencesManager::setInputRightCommandNumberShortcutsActive(bool active)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setRightCommandNumberShortcutsEnabled(active);
    store(kRightCommandNumberActive, active, Write::Now);
}

bool WFPreferencesManager::inputLeftOptionNumberShortcutsActive() const
{
    return userDefaults_->boolForKey(kLeftOptionNumberActive);
}

void WFPreferencesManager::setInputLeftOptionNumberShortcutsActive(bool active)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setLeftOptionNumberShortcutsEnabled(active);
    store(kLeftOptionNumberActive, active, Write::Now);
}

bool WFPreferencesManager::inputRightOptionNumberShortcutsActive() const
{
    return userDefaults_->boolForKey(kRightOptionNumberActive);
}

void WFPreferencesManager::setInputRightOptionNumberShortcutsActive(bool active)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setRightOptionNumberShortcutsEnabled(active);
    store(kRightOptionNumberActive, active, Write::Now);
}

bool WFPreferencesManager::inputCommandModeShortcutActive() const { return userDefaults_->boolForKey(kCommandModeActive); }

void WFPreferencesManager::setInputCommandModeShortcutActive(bool active)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchModalShortcutEnabled(active);
    store(kCommandModeActive, active, Write::Now);
}

bool WFPreferencesManager::inputSearchEscapeKeyShortcutsEnabled() const
{
    return userDefaults_->boolForKey(kSearchEscapeKey);
}

void WFPreferencesManager::setInputSearchEscapeKeyShortcutsEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchEscapeShortcutsEnabled(enabled);
    store(kSearchEscapeKey, enabled, Write::Later);
}

bool WFPreferencesManager::inputSearchFunctionKeyShortcutsEnabled() const
{
    return userDefaults_->boolForKey(kSearchFunctionKey);
}

void WFPreferencesManager::setInputSearchFunctionKeyShortcutsEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchFunctionShortcutsEnabled(enabled);
    store(kSearchFunctionKey, enabled, Write::Later);
}

bool WFPreferencesManager::inputSearchLeftCommandKeyShortcutsEnabled() const
{
    return userDefaults_->boolForKey(kSearchLeftCommandKey);
}

void WFPreferencesManager::setInputSearchLeftCommandKeyShortcutsEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchLeftCommandShortcutsEnabled(enabled);
    store(kSearchLeftCommandKey, enabled, Write::Later);
}

bool WFPreferencesManager::inputSearchRightCommandKeyShortcutsEnabled() const
{
    return userDefaults_->boolForKey(kSearchRightCommandKey);
}

void WFPreferencesManager::setInputSearchRightCommandKeyShortcutsEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchRightCommandShortcutsEnabled(enabled);
    store(kSearchRightCommandKey, enabled, Write::Later);
}

bool WFPreferencesManager::inputSearchLeftOptionKeyShortcutsEnabled() const
{
    return userDefaults_->boolForKey(kSearchLeftOptionKey);
}

void WFPreferencesManager::setInputSearchLeftOptionKeyShortcutsEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchLeftOptionShortcutsEnabled(enabled);
    store(kSearchLeftOptionKey, enabled, Write::Later);
}

bool WFPreferencesManager::inputSearchRightOptionKeyShortcutsEnabled() const
{
    return userDefaults_->boolForKey(kSearchRightOptionKey);
}

void WFPreferencesManager::setInputSearchRightOptionKeyShortcutsEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSearchRightOptionShortcutsEnabled(enabled);
    store(kSearchRightOptionKey, enabled, Write::Later);
}

std::int64_t WFPreferencesManager::searchShortcutMaxLength() const
{
    // Reads are clamped to 0…5. For example, a stored 7 reads as 5 and a stored −2 as 0.
    return shortcutLength(userDefaults_->integerForKey(kSearchShortcutMaxLength));
}

void WFPreferencesManager::setSearchShortcutMaxLength(std::int64_t length)
{
    if (auto search = panelsSearch())
        search->setShortcutMaxLength(static_cast<std::size_t>(shortcutLength(length)));
    // The search gets the clamped value while the store keeps the number as given. The getter
    // clamps again on each read.
    store(kSearchShortcutMaxLength, length, Write::Later);
}

// A count of allowed mismatches, read as a flag: 0 means none, above 0 allowed. The setter writes
// 0 or 1.
bool WFPreferencesManager::inputSearchMismatchesAllowed() const { return userDefaults_->integerForKey(kSearchMismatches) > 0; }

void WFPreferencesManager::setInputSearchMismatchesAllowed(bool allowed)
{
    if (auto search = panelsSearch())
        search->setMismatchesAllowed(allowed);
    store(kSearchMismatches, std::int64_t{allowed ? 1 : 0}, Write::Later);
}

bool WFPreferencesManager::inputDoubleTouchSwitchGestureActive() const
{
    return userDefaults_->boolForKey(kDoubleTouchGesture);
}

void WFPreferencesManager::setInputDoubleTouchSwitchGestureActive(bool active)
{
    // The double-touch gesture belongs to the listener itself, not its dispatcher, so it is pushed
    // even when the listener has no dispatcher.
    if (auto listener = inputEventListener())
        listener->setDoubleTouchSwitchGestureActive(active);
    store(kDoubleTouchGesture, active, Write::Now);
}

std::string WFPreferencesManager::inputSlideGestureSelectionMode() const
{
    return storedString(kSlideGestureSelectionMode);
}

void WFPreferencesManager::setInputSlideGestureSelectionMode(const std::string& mode)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setSlideGestureSelectionMode(mode);
    store(kSlideGestureSelectionMode, mode, Write::Now);
}

std::string WFPreferencesManager::gestureSwitcherSpacesOption() const
{
    return storedString(kGestureSpacesOption);
}

void WFPreferencesManager::setGestureSwitcherSpacesOption(const std::string& option)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setGestureSwitcherSpacesOption(option);
    store(kGestureSpacesOption, option, Write::Later);
}

bool WFPreferencesManager::recentItemsSwitcherSearchEnabled() const { return userDefaults_->boolForKey(kRecentItemsSearch); }

void WFPreferencesManager::setRecentItemsSwitcherSearchEnabled(bool enabled)
{
    if (auto dispatcher = listenerDispatcher())
        dispatcher->setRecentItemsSwitcherSearchEnabled(enabled);
    store(kRecentItemsSearch, enabled, Write::Later);
}

bool WFPreferencesManager::panelRecentItemsSwitcherShowAfterDelay() const { return userDefaults_->boolForKey(kShowAfterDelay); }

void WFPreferencesManager::setPanelRecentItemsSwitcherShowAfterDelay(bool delay)
{
    if (auto dispatcher = panelsDispatcher())
        dispatcher->setRecentItemsShowAfterDelay(delay);
    store(kShowAfterDelay, delay, Write::Now);
}

std::string WFPreferencesManager::panelRecentItemsSwitcherKeyType() const
{
    return storedString(kRecentItemsKeyType);
}

void WFPreferencesManager::setPanelRecentItemsSwitcherKeyType(const std::string& keyType)
{
    if (auto dispatcher = panelsDispatcher())
        dispatcher->setRecentItemsKeyType(keyType);
    store(kRecentItemsKeyType, keyType, Write::Later);
}

std::int64_t WFPreferencesManager::panelWidth() const { return userDefaults_->integerForKey(kPanelWidth); }

void WFPreferencesManager::setPanelWidth(std::int64_t width)
{
    if (auto panels = panelsController())
        panels->setPanelWidth(width);
    store(kPanelWidth, width, Write::Now);
}

bool WFPreferencesManager::panelUpdatesSelectionOnMouseMove() const
{
    return userDefaults_->boolForKey(kUpdatesSelectionOnMouseMove);
}

void WFPreferencesManager::setPanelUpdatesSelectionOnMouseMove(bool updates)
{
    // Skipped when there are no panels or they have no outline controller; the value is still
    // stored.
    if (auto panels = panelsController(); panels && panels->outlineController())
        panels->outlineController()->setUpdatesSelectionOnMouseMove(updates);
    store(kUpdatesSelectionOnMouseMove, updates, Write::Later);
}

bool WFPreferencesManager::panelChangeSelectionOnScrollEnabled() const
{
    return userDefaults_->boolForKey(kChangeSelectionOnScroll);
}

void WFPreferencesManager::setPanelChangeSelectionOnScrollEnabled(bool enabled)
{
    if (auto panels = panelsController())
        panels->setChangeSelectionOnScrollEnabled(enabled);
    store(kChangeSelectionOnScroll, enabled, Write::Now);
}

std::string WFPreferencesManager::sidebarSpacesOption() const
{
    return storedString(kSidebarSpacesOption);
}

void WFPreferencesManager::setSidebarSpacesOption(const std::string& option)
{
    if (auto sidebars = sidebarsController())
        sidebars->setSpacesOption(option);
    store(kSidebarSpacesOption, option, Write::Later);
}

bool WFPreferencesManager::sidebarShowDockIconStatus() const { return userDefaults_->boolForKey(kShowDockIconStatus); }

void WFPreferencesManager::setSidebarShowDockIconStatus(bool show)
{
    // One setting drives two views. The panels' outline and the sidebars are both updated before
    // the value is flushed.
    if (auto panels = panelsController(); panels && panels->outlineController())
        panels->outlineController()->setShowWorkspaceItemsStatus(show);
    if (auto sidebars = sidebarsController())
        sidebars->setShowWorkspaceItemsStatus(show);
    store(kShowDockIconStatus, show, Write::Now);
}

bool WFPreferencesManager::sidebarShowWorkspaceItemsIndices() const
{
    return userDefaults_->boolForKey(kShowIndicesForWindows);
}

void WFPreferencesManager::setSidebarShowWorkspaceItemsIndices(bool show)
{
    // As in setSidebarsController, the flag becomes a key type: numbers when shown, none
    // otherwise.
    if (auto sidebars = sidebarsController())
        sidebars->setItemKeyType(show ? WFItemKeyTypeNumber : WFItemKeyTypeNone);
    store(kShowIndicesForWindows, show, Write::Now);
}

std::string WFPreferencesManager::sidebarHorizontalAlignment() const
{
    return storedString(kSidebarHorizontalAlignment);
}

void WFPreferencesManager::setSidebarHorizontalAlignment(const std::string& alignment)
{
    if (auto sidebars = sidebarsController())
        sidebars->setHorizontalAlignment(alignment);
    store(kSidebarHorizontalAlignment, alignment, Write::Now);
}

std::string WFPreferencesManager::sidebarVerticalAlignment() const
{
    return storedString(kSidebarVerticalAlignment);
}

void WFPreferencesManager::setSidebarVerticalAlignment(const std::string& alignment)
{
    if (auto sidebars = sidebarsController())
        sidebars->setVerticalAlignment(alignment);
    store(kSidebarVerticalAlignment, alignment, Write::Now);
}

std::int64_t WFPreferencesManager::sidebarWidth() const { return userDefaults_->integerForKey(kSidebarWidth); }

void WFPreferencesManager::setSidebarWidth(std::int64_t width)
{
    if (auto sidebars = sidebarsController())
        sidebars->setWidth(width);
    store(kSidebarWidth, width, Write::Now);
}

std::int64_t WFPreferencesManager::sidebarInactiveWidth() const
{
    const std::int64_t stored = userDefaults_->integerForKey(kSidebarInactiveWidth);
    // Stored values up to 10 pass through; 10 reads as 10. Anything above 10 reads as 1: 12 gives
    // 1. The setter stores whatever it is given.
    return stored > kMaxSidebarInactiveWidth ? kRetiredSidebarInactiveWidth : stored;
}

void WFPreferencesManager::setSidebarInactiveWidth(std::int64_t inactiveWidth)
{
    if (auto sidebars = sidebarsController())
        sidebars->setInactiveWidth(inactiveWidth);
    store(kSidebarInactiveWidth, inactiveWidth, Write::Later);
}

std::string WFPreferencesManager::workspaceGrouping() const { return storedString(kGrouping); }

void WFPreferencesManager::setWorkspaceGrouping(const std::string& grouping)
{
    // A direct call stores, then announces the change so key-value observers see it.
    storeWorkspaceGrouping(grouping);
    didChangeValueForKey("workspaceGrouping");
}

void WFPreferencesManager::storeWorkspaceGrouping(const std::string& grouping)
{
    // Changing the grouping updates the workspace, then tells the sidebars, in the same order as
    // setWorkspace.
    if (auto workspace = this->workspace())
        workspace->setGrouping(grouping);
    if (auto sidebars = sidebarsController())
        sidebars->didUpdateGrouping();
    store(kGrouping, grouping, Write::Later);
}

std::int64_t WFPreferencesManager::workspaceNumberOfGroups() const
{
    return userDefaults_->integerForKey(kNumberOfGroups);
}

void WFPreferencesManager::setWorkspaceNumberOfGroups(std::int64_t numberOfGroups)
{
    // Only applies when the workspace has a custom groups list; the count is stored regardless.
    if (auto workspace = this->workspace(); workspace && workspace->customGroupsList())
        workspace->customGroupsList()->setNumberOfGroups(numberOfGroups);
    store(kNumberOfGroups, numberOfGroups, Write::Now);
}

bool WFPreferencesManager::workspaceShowApplicationsWithNoWindows() const
{
    return userDefaults_->boolForKey(kShowApplicationsWithNoWindows);
}

void WFPreferencesManager::setWorkspaceShowApplicationsWithNoWindows(bool show)
{
    if (auto workspace = this->workspace())
        workspace->setShowApplicationsWithNoWindows(show);
    // Showing or hiding windowless applications changes what groups hold, so the sidebars are told
    // as if the grouping changed.
    if (auto sidebars = sidebarsController())
        sidebars->didUpdateGrouping();
    store(kShowApplicationsWithNoWindows, show, Write::Now);
}

bool WFPreferencesManager::workspacePressDockIconWhenActivatingApplication() const
{
    return userDefaults_->boolForKey(kPressDockIcon);
}

void WFPreferencesManager::setWorkspacePressDockIconWhenActivatingApplication(bool press)
{
    if (auto workspace = this->workspace())
        workspace->setPressDockIconWhenActivatingApplication(press);
    store(kPressDockIcon, press, Write::Now);
}

bool WFPreferencesManager::workspaceFastSpaceSwitchingEnabled() const
{
    return userDefaults_->boolForKey(kFastSpaceSwitching);
}

void WFPreferencesManager::setWorkspaceFastSpaceSwitchingEnabled(bool enabled)
{
    if (auto workspace = this->workspace())
        workspace->setEnableFastSpaceSwitching(enabled);
    store(kFastSpaceSwitching, enabled, Write::Later);
}

bool WFPreferencesManager::workspaceEnableAlternativeSwitchingMethod() const
{
    return userDefaults_->boolForKey(kAlternativeSwitching);
}

void WFPreferencesManager::setWorkspaceEnableAlternativeSwitchingMethod(bool enable)
{
    if (auto workspace = this->workspace())
        workspace->setEnableAlternativeSwitchingMethod(enable);
    // The same flag drives both the workspace's switching method and the listener's tapping of
    // mouse events, matching what setInputEventListener pushes.
    if (auto listener = inputEventListener())
        listener->setTapMouseEvents(enable);
    store(kAlternativeSwitching, enable, Write::Later);
}

bool WFPreferencesManager::workspaceConstrainWindowFrames() const
{
    return userDefaults_->boolForKey(kConstrainWindowFrames);
}

void WFPreferencesManager::setWorkspaceConstrainWindowFrames(bool constrain)
{
    if (auto workspace = this->workspace())
        workspace->setEnableConstrainWindowFrames(constrain);
    store(kConstrainWindowFrames, constrain, Write::Later);
}

bool WFPreferencesManager::updateToBetaVersions() const { return userDefaults_->boolForKey(kUpdateToBetaVersions); }

void WFPreferencesManager::setUpdateToBetaVersions(bool beta)
{
    // Switching pushes the matching feed with true, where setUpdateManager passes false.
    if (auto manager = updateManager())
        manager->setFeedURL(beta ? betaUpdateFeedURL_ : stableUpdateFeedURL_, true);
    store(kUpdateToBetaVersions, beta, Write::Now);
}

// MARK: - Key-value access

void WFPreferencesManager::registerProperties()
{
    // The store owns its property table, so the accessors may refer to it plainly.
    auto boolean = [this](const char* name, bool (WFPreferencesManager::*get)() const,
                          void (WFPreferencesManager::*set)(bool)) {
        // Each getter and setter is bound to this object through a member pointer. The registered
        // closures call the same methods as direct callers, so pushing to components and storing
        // behave the same either way.
        registerBool(name, [this, get] { return (this->*get)(); }, [this, set](bool value) { (this->*set)(value); });
    };
    auto integer = [this](const char* name, std::int64_t (WFPreferencesManager::*get)() const,
                          void (WFPreferencesManager::*set)(std::int64_t)) {
        registerInteger(name, [this, get] { return (this->*get)(); },
                        [this, set](std::int64_t value) { (this->*set)(value); });
    };
    auto string = [this](const char* name, std::string (WFPreferencesManager::*get)() const,
                         void (WFPreferencesManager::*set)(const std::string&)) {
        registerString(name, [this, get] { return (this->*get)(); },
                       [this, set](const std::string& value) { (this->*set)(value); });
    };
    using M = WFPreferencesManager;
    // Each name is a key-value name, not a defaults key. Each name matches its getter so the names
    // used for key-value access line up with the methods.
    boolean("applicationLaunchAtLogin", &M::applicationLaunchAtLogin, &M::setApplicationLaunchAtLogin);
    string("panelDisplayMode", &M::panelDisplayMode, &M::setPanelDisplayMode);
    string("sidebarDisplayMode", &M::sidebarDisplayMode, &M::setSidebarDisplayMode);
    integer("appearanceContentSize", &M::appearanceContentSize, &M::setAppearanceContentSize);
    string("appearanceTheme", &M::appearanceTheme, &M::setAppearanceTheme);
    boolean("appearanceIncreaseContrast", &M::appearanceIncreaseContrast, &M::setAppearanceIncreaseContrast);
    string("inputSourceIdToUse", &M::inputSourceIdToUse, &M::setInputSourceIdToUse);
    boolean("inputLeftCommandNumberShortcutsActive", &M::inputLeftCommandNumberShortcutsActive,
            &M::setInputLeftCommandNumberShortcutsActive);
    boolean("inputRightCommandNumberShortcutsActive", &M::inputRightCommandNumberShortcutsActive,
            &M::setInputRightCommandNumberShortcutsActive);
    boolean("inputLeftOptionNumberShortcutsActive", &M::inputLeftOptionNumberShortcutsActive,
            &M::setInputLeftOptionNumberShortcutsActive);
    boolean("inputRightOptionNumberShortcutsActive", &M::inputRightOptionNumberShortcutsActive,
            &M::setInputRightOptionNumberShortcutsActive);
    boolean("inputCommandModeShortcutActive", &M::inputCommandModeShortcutActive, &M::setInputCommandModeShortcutActive);
    boolean("inputSearchEscapeKeyShortcutsEnabled", &M::inputSearchEscapeKeyShortcutsEnabled,
            &M::setInputSearchEscapeKeyShortcutsEnabled);
    boolean("inputSearchFunctionKeyShortcutsEnabled", &M::inputSearchFunctionKeyShortcutsEnabled,
            &M::setInputSearchFunctionKeyShortcutsEnabled);
    boolean("inputSearchLeftCommandKeyShortcutsEnabled", &M::inputSearchLeftCommandKeyShortcutsEnabled,
            &M::setInputSearchLeftCommandKeyShortcutsEnabled);
    boolean("inputSearchRightCommandKeyShortcutsEnabled", &M::inputSearchRightCommandKeyShortcutsEnabled,
            &M::setInputSearchRightCommandKeyShortcutsEnabled);
    boolean("inputSearchLeftOptionKeyShortcutsEnabled", &M::inputSearchLeftOptionKeyShortcutsEnabled,
            &M::setInputSearchLeftOptionKeyShortcutsEnabled);
    boolean("inputSearchRightOptionKeyShortcutsEnabled", &M::inputSearchRightOptionKeyShortcutsEnabled,
            &M::setInputSearchRightOptionKeyShortcutsEnabled);
    integer("searchShortcutMaxLength", &M::searchShortcutMaxLength, &M::setSearchShortcutMaxLength);
    boolean("inputSearchMismatchesAllowed", &M::inputSearchMismatchesAllowed, &M::setInputSearchMismatchesAllowed);
    boolean("inputDoubleTouchSwitchGestureActive", &M::inputDoubleTouchSwitchGestureActive,
            &M::setInputDoubleTouchSwitchGestureActive);
    string("inputSlideGestureSelectionMode", &M::inputSlideGestureSelectionMode, &M::setInputSlideGestureSelectionMode);
    string("gestureSwitcherSpacesOption", &M::gestureSwitcherSpacesOption, &M::setGestureSwitcherSpacesOption);
    boolean("recentItemsSwitcherSearchEnabled", &M::recentItemsSwitcherSearchEnabled,
            &M::setRecentItemsSwitcherSearchEnabled);
    boolean("panelRecentItemsSwitcherShowAfterDelay", &M::panelRecentItemsSwitcherShowAfterDelay,
            &M::setPanelRecentItemsSwitcherShowAfterDelay);
    string("panelRecentItemsSwitcherKeyType", &M::panelRecentItemsSwitcherKeyType, &M::setPanelRecentItemsSwitcherKeyType);
    integer("panelWidth", &M::panelWidth, &M::setPanelWidth);
    boolean("panelUpdatesSelectionOnMouseMove", &M::panelUpdatesSelectionOnMouseMove,
            &M::setPanelUpdatesSelectionOnMouseMove);
    boolean("panelChangeSelectionOnScrollEnabled", &M::panelChangeSelectionOnScrollEnabled,
            &M::setPanelChangeSelectionOnScrollEnabled);
    string("sidebarSpacesOption", &M::sidebarSpacesOption, &M::setSidebarSpacesOption);
    boolean("sidebarShowDockIconStatus", &M::sidebarShowDockIconStatus, &M::setSidebarShowDockIconStatus);
    boolean("sidebarShowWorkspaceItemsIndices", &M::sidebarShowWorkspaceItemsIndices,
            &M::setSidebarShowWorkspaceItemsIndices);
    string("sidebarHorizontalAlignment", &M::sidebarHorizontalAlignment, &M::setSidebarHorizontalAlignment);
    string("sidebarVerticalAlignment", &M::sidebarVerticalAlignment, &M::setSidebarVerticalAlignment);
    integer("sidebarWidth", &M::sidebarWidth, &M::setSidebarWidth);
    integer("sidebarInactiveWidth", &M::sidebarInactiveWidth, &M::setSidebarInactiveWidth);
    // A write by name is announced by the key-value access itself, so it stores without announcing again.
    string("workspaceGrouping", &M::workspaceGrouping, &M::storeWorkspaceGrouping);
    integer("workspaceNumberOfGroups", &M::workspaceNumberOfGroups, &M::setWorkspaceNumberOfGroups);
    boolean("workspaceShowApplicationsWithNoWindows", &M::workspaceShowApplicationsWithNoWindows,
            &M::setWorkspaceShowApplicationsWithNoWindows);
    boolean("workspacePressDockIconWhenActivatingApplication", &M::workspacePressDockIconWhenActivatingApplication,
            &M::setWorkspacePressDockIconWhenActivatingApplication);
    boolean("workspaceFastSpaceSwitchingEnabled", &M::workspaceFastSpaceSwitchingEnabled,
            &M::setWorkspaceFastSpaceSwitchingEnabled);
    boolean("workspaceEnableAlternativeSwitchingMethod", &M::workspaceEnableAlternativeSwitchingMethod,
            &M::setWorkspaceEnableAlternativeSwitchingMethod);
    boolean("workspaceConstrainWindowFrames", &M::workspaceConstrainWindowFrames, &M::setWorkspaceConstrainWindowFrames);
    boolean("updateToBetaVersions", &M::updateToBetaVersions, &M::setUpdateToBetaVersions);
}

#include "Preferences/WFPreferencesManager.h"

#include "Application/WFApplicationController.h"
#include "Application/WFUpdateManager.h"
#include "Input/WFActionDispatcher.h"
#include "Input/WFInputEventListener.h"
#include "Input/WFSecureInputObserver.h"
#include "Interface/WFAppearance.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Sim/FeedServer.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Preferences/WFLegacyShortcut.h"
#include "Switching/SidebarWorld.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSearch.h"
#include "Switching/WFSidebarsController.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::Value;

// The program's components on a simulated desktop, and a store over a defaults
// file of the test's own. Public: the settings table reads the components.
class PreferencesTest : public wftest::SidebarTest {
public:
    void SetUp() override
    {
        SidebarTest::SetUp();
        world.context().setService<plat::ev::Interface>(
            std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop()));
        listener = WFInputEventListener::sharedListener();
        panels = WFPanelsController::create(listener->actionDispatcher());
        panels->outlineController()->setSearch(search);
        sidebars->setSearch(search);
        feeds.serve(plat::sim::FeedServer::appcast({}));
        file = world.home().path() / "settings" / "defaults.json";
        start();
    }

    // A new store over the file, as at a launch.
    void start()
    {
        defaults = plat::UserDefaults::create(file);
        store = std::make_shared<WFPreferencesManager>(defaults);
        store->setUpdateFeedURLs(stableFeed(), betaFeed());
    }
    // The program ends (the defaults write what is left) and starts again.
    void restart()
    {
        store.reset();
        defaults.reset();
        start();
    }
    // What the file holds now, read as another process would.
    Value onDisk(const std::string& key) const
    {
        auto domain = plat::UserDefaults::create(file)->persistentDomain();
        auto found = domain.find(key);
        return found == domain.end() ? Value() : found->second;
    }

    // Every component, handed over in the start-up's order.
    void handOverAll()
    {
        store->setApplicationController(applicationController);
        store->setAppearance(appearance);
        store->setInputEventListener(listener);
        store->setUpdateManager(updateManager);
        store->setWorkspace(workspace);
        store->setSecureInputObserver(std::make_shared<WFSecureInputObserver>());
        store->setPanelsController(panels);
        store->setSidebarsController(sidebars);
    }

    std::string stableFeed() const { return feeds.url(); }
    std::string betaFeed() const { return feeds.url() + "?channel=beta"; }
    const WFActionDispatcherRef& dispatcher() const { return listener->actionDispatcher(); }

    plat::sim::FeedServer feeds;
    std::filesystem::path file;
    std::shared_ptr<plat::UserDefaults> defaults;
    std::shared_ptr<WFPreferencesManager> store;

    std::shared_ptr<WFApplicationController> applicationController = std::make_shared<WFApplicationController>();
    std::shared_ptr<WFAppearance> appearance = WFAppearance::currentAppearence();
    std::shared_ptr<WFInputEventListener> listener;
    std::shared_ptr<WFUpdateManager> updateManager = WFUpdateManager::sharedManager();
    std::shared_ptr<WFSWorkspace> workspace = WFSWorkspace::sharedWorkspace();
    std::shared_ptr<WFSearch> search = std::make_shared<WFSearch>();
    std::shared_ptr<WFPanelsController> panels;
    std::shared_ptr<WFSidebarsController> sidebars = WFSidebarsController::create();
};

// One row per setting: its property and key, the default, a changed value as the
// property answers it and as the file stores it, whether the change reaches the
// disk at once, and what its component holds (as the property's value).
struct Setting {
    const char* property;
    const char* key;
    Value byDefault;
    Value changed;
    Value stored;
    bool sync;
    std::function<Value(PreferencesTest&)> pushed; // nullptr: not observable here
};

Value number(std::int64_t value) { return Value(value); }

const std::vector<Setting>& settingsTable()
{
    using T = PreferencesTest;
    static const std::vector<Setting> table{
        // The application controller's login item has no body yet: nothing to observe.
        {"applicationLaunchAtLogin", "WFPreferenceLaunchAtLogin", true, false, false, true, nullptr},
        {"panelDisplayMode", "WFPreferencePanelDisplayMode", WFDisplayModeAllScreens, WFDisplayModeActiveScreen,
         WFDisplayModeActiveScreen, true, [](T& t) { return Value(t.panels->displayMode()); }},
        {"sidebarDisplayMode", "WFPreferenceSidebarDisplayMode", WFDisplayModeAllScreens, WFDisplayModeMenubarScreen,
         WFDisplayModeMenubarScreen, true, [](T& t) { return Value(t.sidebars->displayMode()); }},
        {"appearanceContentSize", "WFPreferenceAppearanceContentSizeCategory", number(1), number(3), number(3), true,
         [](T& t) { return number(t.appearance->contentSize()); }},
        {"appearanceTheme", "WFAppearanceTheme", WFAppearanceNamedAuto, WFAppearanceNamedVibrantDark,
         WFAppearanceNamedVibrantDark, true, [](T& t) { return Value(t.appearance->theme()); }},
        {"appearanceIncreaseContrast", "WFPreferenceAppearanceContrastLevel", false, true, number(1), false,
         [](T& t) { return Value(t.appearance->increaseContrast()); }},
        {"inputSourceIdToUse", "WFPreferenceInputSourceIdToUse", "kWFInputSourceIdNone", "com.apple.keylayout.US",
         "com.apple.keylayout.US", false, [](T& t) { return Value(t.dispatcher()->inputSourceIdToUse().value_or("")); }},
        {"inputLeftCommandNumberShortcutsActive", "WFKeyboardEventLeftCommandNumberActive", false, true, true, true,
         [](T& t) { return Value(t.dispatcher()->leftCommandNumberShortcutsEnabled()); }},
        {"inputRightCommandNumberShortcutsActive", "WFKeyboardEventRightCommandNumberActive", false, true, true, true,
         [](T& t) { return Value(t.dispatcher()->rightCommandNumberShortcutsEnabled()); }},
        {"inputLeftOptionNumberShortcutsActive", "WFKeyboardEventLeftOptionNumberActive", false, true, true, true,
         [](T& t) { return Value(t.dispatcher()->leftOptionNumberShortcutsEnabled()); }},
        {"inputRightOptionNumberShortcutsActive", "WFKeyboardEventRightOptionNumberActive", false, true, true, true,
         [](T& t) { return Value(t.dispatcher()->rightOptionNumberShortcutsEnabled()); }},
        {"inputCommandModeShortcutActive", "WFKeyboardEventCommandModeActive", true, false, false, true,
         [](T& t) { return Value(t.dispatcher()->searchModalShortcutEnabled()); }},
        {"inputSearchEscapeKeyShortcutsEnabled", "WFPreferenceSearchShortcutEscapeKeyEnabled", false, true, true, false,
         [](T& t) { return Value(t.dispatcher()->searchEscapeShortcutsEnabled()); }},
        {"inputSearchFunctionKeyShortcutsEnabled", "WFPreferenceSearchShortcutFunctionKeyEnabled", true, false, false,
         false, [](T& t) { return Value(t.dispatcher()->searchFunctionShortcutsEnabled()); }},
        {"inputSearchLeftCommandKeyShortcutsEnabled", "WFPreferenceSearchShortcutCommandLeftKeyEnabled", false, true,
         true, false, [](T& t) { return Value(t.dispatcher()->searchLeftCommandShortcutsEnabled()); }},
        {"inputSearchRightCommandKeyShortcutsEnabled", "WFPreferenceSearchShortcutCommandRightKeyEnabled", false, true,
         true, false, [](T& t) { return Value(t.dispatcher()->searchRightCommandShortcutsEnabled()); }},
        {"inputSearchLeftOptionKeyShortcutsEnabled", "WFPreferenceSearchShortcutOptionLeftKeyEnabled", false, true, true,
         false, [](T& t) { return Value(t.dispatcher()->searchLeftOptionShortcutsEnabled()); }},
        {"inputSearchRightOptionKeyShortcutsEnabled", "WFPreferenceSearchShortcutOptionRightKeyEnabled", false, true,
         true, false, [](T& t) { return Value(t.dispatcher()->searchRightOptionShortcutsEnabled()); }},
        {"searchShortcutMaxLength", "WFPreferenceSearchShortcutMaxLength", number(3), number(5), number(5), false,
         [](T& t) { return number(static_cast<std::int64_t>(t.search->shortcutMaxLength())); }},
        {"inputSearchMismatchesAllowed", "WFPreferenceSearchNumberOfMismatchesAllowed", true, false, number(0), false,
         [](T& t) { return Value(t.search->mismatchesAllowed()); }},
        {"inputDoubleTouchSwitchGestureActive", "WFPreferenceInputDoubleTouchSwitchGestureActive", false, true, true,
         true, [](T& t) { return Value(t.listener->doubleTouchSwitchGestureActive()); }},
        {"inputSlideGestureSelectionMode", "WFPreferenceApplicationSlideGestureSelectionMode",
         WFSlideGestureSelectionModePanel, WFSlideGestureSelectionModeSidebar, WFSlideGestureSelectionModeSidebar, true,
         [](T& t) { return Value(t.dispatcher()->slideGestureSelectionMode().value_or("")); }},
        {"gestureSwitcherSpacesOption", "WFPreferenceGestureSwitcherSpacesOption", WFSpacesOptionAll,
         WFSpacesOptionVisible, WFSpacesOptionVisible, false,
         [](T& t) { return Value(t.dispatcher()->gestureSwitcherSpacesOption().value_or("")); }},
        {"recentItemsSwitcherSearchEnabled", "WFPreferenceRecentItemsSwitcherSearchEnabled", false, true, true, false,
         [](T& t) { return Value(t.dispatcher()->recentItemsSwitcherSearchEnabled()); }},
        {"panelRecentItemsSwitcherShowAfterDelay", "WFPreferencePanelRecentSwitcherShowAfterDelay", true, false, false,
         true, [](T& t) { return Value(t.panels->actionDispatcher()->recentItemsShowAfterDelay()); }},
        {"panelRecentItemsSwitcherKeyType", "WFPreferencePanelRecentItemsSwitcherKeyType", WFItemKeyTypeSearch,
         WFItemKeyTypeNumber, WFItemKeyTypeNumber, false,
         [](T& t) { return Value(t.panels->actionDispatcher()->recentItemsKeyType()); }},
        {"panelWidth", "WFPreferencePanelWidth", number(2), number(5), number(5), true,
         [](T& t) { return number(t.panels->panelWidth()); }},
        {"panelUpdatesSelectionOnMouseMove", "WFPreferencePanelUpdatesSelectionOnMouseMove", true, false, false, false,
         [](T& t) { return Value(t.panels->outlineController()->updatesSelectionOnMouseMove()); }},
        {"panelChangeSelectionOnScrollEnabled", "WFPreferencePanelChangeSelectionOnScrollEnabled", true, false, false,
         true, [](T& t) { return Value(t.panels->changeSelectionOnScrollEnabled()); }},
        {"sidebarSpacesOption", "WFPreferenceSidebarSpacesOption", WFSpacesOptionAll, WFSpacesOptionVisible,
         WFSpacesOptionVisible, false, [](T& t) { return Value(t.sidebars->spacesOption()); }},
        // Both receivers must have it: either one still on reads as on.
        {"sidebarShowDockIconStatus", "WFPreferenceSidebarShowDockIconStatus", true, false, false, true,
         [](T& t) {
             return Value(t.panels->outlineController()->showWorkspaceItemsStatus() ||
                          t.sidebars->showWorkspaceItemsStatus());
         }},
        {"sidebarShowWorkspaceItemsIndices", "WFSidebarShowIndicesForWindows", false, true, true, true,
         [](T& t) { return Value(t.sidebars->itemKeyType() == WFItemKeyTypeNumber); }},
        {"sidebarHorizontalAlignment", "WFSidebarHorizontalAlignment", WFWindowHorizontalAlignmentRight,
         WFWindowHorizontalAlignmentLeft, WFWindowHorizontalAlignmentLeft, true,
         [](T& t) { return Value(t.sidebars->horizontalAlignment()); }},
        {"sidebarVerticalAlignment", "WFSidebarVerticalAlignment", WFWindowVerticalAlignmentCenter,
         WFWindowVerticalAlignmentTop, WFWindowVerticalAlignmentTop, true,
         [](T& t) { return Value(t.sidebars->verticalAlignment()); }},
        {"sidebarWidth", "WFPreferenceSidebarWidth", number(2), number(4), number(4), true,
         [](T& t) { return number(t.sidebars->width()); }},
        {"sidebarInactiveWidth", "WFSidebarInactiveMaximumWidth", number(1), number(2), number(2), false,
         [](T& t) { return number(t.sidebars->inactiveWidth()); }},
        {"workspaceGrouping", "WFPreferenceWorkspaceGrouping", WFWorkspaceGroupingBySpace, WFWorkspaceGroupingCustom,
         WFWorkspaceGroupingCustom, false, [](T& t) { return Value(t.workspace->grouping().value_or("")); }},
        {"workspaceNumberOfGroups", "WFWorkspaceNumberOfGroups", number(3), number(5), number(5), true,
         [](T& t) { return number(static_cast<std::int64_t>(t.workspace->customGroupsList()->numberOfGroups())); }},
        {"workspaceShowApplicationsWithNoWindows", "WFWorkspaceShowApplicationsWithNoWindows", true, false, false, true,
         [](T& t) { return Value(t.workspace->showApplicationsWithNoWindows()); }},
        {"workspacePressDockIconWhenActivatingApplication",
         "WFPreferenceWorkspacePressDockIconWhenActivatingApplication", true, false, false, true,
         [](T& t) { return Value(t.workspace->pressDockIconWhenActivatingApplication()); }},
        {"workspaceFastSpaceSwitchingEnabled", "WFPreferenceWorkspaceFastSpaceSwitchingEnabled", false, true, true,
         false, [](T& t) { return Value(t.workspace->enableFastSpaceSwitching()); }},
        // Both receivers must have it: either one still off reads as off.
        {"workspaceEnableAlternativeSwitchingMethod", "WFPreferenceWorkspaceEnableAlternativeSwitchingMethod", false,
         true, true, false,
         [](T& t) { return Value(t.workspace->enableAlternativeSwitchingMethod() && t.listener->tapMouseEvents()); }},
        {"workspaceConstrainWindowFrames", "WFPreferenceWorkspaceConstrainWindowFrames", true, false, false, false,
         [](T& t) { return Value(t.workspace->enableConstrainWindowFrames()); }},
        {"updateToBetaVersions", "WFUpdateToBetaVersions", false, true, true, true,
         [](T& t) { return Value(t.updateManager->updater()->feedURL() == t.betaFeed()); }},
    };
    return table;
}

TEST_F(PreferencesTest, EverySettingHasItsDefaultAndIsPushedStoredAndKeptOverARestart)
{
    ASSERT_EQ(settingsTable().size(), 44u);
    EXPECT_EQ(WFPreferencesManager::registeredDefaults().size(), 56u);
    handOverAll();
    for (const Setting& setting : settingsTable()) {
        SCOPED_TRACE(setting.property);
        EXPECT_EQ(store->valueForKey(setting.property), setting.byDefault);
        EXPECT_EQ(WFPreferencesManager::registeredDefaults().count(setting.key), 1u) << "registered under its key";
        EXPECT_TRUE(defaults->persistentDomain().count(setting.key) == 0) << "a default is never written";

        ASSERT_TRUE(store->setValueForKey(setting.changed, setting.property));
        if (setting.pushed) {
            EXPECT_EQ(setting.pushed(*this), setting.changed) << "pushed to its component";
        }
        EXPECT_EQ(store->valueForKey(setting.property), setting.changed);
        EXPECT_EQ(defaults->persistentDomain().at(setting.key), setting.stored);
        EXPECT_EQ(onDisk(setting.key).isNull(), !setting.sync) << "written to the disk at once only when synchronized";
        defaults->synchronize();
    }

    restart();
    for (const Setting& setting : settingsTable()) {
        SCOPED_TRACE(setting.property);
        EXPECT_EQ(onDisk(setting.key), setting.stored);
        EXPECT_EQ(store->valueForKey(setting.property), setting.changed) << "kept over a restart";
    }
}

TEST_F(PreferencesTest, HandOversPushTheStoredSettingsIntoEachComponent)
{
    for (const Setting& setting : settingsTable())
        defaults->set(setting.key, setting.stored);
    restart();
    handOverAll();
    for (const Setting& setting : settingsTable()) {
        SCOPED_TRACE(setting.property);
        if (setting.pushed) {
            EXPECT_EQ(setting.pushed(*this), setting.changed);
        }
    }
    EXPECT_EQ(dispatcher()->switchers(), store->switchers()) << "the dispatcher shares the store's definitions";
    EXPECT_TRUE(sidebars->preferencesSet());
    world.advance(1);
    EXPECT_EQ(feeds.requestCount(), 0) << "the beta feed is set at start-up without a check";
}

} // namespace

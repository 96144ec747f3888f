/*
 * Checks how WFPreferencesManager reads settings from a defaults file, pushes them into the
 * program's components and writes changes back. The fixture builds the components on a simulated
 * desktop, opens a UserDefaults over a file under the simulated home and creates the store over
 * it. restart() drops both and builds them again, so a test can see what survived in the file. A
 * 44-row settings table drives the round-trip tests. Later tests cover the switcher archive,
 * stored archives that cannot be used, the search shortcut fallback, out-of-range values,
 * observation, push order and the update channel. Components reach the store only through its
 * set...() hand-overs, so many checks run handOverAll() first.
 */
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
#include "Platform/UI/Renderer.h"
#include "Preferences/WFLegacyShortcut.h"
#include "Switching/SidebarWorld.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFPanelWindowController.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSearch.h"
#include "Switching/WFSidebarsController.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using plat::Value;

// The program's components on a simulated desktop, and a store over a defaults
// file of the test's own. Public: the settings table reads the components.
class PreferencesTest : public wftest::SidebarTest {
public:
    // Runs in this order: the events service is installed before the shared listener is fetched,
    // and the panels are created over that listener's dispatcher. The panel outline and the
    // sidebars get one shared search object. The feed server is serving before start() gives the
    // store its feed URLs.
    void SetUp() override
    {
        // Runs first so that world, its shared desktop and its home directory exist for the steps
        // below.
        SidebarTest::SetUp();
        // Puts simulated events for the world's shared desktop in place of the platform's event
        // interface, in the world's context.
        world.context().setService<plat::ev::Interface>(
            std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop()));
        listener = WFInputEventListener::sharedListener();
        panels = WFPanelsController::create(listener->actionDispatcher());
        panels->outlineController()->setSearch(search);
        sidebars->setSearch(search);
        // Serves an appcast with no entries. feeds.requestCount() then shows whether anything
        // fetched a feed, and the update-channel checks expect it to stay at zero.
        feeds.serve(plat::sim::FeedServer::appcast({}));
        // The file lives under the simulated home, so every test starts from its own file. Only
        // the defaults object writes it.
        file = world.home().path() / "settings" / "defaults.json";
        start();
    }

    // A new store over the file, as at a launch.
    void start()
    {
        // Opens a fresh UserDefaults over the same path, so whatever the file holds now is what
        // the new store reads.
        defaults = plat::UserDefaults::create(file);
        store = std::make_shared<WFPreferencesManager>(defaults);
        // Gives the store both feed URLs before any test hands over the update manager. The beta
        // URL is the stable one plus "?channel=beta", so the beta setting can be checked by
        // comparing the updater's feedURL with betaFeed().
        store->setUpdateFeedURLs(stableFeed(), betaFeed());
    }
    // The program ends (the defaults write what is left) and starts again.
    void restart()
    {
        // Both pointers are released before start() runs, so no store or defaults object from the
        // earlier run lives on beside the new pair.
        store.reset();
        defaults.reset();
        start();
    }
    // What the file holds now, read as another process would.
    Value onDisk(const std::string& key) const
    {
        // A second UserDefaults over the same file shows only what has reached the disk. Changes
        // the live defaults still hold in memory are absent, and an absent key comes back as a
        // null Value. The sync column is checked against that null.
        auto domain = plat::UserDefaults::create(file)->persistentDomain();
        auto found = domain.find(key);
        return found == domain.end() ? Value() : found->second;
    }

    // Every component, handed over in the start-up's order.
    void handOverAll()
    {
        // Each call hands over the same shared components again, with a new secure input observer
        // every time. The wild-values test relies on this by calling it once per row, after
        // changing one stored value.
        store->setApplicationController(applicationController);
        store->setAppearance(appearance);
        store->setInputEventListener(listener);
        store->setUpdateManager(updateManager);
        store->setWorkspace(workspace);
        store->setSecureInputObserver(std::make_shared<WFSecureInputObserver>());
        store->setPanelsController(panels);
        store->setSidebarsController(sidebars);
    }

    // The stable feed is the simulated server's own URL. betaFeed() is the same URL with a channel
    // query, so the two never compare equal.
    std::string stableFeed() const { return feeds.url(); }
    std::string betaFeed() const { return feeds.url() + "?channel=beta"; }
    // This is the dispatcher the listener owns, and the panels were created over it in SetUp.
    // Table rows reach it either way.
    const WFActionDispatcherRef& dispatcher() const { return listener->actionDispatcher(); }

    // Declared before the component members, so the server exists before any of them are built.
    plat::sim::FeedServer feeds;
    std::filesystem::path file;
    std::shared_ptr<plat::UserDefaults> defaults;
    std::shared_ptr<WFPreferencesManager> store;

    // These are set when the fixture is built, several of them from shared instances. listener and
    // panels stay null until SetUp, which fills them after the events service is in place.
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
    // Property name, as passed to valueForKey and setValueForKey.
    const char* property;
    // Key in the defaults file, as checked in the persistent domain and on disk.
    const char* key;
    Value byDefault;
    // The value the property reads after the change. It can differ from stored: contrast reads
    // true but is stored as number 1, and mismatches read false but are stored as 0.
    Value changed;
    Value stored;
    // true means onDisk() already sees the change before synchronize(). false means it is only in
    // memory until then.
    bool sync;
    std::function<Value(PreferencesTest&)> pushed; // nullptr: not observable here
};

// Forces the 64-bit integer constructor, so a literal like 3 compares equal to the integers the
// store reads and writes.
Value number(std::int64_t value) { return Value(value); }

const std::vector<Setting>& settingsTable()
{
    using T = PreferencesTest;
    // Built once on the first call and kept. The pushed lambdas take the fixture by reference, so
    // each run reads the components of the test that calls it. Getters that return optionals are
    // read with value_or(""), so an unset component value never matches a changed string.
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
             // Read as the OR of the panel outline and the sidebars. The expected false after the
             // change therefore holds only if both were switched off.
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

// One pass over the table covers, for each row, the default reading, its registration, that
// nothing is written for it, and then the change, its push, its stored form and its sync
// behaviour. A restart afterwards checks that every row survives.
TEST_F(PreferencesTest, EverySettingHasItsDefaultAndIsPushedStoredAndKeptOverARestart)
{
    // There are 56 registered defaults but only 44 rows. The other twelve registered keys have no
    // row here.
    ASSERT_EQ(settingsTable().size(), 44u);
    EXPECT_EQ(WFPreferencesManager::registeredDefaults().size(), 56u);
    handOverAll();
    for (const Setting& setting : settingsTable()) {
        SCOPED_TRACE(setting.property);
        EXPECT_EQ(store->valueForKey(setting.property), setting.byDefault);
        EXPECT_EQ(WFPreferencesManager::registeredDefaults().count(setting.key), 1u) << "registered under its key";
        // Reading a default must not copy it into the persistent domain. Otherwise every later
        // read would see a written value.
        EXPECT_TRUE(defaults->persistentDomain().count(setting.key) == 0) << "a default is never written";

        // ASSERT, because a refused write would make every later check in this row meaningless.
        ASSERT_TRUE(store->setValueForKey(setting.changed, setting.property));
        // Only rows with a pushed lambda can be checked against their component. The login item
        // row is checked for storage alone.
        if (setting.pushed) {
            EXPECT_EQ(setting.pushed(*this), setting.changed) << "pushed to its component";
        }
        EXPECT_EQ(store->valueForKey(setting.property), setting.changed);
        // Compares the in-memory domain with the stored form, not the property's form.
        EXPECT_EQ(defaults->persistentDomain().at(setting.key), setting.stored);
        // The null-on-disk result must equal the inverse of sync. A synchronized row is already in
        // the file, and any other row is not until synchronize().
        EXPECT_EQ(onDisk(setting.key).isNull(), !setting.sync) << "written to the disk at once only when synchronized";
        // Flushes each row before the next one, so that at the restart every changed value is in
        // the file whatever its sync flag.
        defaults->synchronize();
    }

    // The new defaults and store read only the file, so the checks below see what was persisted.
    restart();
    for (const Setting& setting : settingsTable()) {
        SCOPED_TRACE(setting.property);
        // The file holds the stored form, for example number 1 for the contrast row, while the
        // property below still reads true.
        EXPECT_EQ(onDisk(setting.key), setting.stored);
        EXPECT_EQ(store->valueForKey(setting.property), setting.changed) << "kept over a restart";
    }
}

// Stored forms are written straight into the defaults, bypassing the store. After a restart, the
// hand-overs alone must bring each component to the changed value.
TEST_F(PreferencesTest, HandOversPushTheStoredSettingsIntoEachComponent)
{
    // Raw defaults writes, so no component hears of them until the hand-overs run.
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
    // The dispatcher's switcher list must equal the one the store reads, not be an equal copy
    // built separately.
    EXPECT_EQ(dispatcher()->switchers(), store->switchers()) << "the dispatcher shares the store's definitions";
    EXPECT_TRUE(sidebars->preferencesSet());
    // Lets the simulated world run on, so a feed check started by a hand-over would have reached
    // the server and been counted.
    world.advance(1);
    EXPECT_EQ(feeds.requestCount(), 0) << "the beta feed is set at start-up without a check";
}

// MARK: - Switcher list

// A definition as one line: enabled, next and previous shortcut (key code and
// flags), spaces option, then the nonactive, windowless, hidden and minimized displays.
std::string shortcutText(const WFShortcutRef& shortcut)
{
    // A null shortcut prints "none". This is how a cleared search shortcut reads in the tests
    // below.
    if (!shortcut)
        return "none";
    // 48 bytes are enough: at most 20 decimal digits, a slash, 16 hex digits and the terminator
    // make 38.
    char text[48];
    // The key code is printed in decimal and the flags in hex. Control-Space prints "49/40000",
    // and Option-Space prints "49/80000".
    std::snprintf(text, sizeof text, "%llu/%llx", static_cast<unsigned long long>(shortcut->keyCode()),
                  static_cast<unsigned long long>(shortcut->modifierFlags()));
    return text;
}

std::string described(const WFSwitcher& switcher)
{
    // A definition with no enabled value counts as on. Fields are separated by single spaces with
    // none at the end, so whole lines can be compared with the expected strings.
    return std::string(switcher.enabled().value_or(true) ? "on " : "off ") + shortcutText(switcher.nextShortcut()) +
           " " + shortcutText(switcher.previousShortcut()) + " " + switcher.spacesOption() + " " +
           switcher.nonactiveProcessesDisplay() + " " + switcher.windowlessProcessesDisplay() + " " +
           switcher.hiddenWindowsDisplay() + " " + switcher.minimizedWindowsDisplay();
}

std::vector<std::string> described(const std::vector<WFSwitcherRef>& switchers)
{
    // One line per definition, in list order, so comparing two vectors also compares the order.
    std::vector<std::string> lines;
    for (const auto& switcher : switchers)
        lines.push_back(described(*switcher));
    return lines;
}

// Wraps a keyed archive of root as a data Value, in the same shape the store reads from data keys.
Value archived(const plat::ArchiveObject& root) { return Value(plat::KeyedArchiver::archivedData(root)); }

// The switcher list is stored as an archive under this key. The two keys below hold the current
// and the older search shortcut.
constexpr const char* kSwitchersKey = "WFPreferenceSwitchers";
constexpr const char* kSearchShortcutKey = "WFPreferenceSearchShortcutModal";
constexpr const char* kLegacySearchShortcutKey = "WFKeyboardEventCommandMode";

class SwitcherListTest : public PreferencesTest {
protected:
    // The definitions the stored archive holds; empty when it holds none.
    std::vector<std::string> archivedList()
    {
        // dataForKey gives nothing for an absent or non-data value, and switchersFromData gives
        // nothing for data it cannot decode. All of these read as an empty list, so empty cannot
        // tell "no archive" apart from "unusable archive".
        auto data = defaults->dataForKey(kSwitchersKey);
        auto list = data ? WFSwitcher::switchersFromData(*data) : std::nullopt;
        return list ? described(*list) : std::vector<std::string>{};
    }
};

// Held as std::string so that the constant char pointers can be joined with + in the expected
// lines.
const std::string kAll = WFSpacesOptionAll;
const std::string kNormal = WFItemDisplayNormal;
const std::string kHidden = WFItemDisplayHidden;

TEST_F(SwitcherListTest, AFirstLaunchBuildsTheFourDefinitionsOnFirstReadAndArchivesThem)
{
    // Creating the store does not write the switcher key. The list is built and archived only by
    // the read below.
    EXPECT_EQ(defaults->persistentDomain().count(kSwitchersKey), 0u) << "nothing is loaded before the first read";
    // The first two definitions are on, with Command (100000) and Command-Shift (120000). The last
    // two are off, with Option (80000) and Option-Shift (a0000). The second and fourth hide
    // nonactive processes. Key code 48 is Tab, as the Control-Tab check in a later test shows.
    const std::vector<std::string> expected{
        "on 48/100000 50/100000 " + kAll + " " + kNormal + " " + kNormal + " " + kNormal + " " + kNormal,
        "on 50/100000 50/120000 " + kAll + " " + kHidden + " " + kNormal + " " + kNormal + " " + kNormal,
        "off 48/80000 50/80000 " + kAll + " " + kNormal + " " + kNormal + " " + kNormal + " " + kNormal,
        "off 50/80000 50/a0000 " + kAll + " " + kHidden + " " + kNormal + " " + kNormal + " " + kNormal,
    };
    const auto list = store->switchers();
    EXPECT_EQ(described(list), expected);
    EXPECT_EQ(archivedList(), expected) << "archived at once";
    // The archive is in the in-memory domain but not forced to the file.
    EXPECT_EQ(onDisk(kSwitchersKey), Value()) << "without forcing the write";
    // A second read returns the same list rather than building new defaults again.
    EXPECT_EQ(store->switchers(), list) << "the same definitions on every read";

    // The list is handed to the dispatcher only with the listener, after the first read has
    // already fixed it.
    store->setInputEventListener(listener);
    EXPECT_EQ(dispatcher()->switchers(), list) << "the dispatcher shares them";
}

TEST_F(SwitcherListTest, OlderSettingsShapeTheFirstListUntilItIsArchived)
{
    // The CommandTab keys shape the first two definitions and the OptionTab keys shape the last
    // two. The active keys turn the third on and the second off. A number stored as a display is
    // kept as its text, "2".
    defaults->set("WFKeyboardEventOptionTabActive", true);
    defaults->set("WFKeyboardEventCommandGraveActive", false);
    defaults->set("WFPreferenceRecentItemsSwitcherOptionTabSpacesOption", WFSpacesOptionVisible);
    defaults->set("WFPreferenceRecentItemsSwitcherCommandTabHiddenWindowsDisplay", WFItemDisplayHidden);
    defaults->set("WFPreferenceRecentItemsSwitcherCommandTabWindowlessProcessesDisplay", WFItemDisplayInSeparateGroup);
    defaults->set("WFPreferenceRecentItemsSwitcherOptionTabMinimizedWindowsDisplay", "WFItemDisplayElsewhere");
    defaults->set("WFPreferenceRecentItemsSwitcherOptionTabHiddenWindowsDisplay", std::int64_t{2});
    restart();

    const std::string separate = WFItemDisplayInSeparateGroup;
    const std::string visible = WFSpacesOptionVisible;
    // An unknown display is kept as stored (the panels show it as a normal one).
    const std::vector<std::string> expected{
        "on 48/100000 50/100000 " + kAll + " " + kNormal + " " + separate + " " + kHidden + " " + kNormal,
        "off 50/100000 50/120000 " + kAll + " " + kHidden + " " + separate + " " + kHidden + " " + kNormal,
        "on 48/80000 50/80000 " + visible + " " + kNormal + " " + kNormal + " 2 WFItemDisplayElsewhere",
        "off 50/80000 50/a0000 " + visible + " " + kHidden + " " + kNormal + " 2 WFItemDisplayElsewhere",
    };
    EXPECT_EQ(described(store->switchers()), expected);

    // A later launch reads the archive and no longer the older keys.
    defaults->set("WFKeyboardEventOptionTabActive", false);
    defaults->set("WFPreferenceRecentItemsSwitcherOptionTabSpacesOption", WFSpacesOptionAll);
    // expected is unchanged although the third definition's older active key is now false. The
    // archive written by the first read is what the new store reads.
    restart();
    EXPECT_EQ(described(store->switchers()), expected);
}

TEST_F(SwitcherListTest, EveryChangeOfADefinitionIsArchivedAgainAndKeptOverARestart)
{
    handOverAll();
    const auto optionTab = store->switchers()[2];
    // Setting a field by name archives the whole list again at once, which the next line shows
    // without any save call.
    optionTab->setValue(Value(true), "enabled");
    EXPECT_EQ(archivedList()[2].substr(0, 3), "on ");
    optionTab->setNextShortcut(WFShortcut::shortcutWithKeyCode(plat::ev::Key::Tab, plat::ev::Flag::Control));
    optionTab->setValue(Value(WFSpacesOptionVisible), "spacesOption");
    EXPECT_EQ(archivedList(), described(store->switchers()));
    // Control-Tab reads as 48/40000 and is now the third definition's next shortcut.
    EXPECT_EQ(archivedList()[2].substr(0, 12), "on 48/40000 ");

    // Replacing the list reaches the dispatcher and the archive.
    auto shorter = store->switchers();
    // Copies the list and drops its first definition. setSwitchers then has to reach both the
    // dispatcher and the archive.
    shorter.erase(shorter.begin());
    store->setSwitchers(shorter);
    EXPECT_EQ(dispatcher()->switchers(), shorter);
    const auto expected = described(shorter);
    EXPECT_EQ(archivedList(), expected);

    restart();
    EXPECT_EQ(described(store->switchers()), expected);
}

// A switcher-change notification posted before any read must not make the store archive the
// default list over the stored one.
TEST_F(SwitcherListTest, AChangeAnnouncedBeforeTheFirstReadKeepsTheStoredList)
{
    // A one-definition list is archived straight into the defaults, and the restart makes the new
    // store find it there.
    auto one = WFSwitcher::defaultSwitchers();
    one.resize(1);
    defaults->set(kSwitchersKey, Value(WFSwitcher::archivedData(one)));
    restart();
    // Posted on the current context's default center before switchers() has ever been called on
    // this store.
    plat::Context::current().defaultCenter().post(WFSwitcherConfigDidChangeNotification);
    EXPECT_EQ(archivedList(), described(one));
    EXPECT_EQ(described(store->switchers()), described(one));
}

// MARK: - Stored archives that cannot be used

struct CorruptArchive {
    const char* name;
    const char* key;
    Value stored;
    bool keptAside; // true: undecodable, moved to a backup file; false: left as it is
};

std::vector<CorruptArchive> corruptArchives()
{
    // Builds a raw data Value from the bytes of a string, for archives that are not archives at
    // all.
    const auto bytes = [](const std::string& text) { return Value(Value::Data(text.begin(), text.end())); };
    auto shortcut = WFShortcut::shortcutWithKeyCode(plat::ev::Key::Space, plat::ev::Flag::Command);
    // Each row is either kept aside or left as it is. Rows kept aside are data that cannot be
    // decoded, or values that are not data. Rows left as they are decode but have the wrong shape,
    // such as a lone definition or an array of shortcuts.
    return {
        {"switchers: not an archive", kSwitchersKey, bytes("{\"$class\": \"NSArray\""), true},
        {"switchers: not data", kSwitchersKey, Value("WFSwitcher"), true},
        {"switchers: an unknown class", kSwitchersKey, bytes(R"({"$class":"NSWindow","frame":1})"), true},
        {"switchers: the root is a definition", kSwitchersKey, archived(WFSwitcher::defaultSwitchers()[0]), false},
        {"switchers: an array of shortcuts", kSwitchersKey, archived(plat::ArchiveObject::Array{shortcut}), false},
        {"search shortcut: not an archive", kSearchShortcutKey, bytes("\x00\xff"), true},
        {"search shortcut: not data", kSearchShortcutKey, Value(std::int64_t{49}), true},
        {"search shortcut: a string", kSearchShortcutKey, archived("Control-Space"), false},
        {"search shortcut: a definition", kSearchShortcutKey, archived(WFSwitcher::defaultSwitchers()[0]), false},
        {"older search shortcut: not an archive", kLegacySearchShortcutKey, bytes("MASShortcut"), true},
        {"older search shortcut: a new shortcut", kLegacySearchShortcutKey, archived(shortcut), false},
    };
}

// Every row starts from an empty settings directory, writes its value, synchronizes it and
// restarts. The stored value is therefore read from the file exactly as at a launch.
TEST_F(SwitcherListTest, AStoredArchiveThatCannotBeUsedIsReadAsAbsentAndNeverLost)
{
    const auto defaultList = described(WFSwitcher::defaultSwitchers());
    const auto controlSpace = WFShortcut::shortcutWithKeyCode(plat::ev::Key::Space, plat::ev::Flag::Control);
    for (const CorruptArchive& archive : corruptArchives()) {
        SCOPED_TRACE(archive.name);
        store.reset();
        defaults.reset();
        // Deleting the directory also removes the previous row's backup files, so the exists check
        // below sees only this row's.
        std::filesystem::remove_all(file.parent_path());
        start();
        defaults->set(archive.key, archive.stored);
        defaults->synchronize();
        restart();
        // Started after the restart, so it catches only what reading the list and the shortcut
        // log.
        plat::ScopedLogCapture log;

        // This hand-over makes the store read both the switcher list and the search shortcut.
        store->setInputEventListener(listener); // reads the list and the shortcut
        EXPECT_EQ(described(store->switchers()), defaultList) << "the default definitions";
        EXPECT_EQ(shortcutText(store->inputCommandModeShortcut()), shortcutText(controlSpace)) << "Control-Space";
        EXPECT_EQ(shortcutText(dispatcher()->searchModalShortcut()), shortcutText(controlSpace));

        // A per-key backup sits next to the settings file, for example
        // "defaults.json.WFPreferenceSwitchers.corrupt".
        const std::filesystem::path backup = file.string() + "." + archive.key + ".corrupt";
        EXPECT_EQ(std::filesystem::exists(backup), archive.keptAside);
        EXPECT_FALSE(log.sink().entries().empty()) << "logged";
        if (archive.keptAside) {
            EXPECT_EQ(plat::UserDefaults::create(backup)->persistentDomain().at(archive.key), archive.stored)
                << "the backup holds the stored value";
            // Only the shortcut keys are checked for removal here. The switchers row is checked
            // through archivedList() below.
            if (archive.key != std::string(kSwitchersKey)) {
                EXPECT_EQ(defaults->object(archive.key), Value()) << "no longer in the settings";
            }
        } else {
            EXPECT_EQ(defaults->object(archive.key), archive.stored) << "left as it is";
        }
        if (archive.key == std::string(kSwitchersKey)) {
            // An unusable list is replaced by the first change of the definitions, not before.
            EXPECT_EQ(archivedList().empty(), !archive.keptAside);
            store->switchers()[3]->setValue(Value(true), "enabled");
            EXPECT_EQ(archivedList(), described(store->switchers()));
        }
    }
}

// MARK: - Fast Search shortcut

TEST_F(PreferencesTest, TheSearchShortcutFallsBackOnTheOlderSettingThenOnControlSpace)
{
    using namespace plat::ev;
    // Command-Space, archived as a current shortcut.
    const Value commandSpace = archived(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Command));
    // An older-format shortcut with key code 1 and Option-Shift. It reads as "1/a0000".
    const Value olderOptionS = archived(std::make_shared<WFLegacyShortcut>(1, Flag::Option | Flag::Shift));
    const struct {
        const char* name;
        Value stored;
        Value older;
        // The expected shortcutText. "49/40000" is the Control-Space fallback.
        std::string reads;
    } cases[] = {
        {"nothing stored", Value(), Value(), "49/40000"},
        {"a stored shortcut", commandSpace, Value(), "49/100000"},
        {"a stored shortcut over the older one", commandSpace, olderOptionS, "49/100000"},
        {"cleared by the user", archived(nullptr), Value(), "none"},
        {"cleared, with an older one", archived(nullptr), olderOptionS, "none"},
        {"only the older one", Value(), olderOptionS, "1/a0000"},
        {"another object, with an older one", archived(std::int64_t{3}), olderOptionS, "49/40000"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Every case is read without a restart, so the getter has to read the defaults on each
        // call. A case's Value() stands for nothing stored at that key.
        defaults->set(kSearchShortcutKey, entry.stored);
        defaults->set(kLegacySearchShortcutKey, entry.older);
        EXPECT_EQ(shortcutText(store->inputCommandModeShortcut()), entry.reads);
        EXPECT_EQ(defaults->object(kLegacySearchShortcutKey), entry.older) << "the older setting is never rewritten";
    }
}

TEST_F(PreferencesTest, ClearingTheSearchShortcutStoresNoShortcutAndSurvivesARestart)
{
    store->setInputEventListener(listener);
    // The older shortcut is written only after the hand-over, so it can be seen to give way to the
    // cleared value later on.
    defaults->set(kLegacySearchShortcutKey, archived(std::make_shared<WFLegacyShortcut>(1, plat::ev::Flag::Option)));

    const auto optionSpace = WFShortcut::shortcutWithKeyCode(plat::ev::Key::Space, plat::ev::Flag::Option);
    store->setInputCommandModeShortcut(optionSpace);
    EXPECT_EQ(dispatcher()->searchModalShortcut(), optionSpace);
    EXPECT_EQ(shortcutText(store->inputCommandModeShortcut()), "49/80000");
    // Storing the shortcut does not force a write to the file.
    EXPECT_EQ(onDisk(kSearchShortcutKey), Value()) << "without forcing the write";

    // Clearing stores an archived null, not a removal. That keeps it apart from the "nothing
    // stored" case, which falls back to the older key.
    store->setInputCommandModeShortcut(nullptr);
    EXPECT_EQ(dispatcher()->searchModalShortcut(), nullptr);
    EXPECT_EQ(defaults->object(kSearchShortcutKey), archived(nullptr));
    restart();
    store->setInputEventListener(listener);
    // After a restart the cleared value still reads as no shortcut and is pushed to the dispatcher
    // as null, rather than as Control-Space.
    EXPECT_EQ(store->inputCommandModeShortcut(), nullptr) << "no shortcut, not Control-Space";
    EXPECT_EQ(dispatcher()->searchModalShortcut(), nullptr);

    // Once the cleared value is gone, the older Option shortcut (1/80000) applies again. Removing
    // that as well leaves Control-Space.
    defaults->remove(kSearchShortcutKey);
    EXPECT_EQ(shortcutText(store->inputCommandModeShortcut()), "1/80000") << "the older setting again";
    defaults->remove(kLegacySearchShortcutKey);
    EXPECT_EQ(shortcutText(store->inputCommandModeShortcut()), "49/40000");
}

// MARK: - Readings as stored

// A stored value, what the property reads, and what the file keeps.
struct Reading {
    const char* property;
    const char* key;
    Value stored;
    Value reads;
};

// Each row is written straight into the defaults and read back without a restart. The reading may
// be clamped or coerced, but the stored value itself must stay untouched.
TEST_F(PreferencesTest, StoredValuesReadAsStoredButForTheTwoClampedReadings)
{
    // The max length is held to 0...5, so 9 reads 5 and -2 reads 0. An inactive width above 10
    // reads the default 1, while 10 and negative widths pass as they are. A positive contrast
    // level or a nonzero mismatch count reads true. Strings the platform cannot coerce read the
    // default: "wide" reads 2, while "4" reads 4. 3.9 truncates to 3, and number 5 for a display
    // mode reads as the string "5".
    const std::vector<Reading> readings{
        // Derived getters: the only clamps.
        {"searchShortcutMaxLength", "WFPreferenceSearchShortcutMaxLength", number(9), number(5)},
        {"searchShortcutMaxLength", "WFPreferenceSearchShortcutMaxLength", number(-2), number(0)},
        {"sidebarInactiveWidth", "WFSidebarInactiveMaximumWidth", number(40), number(1)},
        {"sidebarInactiveWidth", "WFSidebarInactiveMaximumWidth", number(11), number(1)},
        {"sidebarInactiveWidth", "WFSidebarInactiveMaximumWidth", number(10), number(10)},
        {"sidebarInactiveWidth", "WFSidebarInactiveMaximumWidth", number(-3), number(-3)},
        {"appearanceIncreaseContrast", "WFPreferenceAppearanceContrastLevel", number(3), true},
        {"appearanceIncreaseContrast", "WFPreferenceAppearanceContrastLevel", number(-1), false},
        {"inputSearchMismatchesAllowed", "WFPreferenceSearchNumberOfMismatchesAllowed", number(2), true},
        {"inputSearchMismatchesAllowed", "WFPreferenceSearchNumberOfMismatchesAllowed", number(0), false},
        // Numbers outside the panes' ranges.
        {"panelWidth", "WFPreferencePanelWidth", number(99), number(99)},
        {"panelWidth", "WFPreferencePanelWidth", number(-1), number(-1)},
        {"appearanceContentSize", "WFPreferenceAppearanceContentSizeCategory", number(9), number(9)},
        {"sidebarWidth", "WFPreferenceSidebarWidth", number(7), number(7)},
        {"workspaceNumberOfGroups", "WFWorkspaceNumberOfGroups", number(0), number(0)},
        {"workspaceNumberOfGroups", "WFWorkspaceNumberOfGroups", number(20), number(20)},
        // Values of another kind: coerced where the platform can, else the default.
        {"applicationLaunchAtLogin", "WFPreferenceLaunchAtLogin", "maybe", true},
        {"applicationLaunchAtLogin", "WFPreferenceLaunchAtLogin", "NO", false},
        {"panelRecentItemsSwitcherShowAfterDelay", "WFPreferencePanelRecentSwitcherShowAfterDelay",
         Value(Value::Data{1, 2}), true},
        {"panelWidth", "WFPreferencePanelWidth", "wide", number(2)},
        {"panelWidth", "WFPreferencePanelWidth", "4", number(4)},
        {"sidebarWidth", "WFPreferenceSidebarWidth", 3.9, number(3)},
        {"sidebarInactiveWidth", "WFSidebarInactiveMaximumWidth", "narrow", number(1)},
        {"searchShortcutMaxLength", "WFPreferenceSearchShortcutMaxLength", "long", number(3)},
        {"appearanceIncreaseContrast", "WFPreferenceAppearanceContrastLevel", "high", false},
        {"panelDisplayMode", "WFPreferencePanelDisplayMode", number(5), "5"},
        {"appearanceTheme", "WFAppearanceTheme", Value(Value::Data{7}), WFAppearanceNamedAuto},
        // Strings outside their enumeration.
        {"panelDisplayMode", "WFPreferencePanelDisplayMode", "Sideways", "Sideways"},
        {"sidebarDisplayMode", "WFPreferenceSidebarDisplayMode", "Sideways", "Sideways"},
        {"appearanceTheme", "WFAppearanceTheme", "Sepia", "Sepia"},
        {"sidebarHorizontalAlignment", "WFSidebarHorizontalAlignment", "WFWindowHorizontalAlignmentMiddle",
         "WFWindowHorizontalAlignmentMiddle"},
        {"sidebarVerticalAlignment", "WFSidebarVerticalAlignment", "", ""},
        {"sidebarSpacesOption", "WFPreferenceSidebarSpacesOption", "WFSpacesOptionNone", "WFSpacesOptionNone"},
        {"gestureSwitcherSpacesOption", "WFPreferenceGestureSwitcherSpacesOption", "WFSpacesOptionNone",
         "WFSpacesOptionNone"},
        {"workspaceGrouping", "WFPreferenceWorkspaceGrouping", "WFWorkspaceGroupingByColour",
         "WFWorkspaceGroupingByColour"},
        {"inputSlideGestureSelectionMode", "WFPreferenceApplicationSlideGestureSelectionMode", "", ""},
        {"panelRecentItemsSwitcherKeyType", "WFPreferencePanelRecentItemsSwitcherKeyType", "WFItemKeyTypeLetter",
         "WFItemKeyTypeLetter"},
    };
    for (std::size_t row = 0; row < readings.size(); ++row) {
        const Reading& reading = readings[row];
        SCOPED_TRACE(std::string(reading.property) + ", row " + std::to_string(row));
        // Overwrites the previous row's value for the same key, so rows sharing a key do not
        // depend on one another.
        defaults->set(reading.key, reading.stored);
        EXPECT_EQ(store->valueForKey(reading.property), reading.reads);
        EXPECT_EQ(defaults->object(reading.key), reading.stored) << "the stored value stays until the next change";
    }
}

// Hand-overs pass on the clamped readings, while the stored values stay as they were. Setters
// store exactly what they are given, and the component receives the clamped reading, if the getter
// clamps.
TEST_F(PreferencesTest, TheTwoClampedReadingsArePassedOnClampedAndSettersStoreAsGiven)
{
    defaults->set("WFPreferenceSearchShortcutMaxLength", number(9));
    defaults->set("WFSidebarInactiveMaximumWidth", number(40));
    handOverAll();
    // The stored 9 reaches the search as 5, and the stored 40 reaches the sidebars as the default
    // 1.
    EXPECT_EQ(search->shortcutMaxLength(), 5u);
    EXPECT_EQ(sidebars->inactiveWidth(), 1);
    EXPECT_EQ(defaults->object("WFPreferenceSearchShortcutMaxLength"), number(9));

    // -4 is stored as -4 but reaches the search as 0, the lower end of the clamp.
    store->setSearchShortcutMaxLength(-4);
    EXPECT_EQ(search->shortcutMaxLength(), 0u);
    EXPECT_EQ(defaults->object("WFPreferenceSearchShortcutMaxLength"), number(-4));
    // The inactive width has no lower clamp, so -2 reaches the sidebars unchanged.
    store->setSidebarInactiveWidth(-2);
    EXPECT_EQ(sidebars->inactiveWidth(), -2);
    EXPECT_EQ(defaults->object("WFSidebarInactiveMaximumWidth"), number(-2));
}

// A stored value that no pane offers, and what its component makes of it.
struct WildValue {
    const char* key;
    Value stored;
    // Row-specific checks, run after the hand-overs and after the panels have been shown. An empty
    // lambda leaves only the shared bounds and drawing checks.
    std::function<void(PreferencesTest&)> expect;
};

// Every window of the panels and sidebars that is on screen, with its screen.
std::vector<std::pair<std::shared_ptr<WFWindow>, plat::ui::ScreenRef>> shownWindows(PreferencesTest& t)
{
    // Only visible windows are listed, each paired with its own display screen. The bounds check
    // then compares a window's width with the screen it is on.
    std::vector<std::pair<std::shared_ptr<WFWindow>, plat::ui::ScreenRef>> windows;
    for (const auto& panel : t.panels->windowControllers())
        if (panel->window()->isVisible())
            windows.emplace_back(panel->window(), panel->window()->displayScreen());
    for (const auto& sidebar : t.sidebars->windowControllers())
        if (sidebar->window()->isVisible())
            windows.emplace_back(sidebar->window(), sidebar->window()->displayScreen());
    return windows;
}

// Each row stores one value no pane offers, hands everything over again and shows the panels. It
// then checks that component's reading, the bounds of every shown window and that every screen
// still draws. Finally it hides the panels and removes the key, so the next row starts from the
// defaults.
TEST_F(PreferencesTest, ComponentsDecideWhatAValueOutsideTheirRangeOrEnumerationMeans)
{
    using T = PreferencesTest;
    // Collects the frame width of every sidebar window, shown or not, in controller order.
    auto sidebarWidths = [](T& t) {
        std::vector<double> widths;
        for (const auto& sidebar : t.sidebars->windowControllers())
            widths.push_back(sidebar->window()->frame().width());
        return widths;
    };
    // The appearance clamps content size to 0...4. An unknown theme is kept while the application
    // appearance stays unset. An unknown panel display mode shows no panel, and panel widths are
    // held between 0 and the screen width. Group counts of 0 and 42 leave three groups. Unknown
    // alignments put the sidebar frames at 0, and unknown strings pass through to the data source
    // and dispatcher unchanged.
    const std::vector<WildValue> values{
        {"WFPreferenceAppearanceContentSizeCategory", number(9), [](T& t) { EXPECT_EQ(t.appearance->contentSize(), 4); }},
        {"WFPreferenceAppearanceContentSizeCategory", number(-3), [](T& t) { EXPECT_EQ(t.appearance->contentSize(), 0); }},
        {"WFAppearanceTheme", "Sepia",
         [](T& t) {
             EXPECT_EQ(t.appearance->theme(), "Sepia");
             EXPECT_FALSE(plat::ui::Application::shared().appearance()) << "the system's appearance";
         }},
        {"WFPreferencePanelDisplayMode", "Sideways",
         [](T& t) {
             EXPECT_EQ(t.panels->displayMode(), "Sideways");
             EXPECT_TRUE(t.panels->windowControllers().empty()) << "no panel";
         }},
        {"WFPreferencePanelWidth", number(1000),
         [](T& t) {
             for (const auto& panel : t.panels->windowControllers())
                 EXPECT_EQ(panel->window()->frame().width(), panel->window()->displayScreen()->frame().width());
         }},
        {"WFPreferencePanelWidth", number(-50),
         [](T& t) {
             for (const auto& panel : t.panels->windowControllers())
                 EXPECT_EQ(panel->window()->frame().width(), 0);
         }},
        {"WFPreferenceSidebarDisplayMode", "Sideways",
         [](T& t) { EXPECT_EQ(t.sidebars->windowControllers().size(), 2u) << "one sidebar per screen"; }},
        {"WFPreferencePanelWidth", number(std::numeric_limits<std::int64_t>::min()), [](T&) {}},
        {"WFPreferenceSidebarWidth", number(-40), [](T&) {}},
        {"WFPreferenceSidebarWidth", number(1000), [](T&) {}},
        {"WFPreferenceSidebarWidth", number(std::numeric_limits<std::int64_t>::max()), [](T&) {}},
        {"WFPreferenceAppearanceContentSizeCategory", number(std::numeric_limits<std::int64_t>::min()),
         [](T& t) { EXPECT_EQ(t.appearance->contentSize(), 0); }},
        {"WFSidebarInactiveMaximumWidth", number(-5),
         [sidebarWidths](T& t) {
             // A negative inactive width collapses both sidebars to 1 wide, and the first screen's
             // available rect is then infinite.
             EXPECT_EQ(sidebarWidths(t), (std::vector<double>{1, 1})) << "hidden";
             EXPECT_TRUE(t.sidebars->availableRectForScreen(plat::ui::Application::shared().screens()[0]).isInfinite());
         }},
        {"WFSidebarInactiveMaximumWidth", number(7),
         [sidebarWidths](T& t) {
             // An inactive width of 7 leaves each sidebar at its controller's scaledWidth.
             EXPECT_EQ(sidebarWidths(t), (std::vector<double>{t.sidebars->windowControllers()[0]->scaledWidth(),
                                                              t.sidebars->windowControllers()[1]->scaledWidth()}))
                 << "kept expanded";
         }},
        {"WFSidebarHorizontalAlignment", "WFWindowHorizontalAlignmentMiddle",
         [](T& t) {
             for (const auto& sidebar : t.sidebars->windowControllers())
                 EXPECT_EQ(sidebar->window()->frame().minX(), 0) << "the window kit's answer to an unknown edge";
         }},
        {"WFSidebarVerticalAlignment", "Sideways",
         [](T& t) {
             for (const auto& sidebar : t.sidebars->windowControllers())
                 EXPECT_EQ(sidebar->window()->frame().minY(), 0);
         }},
        {"WFPreferenceSidebarSpacesOption", "WFSpacesOptionNone",
         [](T& t) {
             for (const auto& sidebar : t.sidebars->windowControllers())
                 EXPECT_EQ(sidebar->outlineController()->dataSource()->spacesOption(), "WFSpacesOptionNone");
         }},
        {"WFPreferenceWorkspaceGrouping", "WFWorkspaceGroupingByColour",
         [](T& t) {
             EXPECT_EQ(t.workspace->grouping(), std::optional<std::string>("WFWorkspaceGroupingByColour"));
             for (const auto& sidebar : t.sidebars->windowControllers())
                 EXPECT_TRUE(sidebar->outlineController()->dataSource()->groups().empty()) << "no groups";
         }},
        {"WFWorkspaceNumberOfGroups", number(0),
         [](T& t) { EXPECT_EQ(t.workspace->customGroupsList()->numberOfGroups(), 3u) << "ignored"; }},
        {"WFWorkspaceNumberOfGroups", number(42),
         [](T& t) { EXPECT_EQ(t.workspace->customGroupsList()->numberOfGroups(), 3u) << "ignored"; }},
        {"WFPreferenceApplicationSlideGestureSelectionMode", "WFSlideGestureSelectionModeDock",
         [](T& t) {
             EXPECT_EQ(t.dispatcher()->slideGestureSelectionMode(),
                       std::optional<std::string>("WFSlideGestureSelectionModeDock"));
         }},
        {"WFPreferencePanelRecentItemsSwitcherKeyType", "WFItemKeyTypeLetter",
         [](T& t) { EXPECT_EQ(t.panels->actionDispatcher()->recentItemsKeyType(), "WFItemKeyTypeLetter"); }},
    };
    // One renderer serves every row. Each screen must draw after each row's windows have been laid
    // out.
    const plat::ui::Renderer renderer(1);
    for (std::size_t row = 0; row < values.size(); ++row) {
        const WildValue& value = values[row];
        SCOPED_TRACE(std::string(value.key) + ", row " + std::to_string(row));
        defaults->set(value.key, value.stored);
        handOverAll();
        panels->showPanels();
        world.advance(1.2); // the panels shown, the sidebars shown and collapsed
        value.expect(*this);
        // Every shown window must have a width between 0 and its screen's width and a height of at
        // least 0, whatever value the row stored.
        for (const auto& [window, screen] : shownWindows(*this)) {
            const plat::Rect frame = window->frame();
            EXPECT_GE(frame.width(), 0);
            EXPECT_LE(frame.width(), screen->frame().width());
            EXPECT_GE(frame.height(), 0);
        }
        for (const auto& screen : plat::ui::Application::shared().screens())
            EXPECT_TRUE(renderer.renderScreen(*screen)) << "drawn";
        // Hidden and given time, so the next row's showPanels() starts from no visible panels.
        panels->hidePanels();
        world.advance(1);
        // Removes the row's value, so the next hand-over pushes only that row's own change.
        defaults->remove(value.key);
    }
}

// MARK: - Key-value access and observation

TEST_F(PreferencesTest, TheGroupingIsAnnouncedOnceItReachedTheWorkspaceTheSidebarsAndTheDefaults)
{
    handOverAll();
    ASSERT_FALSE(sidebars->windowControllers().empty());
    const auto sidebarOutline = sidebars->windowControllers().front()->outlineController();
    std::vector<std::string> heard;
    // The callback reads the defaults and the sidebar outline's mode at the moment of the
    // announcement. Each entry therefore records whether both were already updated.
    auto observation = store->addObserver("workspaceGrouping", [&](const std::string& key) {
        heard.push_back(key + " " + *defaults->stringForKey("WFPreferenceWorkspaceGrouping") + " " +
                        std::to_string(sidebarOutline->mode()));
    });

    store->setWorkspaceGrouping(WFWorkspaceGroupingCustom);
    const std::string custom = std::string("workspaceGrouping ") + WFWorkspaceGroupingCustom + " " +
                               std::to_string(WFOutlineModeCustomGroups);
    EXPECT_EQ(heard, std::vector<std::string>{custom});
    EXPECT_EQ(workspace->grouping(), std::optional<std::string>(WFWorkspaceGroupingCustom));

    // A pane's write by name is announced once too; other settings are not announced as the grouping.
    ASSERT_TRUE(store->setValueForKey(Value(WFWorkspaceGroupingBySpace), "workspaceGrouping"));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.back(), std::string("workspaceGrouping ") + WFWorkspaceGroupingBySpace + " " +
                                std::to_string(WFOutlineModeSpaceGroups));
    // Two other setters follow. heard keeps its two entries only if neither is announced as the
    // grouping.
    store->setPanelWidth(4);
    store->setWorkspaceShowApplicationsWithNoWindows(false);
    EXPECT_EQ(heard.size(), 2u);
}

// With windowless applications shown, the sidebars hold them in a separate group. Turning the
// setting off hides them at once and turning it back on restores the group, without a restart or a
// new hand-over.
TEST_F(PreferencesTest, ApplicationsWithNoWindowsComeAndGoInTheSidebarsAtOnce)
{
    handOverAll();
    ASSERT_FALSE(sidebars->windowControllers().empty());
    const auto sidebarSource = sidebars->windowControllers().front()->outlineController()->dataSource();
    ASSERT_EQ(sidebarSource->windowlessProcessesDisplay(), std::optional<std::string>(WFItemDisplayInSeparateGroup));

    store->setWorkspaceShowApplicationsWithNoWindows(false);
    EXPECT_EQ(sidebarSource->windowlessProcessesDisplay(), std::optional<std::string>(WFItemDisplayHidden));
    store->setWorkspaceShowApplicationsWithNoWindows(true);
    EXPECT_EQ(sidebarSource->windowlessProcessesDisplay(), std::optional<std::string>(WFItemDisplayInSeparateGroup));
}

// valueForKey answers only property names, and a defaults key reads as a falsy Value.
// setValueForKey accepts a number for a boolean, but refuses a string or 2.5 for an integer and
// refuses an unknown name. A refusal stores nothing. The getter coerces "wide" to the default,
// while this setter refuses it.
TEST_F(PreferencesTest, PanesReadAndWriteSettingsByNameAsNumbersBooleansAndStrings)
{
    EXPECT_EQ(store->valueForKey("panelWidth"), number(2));
    EXPECT_EQ(store->valueForKey("sidebarShowDockIconStatus"), Value(true));
    EXPECT_EQ(store->valueForKey("sidebarDisplayMode"), Value(WFDisplayModeAllScreens));
    EXPECT_FALSE(store->valueForKey("WFPreferencePanelWidth")) << "keys are not property names";

    // Number 1 is accepted where a boolean is expected.
    EXPECT_TRUE(store->setValueForKey(Value(1), "sidebarShowDockIconStatus")) << "a number is a boolean";
    EXPECT_TRUE(store->setValueForKey(Value(false), "sidebarShowDockIconStatus"));
    EXPECT_EQ(defaults->object("WFPreferenceSidebarShowDockIconStatus"), Value(false));
    EXPECT_FALSE(store->setValueForKey(Value("wide"), "panelWidth"));
    EXPECT_FALSE(store->setValueForKey(Value(2.5), "panelWidth"));
    EXPECT_FALSE(store->setValueForKey(Value(4), "noSuchSetting"));
    // The panel width key is still absent after both refused writes.
    EXPECT_EQ(defaults->persistentDomain().count("WFPreferencePanelWidth"), 0u) << "a refused write stores nothing";
}

// MARK: - Push order

TEST_F(PreferencesTest, TheAppearanceGetsSizeThenThemeThenContrastAndEachChangeBeforeItIsStored)
{
    defaults->set("WFPreferenceAppearanceContentSizeCategory", number(3));
    defaults->set("WFAppearanceTheme", WFAppearanceNamedVibrantDark);
    defaults->set("WFPreferenceAppearanceContrastLevel", number(1));
    auto state = [this] {
        return std::to_string(appearance->contentSize()) + " " + appearance->theme() + " " +
               (appearance->increaseContrast() ? "more" : "normal") + " stored " +
               defaults->stringForKey("WFAppearanceTheme").value_or("");
    };
    std::vector<std::string> heard;
    auto observation = plat::Context::current().defaultCenter().addObserver(
        WFAppearanceDidChangeNotification, nullptr, [&](const plat::Notification&) { heard.push_back(state()); });
    // The theme before the hand-over. The first announcement still shows it, because the size
    // comes first.
    const std::string before = appearance->theme();

    store->setAppearance(appearance);
    const std::string dark = WFAppearanceNamedVibrantDark;
    // Three announcements: size 3 with the old theme, then the dark theme, then the increased
    // contrast.
    EXPECT_EQ(heard, (std::vector<std::string>{"3 " + before + " normal stored " + dark,
                                               "3 " + dark + " normal stored " + dark,
                                               "3 " + dark + " more stored " + dark}));

    heard.clear();
    store->setAppearanceTheme(WFAppearanceNamedVibrantLight);
    const std::string light = WFAppearanceNamedVibrantLight;
    // The single announcement shows the light theme in the appearance while the defaults still
    // hold dark.
    EXPECT_EQ(heard, std::vector<std::string>{"3 " + light + " more stored " + dark}) << "pushed, then stored";
    EXPECT_EQ(*defaults->stringForKey("WFAppearanceTheme"), light);
}

// After the first hand-over the sidebars group by space. The grouping is then changed in the
// defaults alone, and handing the workspace over again must regroup the sidebars that already have
// their settings.
TEST_F(PreferencesTest, TheWorkspaceHandOverRegroupsSidebarsThatAlreadyHaveTheirSettings)
{
    handOverAll();
    const auto sidebarOutline = sidebars->windowControllers().at(0)->outlineController();
    ASSERT_EQ(sidebarOutline->mode(), WFOutlineModeSpaceGroups);
    defaults->set("WFPreferenceWorkspaceGrouping", WFWorkspaceGroupingCustom);
    store->setWorkspace(workspace); // the grouping first, then the sidebars follow it
    EXPECT_EQ(sidebarOutline->mode(), WFOutlineModeCustomGroups);
}

// MARK: - Restart

TEST_F(PreferencesTest, AnUnreadableSettingsFileStartsFromTheDefaultsAndIsKept)
{
    // Width 5 is set and the restart writes it out, so the damaged file below replaces real
    // contents.
    store->setPanelWidth(5);
    restart();
    {
        // The file is truncated and left as JSON cut off in the middle of a value.
        std::ofstream damaged(file, std::ios::trunc);
        damaged << "{\"version\": 1, \"values\": {\"WFPreferencePanelWidth\": ";
    }
    // Captures the log of the reading restart below, which must mention the damaged file being
    // kept.
    plat::ScopedLogCapture log;
    restart();
    handOverAll();
    // Both the store and the panels get the default width 2, and the switcher list is still built
    // as its four defaults.
    EXPECT_EQ(store->panelWidth(), 2);
    EXPECT_EQ(panels->panelWidth(), 2);
    EXPECT_EQ(store->switchers().size(), 4u);
    // The backup of a damaged file is the file name plus ".corrupt", without a key, unlike the
    // per-key backups above.
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt")) << "the damaged file is kept";
    EXPECT_TRUE(log.sink().contains("kept as"));

    // The new file keeps what this run changes.
    store->setPanelWidth(3);
    restart();
    EXPECT_EQ(store->panelWidth(), 3);
}

// MARK: - Update channel

TEST_F(PreferencesTest, TheBetaChannelSetsItsFeedWithoutACheckAndIsSetAtALaunchOnlyWhenOn)
{
    const auto& updater = updateManager->updater();
    store->setUpdateManager(updateManager);
    EXPECT_EQ(updater->feedURL(), WFUpdateManager::kStableFeedURL) << "off: the feed the manager starts with";
    store->setUpdateToBetaVersions(true);
    // Runs queued work to the end, so a fetch set off by the toggle would be counted by the server
    // before the check.
    world.runUntilIdle();
    EXPECT_EQ(updater->feedURL(), betaFeed());
    EXPECT_EQ(feeds.requestCount(), 0) << "ticking the box fetches nothing";
    store->setUpdateToBetaVersions(false);
    world.runUntilIdle();
    // Turning beta off sets the stable URL given at start(), not the manager's initial one.
    EXPECT_EQ(updater->feedURL(), stableFeed());
    EXPECT_EQ(feeds.requestCount(), 0);

    // Off at a launch: the manager keeps its feed.
    const std::string ownFeed = feeds.url() + "?channel=own";
    // A third feed set straight on the updater shows whether the next launch overwrites it.
    ASSERT_TRUE(updater->setFeedURL(ownFeed));
    restart();
    store->setUpdateManager(updateManager);
    EXPECT_EQ(updater->feedURL(), ownFeed);

    // On at a launch: the beta feed, without a check.
    store->setUpdateToBetaVersions(true);
    world.runUntilIdle();
    // The beta setting is now true in the defaults. The own feed set here must give way to
    // betaFeed() at the next hand-over.
    ASSERT_TRUE(updater->setFeedURL(ownFeed));
    restart();
    store->setUpdateManager(updateManager);
    // Runs queued work again, so a check started by the launch would show up in requestCount().
    world.runUntilIdle();
    EXPECT_EQ(updater->feedURL(), betaFeed());
    EXPECT_EQ(feeds.requestCount(), 0);
}

} // namespace

/*
 * Tests the action dispatcher, which turns global key events, key equivalents reaching the open
 * panel, scroll events and slide gestures into switcher panels, searches and selection moves. Each
 * test starts from the outline tests' simulated desktop; SetUp attaches the default switcher
 * definitions, the panels controller and a search store in the simulated home. Tests then feed
 * made-up events and check whether each was swallowed, which definition is current, the outline
 * mode, the selection and the command text. Table-driven cases name each test after a name field,
 * and layout-dependent cases install a FixedKeyboard first so keys are read in a known layout.
 */
#include "Input/WFActionDispatcher.h"

#include "FixedKeyboard.h"

#include "Platform/Sim/Keyboard.h"
#include "Switching/OutlineWorld.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSidebarWindowController.h"
#include "Switching/WFSidebarsController.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace wftest;
using plat::ev::Event;
using plat::ev::EventFlags;
using plat::ev::EventType;
using plat::ev::KeyCode;
namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// Modifier flags as the keyboard reports them, device bits included.
constexpr EventFlags LeftCommand = Flag::Command | Flag::LeftCommandDevice;
// Pairing the generic bit with a side's device bit lets the dispatcher tell left from right, which
// the right-Command and right-Option cases rely on.
constexpr EventFlags RightCommand = Flag::Command | Flag::RightCommandDevice;
constexpr EventFlags LeftOption = Flag::Option | Flag::LeftOptionDevice;
constexpr EventFlags RightOption = Flag::Option | Flag::RightOptionDevice;
constexpr EventFlags LeftShift = Flag::Shift | Flag::LeftShiftDevice;
constexpr EventFlags LeftControl = Flag::Control | Flag::LeftControlDevice;

// Builds a key event as the keyboard would send it: the Function flag is added for keys that set
// it themselves, and the characters come from plat::ev::fixedCharacters for the key code, whatever
// layout is installed.
Event keyEvent(KeyCode key, EventFlags flags, EventType type = EventType::KeyDown, bool repeat = false)
{
    Event event;
    event.type = type;
    event.keyCode = key;
    event.flags = flags | (plat::ev::setsFunctionFlag(key) ? Flag::Function : 0);
    event.isRepeat = repeat;
    event.charactersIgnoringModifiers = plat::ev::fixedCharacters(key);
    return event;
}

// The desktop of the outline tests with the default switcher definitions and the
// panels attached: 0 Command-Tab / Command-`, 1 Command-` / Shift-Command-` (the
// active application only), 2 and 3 the same with Option, turned off.
class ActionDispatcher : public OutlineTest {
protected:
    void SetUp() override
    {
        // OutlineTest's set-up runs first; the lines after it build on its world and home.
        OutlineTest::SetUp();
        dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
        dispatcher->setPanelsController(panels);
        auto configuration = WFSearch::defaultRealmConfiguration();
        // The search store's file lives in the simulated home.
        configuration.path = (world.home().path() / "choices.realm").string();
        panels->outlineController()->setSearch(std::make_shared<WFSearch>(configuration));
    }

    // Key-down, then key-up; true when both were swallowed.
    bool press(KeyCode key, EventFlags flags)
    {
        const bool down = dispatcher->processGlobalKeyEvent(keyEvent(key, flags));
        const bool up = dispatcher->processGlobalKeyEvent(keyEvent(key, flags, EventType::KeyUp));
        EXPECT_EQ(down, up) << "the key-up goes where the key-down went";
        return down && up;
    }
    // Only the key-down: the key stays held, which is how tests open a switcher's panel before
    // sending the key under test.
    bool down(KeyCode key, EventFlags flags) { return dispatcher->processGlobalKeyEvent(keyEvent(key, flags)); }

    WFOutlineControllerRef outline() { return panels->outlineController(); }
    // The selected item's title; a marker when nothing is selected, so that a wrong
    // selection fails the test that made it instead of the whole program.
    std::string selectedTitle()
    {
        const auto& item = outline()->actions()->selectedItem();
        return item ? item->title() : std::string("(none)");
    }
    // Position of the current definition in the dispatcher's list, compared by pointer; -1 when
    // none matches, as when no definition is current.
    int currentSwitcherIndex()
    {
        const auto& list = dispatcher->switchers();
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (list[index] == dispatcher->currentSwitcher())
                return static_cast<int>(index);
        }
        return -1;
    }
    // Adds an exclude rule for each process with the active application's title, then lets it take
    // effect. The ASSERT ends only this helper; the calling test goes on with the failure
    // recorded.
    void excludeActiveApplication()
    {
        for (const auto& process : workspace->processes()) {
            if (process->title() == "Safari")
                workspace->rulesManager()->addExcludeRuleForApplicationOfProcess(*process);
        }
        world.runUntilIdle();
        ASSERT_FALSE(workspace->activeProcessIsBeingTracked());
    }

    // Declared before panels, which is built with it: members initialise in declaration order, so
    // swapping the two lines would hand the panels an empty dispatcher.
    WFActionDispatcherRef dispatcher = WFActionDispatcher::create();
    WFPanelsControllerRef panels = WFPanelsController::create(dispatcher);
};

// One row of the global-key table: the key and flags pressed, the state set up beforehand, and
// what the dispatcher must have done afterwards.
struct KeyCase {
    const char* name;
    KeyCode key;
    EventFlags flags;
    bool panelOpen;         // the panel of definition 0 is open, its modifier held
    bool activeExcluded;    // the rules exclude the active application
    // Whether the dispatcher took both the key-down and the key-up.
    bool swallowed;
    int switcher;           // the current definition afterwards (-1: none)
    WFOutlineMode mode;     // the outline mode afterwards (-1: the panels stay closed)
    const char* nonactive;  // the definition's filter in the outline
};

class ActionDispatcherKeys : public ActionDispatcher, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ActionDispatcherKeys, SwallowOrPassAndOpenTheRightPanel)
{
    const KeyCase& c = GetParam();
    // Set-up order: the exclusion, then Command-Tab held to open definition 0, then the key under
    // test.
    if (c.activeExcluded)
        excludeActiveApplication();
    if (c.panelOpen) {
        ASSERT_TRUE(down(Key::Tab, LeftCommand));
        ASSERT_EQ(currentSwitcherIndex(), 0);
    }
    EXPECT_EQ(press(c.key, c.flags), c.swallowed);
    EXPECT_EQ(currentSwitcherIndex(), c.switcher);
    // A mode of -1 stands for closed panels, so any negative mode must leave them inactive.
    EXPECT_EQ(panels->panelsActive(), c.mode >= 0);
    if (c.mode >= 0) {
        EXPECT_EQ(outline()->mode(), c.mode);
        // Read only for rows with an open panel; the closed rows leave nonactive null.
        EXPECT_EQ(outline()->dataSource()->nonactiveProcessesDisplay(), std::optional<std::string>(c.nonactive));
        // Every definition opened by keys shows the recent items without key hints or a
        // first-group row, with the extended vertical alignment, activating when the modifiers are
        // released.
        EXPECT_EQ(outline()->itemKeyType(), WFItemKeyTypeNone);
        EXPECT_FALSE(outline()->showFirstGroupRowView());
        EXPECT_EQ(panels->verticalAlignment(), WFWindowVerticalAlignmentSpotlightExtended);
        EXPECT_TRUE(dispatcher->activateSelectedItemOnModifierKeysRelease());
        EXPECT_FALSE(dispatcher->needsCommandTextView());
        EXPECT_EQ(outline()->actions()->switchMode(), std::optional<std::string>(WFSwitchModeRecent));
    }
}

constexpr const char* Normal = WFItemDisplayNormal;
constexpr const char* Hidden = WFItemDisplayHidden;
// Not an outline mode: marks rows whose panels stay closed.
constexpr WFOutlineMode Closed = -1;
constexpr WFOutlineMode Recent = WFOutlineModeRecentItems;

// Each instance is named after its row, so names must be unique and made of letters and digits.
// Among the rows, Caps Lock does not stop Command-Tab; Option-Tab matches only the turned-off
// definitions 2 and 3, so it passes; Control-Tab and Command-1 pass with no panel but Control-Tab
// is taken in one; Escape alone passes while the panel stays open.
INSTANTIATE_TEST_SUITE_P(
    Keys, ActionDispatcherKeys,
    ::testing::Values(
        KeyCase{"TabAlone", Key::Tab, 0, false, false, false, -1, Closed, nullptr},
        KeyCase{"CommandTab", Key::Tab, LeftCommand, false, false, true, 0, Recent, Normal},
        KeyCase{"RightCommandTab", Key::Tab, RightCommand, false, false, true, 0, Recent, Normal},
        KeyCase{"CommandTabWithCapsLock", Key::Tab, LeftCommand | Flag::CapsLock, false, false, true, 0, Recent, Normal},
        KeyCase{"CommandGraveOpensTheActiveApplicationOnly", Key::Grave, LeftCommand, false, false, true, 1, Recent,
                Hidden},
        // Definition 1 is left out, so the backward pass finds definition 0's Command-`.
        KeyCase{"CommandGraveWhileTheActiveApplicationIsExcluded", Key::Grave, LeftCommand, false, true, true, 0,
                Recent, Normal},
        KeyCase{"OptionTabOfATurnedOffDefinition", Key::Tab, LeftOption, false, false, false, -1, Closed, nullptr},
        KeyCase{"ControlTabWithoutPanel", Key::Tab, LeftControl, false, false, false, -1, Closed, nullptr},
        KeyCase{"ControlTabInThePanel", Key::Tab, LeftControl, true, false, true, 0, Recent, Normal},
        KeyCase{"CommandTabAgainInThePanel", Key::Tab, LeftCommand, true, false, true, 0, Recent, Normal},
        KeyCase{"CommandGraveStepsBackInThePanel", Key::Grave, LeftCommand, true, false, true, 0, Recent, Normal},
        KeyCase{"ShiftCommandGraveOpensDefinition1", Key::Grave, LeftCommand | LeftShift, true, false, true, 1, Recent,
                Hidden},
        KeyCase{"EscapeAloneInThePanel", Key::Escape, 0, true, false, false, 0, Recent, Normal},
        KeyCase{"CommandOneWithoutNumberKeys", Key::Digit1, LeftCommand, false, false, false, -1, Closed, nullptr},
        KeyCase{"CommandOneInTheRecentItemsPanel", Key::Digit1, LeftCommand, true, false, false, 0, Recent, Normal},
        KeyCase{"CommandLetter", Key::A, LeftCommand, false, false, false, -1, Closed, nullptr}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ActionDispatcher, CommandEscapeCancelsAnOpenPanel)
{
    EXPECT_FALSE(down(Key::Escape, LeftCommand)) << "no panel: the key is the active application's";
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    // With definition 0's panel open, Command-Escape is swallowed and closes it.
    EXPECT_TRUE(down(Key::Escape, LeftCommand));
    EXPECT_FALSE(panels->panelsActive());
}

// The recent items are Start (Safari, active), Finder, News, Inbox, Groceries.
TEST_F(ActionDispatcher, TheHeldSwitcherWalksTheSelection)
{
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_EQ(selectedTitle(), "Finder") << "the active application's window is skipped";
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_EQ(selectedTitle(), "News");
    ASSERT_TRUE(down(Key::Tab, LeftControl));
    EXPECT_EQ(selectedTitle(), "Inbox") << "Tab with Control held moves on too";
    // Adding Shift to Control-Tab steps back one item.
    ASSERT_TRUE(down(Key::Tab, LeftControl | LeftShift));
    EXPECT_EQ(selectedTitle(), "News");
    ASSERT_TRUE(down(Key::Grave, LeftCommand));
    EXPECT_EQ(selectedTitle(), "Finder") << "the definition's backward shortcut";
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Tab, LeftCommand, EventType::KeyUp)));
    EXPECT_EQ(selectedTitle(), "Finder") << "key-ups move nothing";
}

// With the active application excluded, the list starts with another
// application's item: that one is where a switch goes, so it stays selected.
TEST_F(ActionDispatcher, TheSwitcherSkipsTheFirstItemOnlyWhenItIsTheActiveApplications)
{
    excludeActiveApplication();
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    auto actions = outline()->actions();
    const WFSItemRef selected = actions->selectedItem();
    ASSERT_TRUE(selected);
    // selectFirstItem must land on the item already selected: with the active application
    // excluded, no first item is skipped.
    actions->selectFirstItem();
    EXPECT_EQ(selected, actions->selectedItem()) << "selected: " << selected->title();
}

TEST_F(ActionDispatcher, KeyUpsAreSwallowedWithoutActing)
{
    // Command-Tab's key-up matches definition 0 and is swallowed, yet opens nothing and sets no
    // current definition.
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Tab, LeftCommand, EventType::KeyUp)));
    EXPECT_FALSE(panels->panelsActive());
    EXPECT_EQ(dispatcher->currentSwitcher(), nullptr);
}

TEST_F(ActionDispatcher, ADefinitionWithoutAnEnabledValueMatches)
{
    // Index 2 is the Option-Tab definition, off by default; a missing enabled value counts as on.
    dispatcher->switchers()[2]->setEnabled(std::nullopt);
    EXPECT_TRUE(press(Key::Tab, LeftOption));
    EXPECT_EQ(currentSwitcherIndex(), 2);
}

// The first second after start-up the panels controller is not attached: the
// program's keys are still its own, swallowed with nothing shown.
TEST_F(ActionDispatcher, WithoutThePanelsControllerItsKeysAreSwallowedAndNothingShows)
{
    // An empty reference detaches the panels controller; every shortcut kind is then turned on so
    // that each can be tried.
    dispatcher->setPanelsController({});
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    dispatcher->setSearchModalShortcutEnabled(true);
    dispatcher->setSearchModalShortcut(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Option));
    dispatcher->setSearchFunctionShortcutsEnabled(true);
    EXPECT_TRUE(press(Key::Tab, LeftCommand)) << "a definition's forward shortcut";
    EXPECT_TRUE(press(Key::Grave, LeftCommand | LeftShift)) << "a definition's backward shortcut";
    EXPECT_TRUE(press(Key::Space, LeftOption)) << "the search shortcut";
    EXPECT_TRUE(press(Key::Digit1, LeftCommand)) << "a number key";
    EXPECT_TRUE(press(Key::A, Flag::Function)) << "typing with Function held";
    EXPECT_FALSE(press(Key::A, LeftCommand)) << "no key of the program's";
    EXPECT_FALSE(press(Key::Tab, LeftOption)) << "a turned-off definition";
    // Even after a second of virtual time, nothing is shown.
    world.advance(1);
    EXPECT_FALSE(panels->panelsActive());
    EXPECT_FALSE(panels->panelsVisible());
}

TEST_F(ActionDispatcher, AnotherDefinitionResetsTheOutlineTheSameOneDoesNot)
{
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    // The groups are compared as they stand before and after, which shows whether the outline was
    // reloaded.
    const auto first = outline()->dataSource()->groups();
    dispatcher->showSwitcher(dispatcher->switchers()[0]);
    EXPECT_EQ(outline()->dataSource()->groups(), first) << "the same definition while open: no reload";

    // Shift-Command-` is definition 1's shortcut, which shows only the active application's
    // windows.
    ASSERT_TRUE(down(Key::Grave, LeftCommand | LeftShift));
    EXPECT_EQ(currentSwitcherIndex(), 1);
    EXPECT_NE(outline()->dataSource()->groups(), first);
    // Only the active application's windows remain, Start and News, in one Visible group.
    EXPECT_THAT(describeGroups(outline()->dataSource()->groups()), ::testing::ElementsAre("Visible: Start, News"));

    // Closed and opened again: the same definition reloads.
    panels->hidePanels();
    // Taken after hiding, so that showing again, even for the same definition, must change the
    // groups.
    const auto second = outline()->dataSource()->groups();
    dispatcher->showSwitcher(dispatcher->switchers()[1]);
    EXPECT_NE(outline()->dataSource()->groups(), second);
}

TEST_F(ActionDispatcher, ShowAfterDelayWaitsForThePanelsDelay)
{
    // With the delay on, the panel is active at once but appears only after kShowDelay on the
    // virtual clock.
    dispatcher->setRecentItemsShowAfterDelay(true);
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_TRUE(panels->panelsActive());
    EXPECT_FALSE(panels->panelsVisible());
    world.advance(WFPanelsController::kShowDelay);
    EXPECT_TRUE(panels->panelsVisible());
}

TEST_F(ActionDispatcher, NumberKeysReadTheLastTwoDigitsAsGroupAndItem)
{
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    EXPECT_FALSE(press(Key::Digit1, RightCommand)) << "right Command's number keys are off";
    EXPECT_FALSE(press(Key::Digit0, LeftCommand)) << "0 is not a number key";
    EXPECT_FALSE(panels->panelsActive());

    auto dataSource = outline()->dataSource();
    // Checks that something is selected first, so that no selection and no item at that place do
    // not count as a match.
    auto selects = [&](std::size_t item, std::size_t group) {
        return outline()->actions()->selectedItem() &&
               outline()->actions()->selectedItem() == dataSource->itemAtIndex(item, group);
    };
    // Command-1 opens the number panel on group 0's item 0: the typed digits count from 1.
    EXPECT_TRUE(press(Key::Digit1, LeftCommand));
    EXPECT_TRUE(panels->panelsActive());
    EXPECT_EQ(outline()->actions()->switchMode(), std::optional<std::string>(WFSwitchModeNumber));
    EXPECT_TRUE(selects(0, 0));
    EXPECT_EQ(outline()->mode(), WFOutlineModeSpaceGroups);
    EXPECT_EQ(outline()->itemKeyType(), WFItemKeyTypeNumber);
    EXPECT_EQ(outline()->dataSource()->spacesOption(), WFSpacesOptionAll);
    EXPECT_TRUE(dispatcher->needsCommandTextView());
    EXPECT_TRUE(outline()->showFirstGroupRowView());
    EXPECT_EQ(panels->commandString(), "1");

    // The groups: Apps (Finder), Full Screen (none), Desktop 1 (Groceries, Start), Desktop 2, Desktop 3.
    EXPECT_TRUE(press(Key::Digit3, LeftCommand));
    EXPECT_EQ(panels->commandString(), "13");
    EXPECT_EQ(outline()->actions()->selectedItem(), nullptr) << "group 1 has no third item";
    EXPECT_TRUE(press(Key::Digit2, LeftCommand));
    // The text keeps only the last two digits: 1, 3, 2 give 32, group 3 (Desktop 1) item 2,
    // zero-based (1, 2), which is Start.
    EXPECT_EQ(panels->commandString(), "32");
    EXPECT_TRUE(selects(1, 2));
    EXPECT_EQ(selectedTitle(), "Start");
    // With the number panel open any Command key's digits count.
    EXPECT_TRUE(press(Key::Digit1, RightCommand));
    EXPECT_EQ(panels->commandString(), "21");
    EXPECT_FALSE(press(Key::Digit5, LeftCommand | LeftOption)) << "Command and Option together";
}

TEST_F(ActionDispatcher, NumberKeysUnderCustomGroupingShowTheCustomGroups)
{
    // Custom grouping swaps the space groups for the custom ones; right Option's digits are used
    // here.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    dispatcher->setRightOptionNumberShortcutsEnabled(true);
    EXPECT_TRUE(press(Key::Digit2, RightOption));
    EXPECT_EQ(outline()->mode(), WFOutlineModeCustomGroups);
    EXPECT_EQ(panels->commandString(), "2");
}

TEST_F(ActionDispatcher, ANumberKeyAfterSearchTextSelectsNothing)
{
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    // With search text open, a number key equivalent must not turn into a group choice.
    dispatcher->showSearchWithCharacters("mail", Flag::Command);
    EXPECT_FALSE(dispatcher->performNumberKeyEquivalent(1));
    EXPECT_EQ(panels->commandString(), "mail");
}

TEST_F(ActionDispatcher, RecentItemsWithNumberHintsTakeDigits)
{
    // The recent-items panel shows number hints, so Command-2 moves to the space groups and its
    // text starts from this digit.
    dispatcher->setRecentItemsKeyType(WFItemKeyTypeNumber);
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_EQ(outline()->itemKeyType(), WFItemKeyTypeNumber);
    EXPECT_TRUE(press(Key::Digit2, LeftCommand));
    EXPECT_EQ(outline()->mode(), WFOutlineModeSpaceGroups);
    EXPECT_EQ(panels->commandString(), "2") << "coming from the recent items the text starts afresh";
}

TEST_F(ActionDispatcher, ShiftedDigitsCountOnlyWhereTheDigitRowNeedsShift)
{
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    EXPECT_FALSE(press(Key::Digit1, LeftCommand | LeftShift)) << "U.S.: Shift-1 is !";

    // The simulated desktop's own keyboard, not a FixedKeyboard, switches to a layout whose digit
    // row needs Shift.
    ASSERT_TRUE(desktop().keyboard()->setEnabledLayouts({"French"}));
    EXPECT_TRUE(press(Key::Digit1, LeftCommand | LeftShift));
    EXPECT_EQ(panels->commandString(), "1");
    EXPECT_FALSE(press(Key::Digit2, LeftCommand)) << "French: the key without Shift is é";
}

TEST_F(ActionDispatcher, TheSearchShortcutOpensAStayingSearchAndClosesIt)
{
    // The shortcut is set but off, so the first press passes through.
    dispatcher->setSearchModalShortcut(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Option));
    EXPECT_FALSE(press(Key::Space, LeftOption)) << "off";
    dispatcher->setSearchModalShortcutEnabled(true);
    EXPECT_TRUE(press(Key::Space, LeftOption));
    EXPECT_EQ(outline()->mode(), WFOutlineModeSearch);
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "");
    EXPECT_EQ(outline()->itemKeyType(), WFItemKeyTypeSearch);
    EXPECT_EQ(panels->verticalAlignment(), WFWindowVerticalAlignmentSpotlight);
    // Opened by a shortcut, this search does not depend on held modifiers: nothing activates on
    // release and no activating modifier is recorded.
    EXPECT_FALSE(dispatcher->activateSelectedItemOnModifierKeysRelease());
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), 0u);
    EXPECT_FALSE(panels->switchInputSourceOnWindowDidBecomeKey()) << "used up as the panel became key";
    EXPECT_EQ(outline()->actions()->switchMode(), std::optional<std::string>(WFSwitchModeSearch));
    const auto& groups = outline()->dataSource()->groups();
    // These guards keep the indexing below within bounds.
    ASSERT_FALSE(groups.empty());
    ASSERT_GE(outline()->dataSource()->itemsOfGroup(groups[0]).size(), 2u);
    EXPECT_EQ(outline()->actions()->selectedItem(), outline()->dataSource()->itemsOfGroup(groups[0])[1])
        << "the second item";

    // Pressed again it closes the panel.
    EXPECT_TRUE(press(Key::Space, LeftOption));
    EXPECT_FALSE(panels->panelsActive());
}

TEST_F(ActionDispatcher, HoldingAModifierAndTypingOpensSearch)
{
    dispatcher->setSearchFunctionShortcutsEnabled(true);
    dispatcher->setSearchLeftOptionShortcutsEnabled(true);

    EXPECT_FALSE(press(Key::A, Flag::Function | LeftControl)) << "Control refuses";
    EXPECT_FALSE(press(Key::A, RightOption)) << "right Option is off";
    EXPECT_FALSE(press(Key::A, LeftOption | LeftCommand)) << "Command besides Option refuses";
    EXPECT_FALSE(panels->panelsActive());

    // Shift changes the character but is not recorded as the activating modifier, which is
    // Function alone.
    EXPECT_TRUE(press(Key::A, Flag::Function | LeftShift));
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "A");
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), Flag::Function);
    EXPECT_TRUE(dispatcher->activateSelectedItemOnModifierKeysRelease());
    // Typing on with the modifier held goes into the search text; another modifier does not.
    EXPECT_TRUE(press(Key::B, Flag::Function));
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "Ab");
    // Left Option differs from the Function that opened this search, so its key is not taken.
    EXPECT_FALSE(press(Key::C, LeftOption));
    // The repeat is swallowed but adds no character.
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::B, Flag::Function, EventType::KeyDown, true)));
    EXPECT_EQ(panels->commandString(), "Ab") << "a repeat types nothing";
    // Each search is closed before the next, so its activating modifier is recorded afresh.
    panels->hidePanels();

    EXPECT_TRUE(press(Key::A, LeftOption));
    EXPECT_EQ(panels->commandString(), "a") << "read without the Option that opened search";
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), Flag::Option);
    panels->hidePanels();

    // Escape held down acts as the activating key once Escape search shortcuts are on.
    dispatcher->setEscapeKeyDown(true);
    EXPECT_FALSE(press(Key::S, 0)) << "Escape search is off";
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    EXPECT_TRUE(press(Key::S, LeftShift));
    EXPECT_EQ(panels->commandString(), "S");
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), WFActionDispatcher::kEscapeActivationFlag);
}

// Typing with a modifier held and no panel open: which other modifiers may be
// held besides the one that opens search, and the text they make.
struct HeldSearchCase {
    const char* name;
    EventFlags flags;
    const char* query; // nullptr: the key is not taken
};

class ActionDispatcherHeldSearch : public ActionDispatcher, public ::testing::WithParamInterface<HeldSearchCase> {};

TEST_P(ActionDispatcherHeldSearch, OpensSearchOnlyWithTheModifiersItAllows)
{
    const HeldSearchCase& c = GetParam();
    // Installed so the typed characters follow the US layout, where Option with A gives å.
    FixedKeyboard::install(world.context(), "us");
    dispatcher->setSearchLeftCommandShortcutsEnabled(true);
    dispatcher->setSearchFunctionShortcutsEnabled(true);
    dispatcher->setSearchLeftOptionShortcutsEnabled(true);
    // The key is taken and the panel opened exactly when a query is expected; Control beside
    // either modifier refuses, while Shift and Option only shape the character.
    EXPECT_EQ(press(Key::A, c.flags), c.query != nullptr);
    EXPECT_EQ(panels->panelsActive(), c.query != nullptr);
    if (c.query) {
        EXPECT_EQ(panels->commandString(), c.query);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ActionDispatcherHeldSearch,
    ::testing::Values(HeldSearchCase{"CommandWithOptionTypesOptionsCharacter", LeftCommand | LeftOption, "å"},
                      HeldSearchCase{"CommandWithShift", LeftCommand | LeftShift, "A"},
                      HeldSearchCase{"CommandWithControlIsRefused", LeftCommand | LeftControl, nullptr},
                      HeldSearchCase{"FunctionWithOptionTypesOptionsCharacter", Flag::Function | LeftOption, "å"},
                      HeldSearchCase{"OptionWithShift", LeftOption | LeftShift, "A"},
                      HeldSearchCase{"OptionWithControlIsRefused", LeftOption | LeftControl, nullptr}),
    [](const ::testing::TestParamInfo<HeldSearchCase>& info) { return std::string(info.param.name); });

TEST_F(ActionDispatcher, ThePreferencesKeyInAnOpenPanelIsSwallowedDownRepeatAndUp)
{
    EXPECT_FALSE(press(Key::Comma, LeftCommand)) << "no panel: the key is the active application's";
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    // Once the panel is open, the down, repeat and up of Command-, are all swallowed and
    // definition 0 stays current.
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Comma, LeftCommand)));
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Comma, LeftCommand, EventType::KeyDown, true)));
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Comma, LeftCommand, EventType::KeyUp)));
    EXPECT_EQ(currentSwitcherIndex(), 0);
}

TEST_F(ActionDispatcher, TheGesturePanelStaysOpenWithoutMouse)
{
    dispatcher->setGestureSwitcherSpacesOption(std::string(WFSpacesOptionVisible));
    dispatcher->showGestureSwitcher();
    EXPECT_TRUE(panels->panelsActive());
    EXPECT_EQ(outline()->mode(), WFOutlineModeSpaceGroups);
    EXPECT_EQ(outline()->dataSource()->spacesOption(), WFSpacesOptionVisible);
    // The gesture panel ignores the mouse and does not activate when modifiers are released.
    EXPECT_FALSE(outline()->respondsToMouseEvents());
    EXPECT_FALSE(dispatcher->activateSelectedItemOnModifierKeysRelease());
    EXPECT_EQ(panels->verticalAlignment(), WFWindowVerticalAlignmentCenterPanel);
}

TEST_F(ActionDispatcher, TheCommandTextIsTheSearchQuery)
{
    dispatcher->showSearchWithCharacters("n", Flag::Command);
    // The text reaches the search query through commandStringChanged.
    panels->setCommandString("ne");
    dispatcher->commandStringChanged();
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "ne");

    dispatcher->showNumberSwitcher();
    panels->setCommandString("x");
    dispatcher->commandStringChanged();
    EXPECT_EQ(outline()->mode(), WFOutlineModeSpaceGroups) << "outside search the text is no query";
}

// Keys reaching the open Command-Tab panel as its key window, read in each layout.
struct PanelKeyCase {
    const char* name;
    const char* layout;
    KeyCode key;
    EventFlags flags;
    // Whether performKeyEquivalent took the key.
    bool taken;
    int step;           // +1 the selection moved down, -1 up, 0 it stayed
    WFOutlineMode mode; // the outline mode afterwards, -1: the panel closed
};

class ActionDispatcherPanelKeys : public ActionDispatcher, public ::testing::WithParamInterface<PanelKeyCase> {};

TEST_P(ActionDispatcherPanelKeys, TakeTheKeyInEveryLayout)
{
    const PanelKeyCase& c = GetParam();
    // The layout decides which character each key code stands for.
    FixedKeyboard::install(world.context(), c.layout);
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    auto actions = outline()->actions();
    const WFSItemRef before = actions->selectedItem();
    ASSERT_TRUE(before);

    // The global event is built only for its flags, which include Function for keys that set it;
    // the panel event gets no characters, so the dispatcher has to read the key code through the
    // installed layout.
    const Event event = keyEvent(c.key, c.flags);
    EXPECT_EQ(dispatcher->performKeyEquivalent(plat::ui::Event::keyDown(event.keyCode, "", event.flags)), c.taken);

    EXPECT_EQ(panels->panelsActive(), c.mode >= 0);
    if (c.mode < 0)
        return;
    EXPECT_EQ(outline()->mode(), c.mode);
    if (c.mode != WFOutlineModeRecentItems)
        return;
    if (c.step == 0) {
        EXPECT_EQ(actions->selectedItem(), before);
        return;
    }
    EXPECT_NE(actions->selectedItem(), before);
    // Undoing one step the opposite way must give back the first selection, proving the move was
    // exactly one item.
    if (c.step > 0)
        actions->selectPreviousItem();
    else
        actions->selectNextItem();
    EXPECT_EQ(actions->selectedItem(), before) << "one step";
}

// Generic flags without device bits, as the panel's key-down events carry them here.
constexpr EventFlags Fn = Flag::Function;
constexpr EventFlags Cmd = Flag::Command;
constexpr EventFlags Opt = Flag::Option;
constexpr EventFlags Ctrl = Flag::Control;

// Rows to note: Control-Tab, Control-Down and Command-Shift-Down are not taken; Command-Return
// activates and Escape cancels, both closing the panel; Command-S turns the panel into search; in
// the French layout the M key types a comma, so Command with it is taken without moving the
// selection.
INSTANTIATE_TEST_SUITE_P(
    Keys, ActionDispatcherPanelKeys,
    ::testing::Values(
        PanelKeyCase{"TabNext", "us", Key::Tab, 0, true, 1, Recent},
        PanelKeyCase{"ShiftTabPrevious", "us", Key::Tab, Flag::Shift, true, -1, Recent},
        PanelKeyCase{"ControlTabIsNotTaken", "us", Key::Tab, Ctrl, false, 0, Recent},
        PanelKeyCase{"DownNext", "us", Key::DownArrow, 0, true, 1, Recent},
        PanelKeyCase{"CommandUpPrevious", "us", Key::UpArrow, Cmd, true, -1, Recent},
        PanelKeyCase{"OptionPageDownNext", "us", Key::PageDown, Opt, true, 1, Recent},
        PanelKeyCase{"ControlDownIsNotTaken", "us", Key::DownArrow, Ctrl, false, 0, Recent},
        PanelKeyCase{"MoveOnlyInGroups", "us", Key::DownArrow, Cmd | Flag::Shift, false, 0, Recent},
        PanelKeyCase{"ReturnActivates", "us", Key::Return, Cmd, true, 0, Closed},
        PanelKeyCase{"EscapeCancels", "us", Key::Escape, 0, true, 0, Closed},
        PanelKeyCase{"CommandN", "us", Key::N, Cmd, true, 1, Recent},
        PanelKeyCase{"CommandK", "us", Key::K, Cmd, true, -1, Recent},
        PanelKeyCase{"FunctionJ", "us", Key::J, Fn, true, 1, Recent},
        PanelKeyCase{"OptionNIsLeftToTheTextView", "us", Key::N, Opt, false, 0, Recent},
        PanelKeyCase{"ShiftCommandNIsNotTaken", "us", Key::N, Cmd | Flag::Shift, false, 0, Recent},
        PanelKeyCase{"ControlP", "us", Key::P, Ctrl, true, -1, Recent},
        PanelKeyCase{"ControlOptionN", "us", Key::N, Ctrl | Opt, true, 1, Recent},
        PanelKeyCase{"ControlCommandJ", "us", Key::J, Ctrl | Cmd, true, 1, Recent},
        PanelKeyCase{"ControlShiftNIsNotTaken", "us", Key::N, Ctrl | Flag::Shift, false, 0, Recent},
        PanelKeyCase{"CommandSOpensSearch", "us", Key::S, Cmd, true, 0, WFOutlineModeSearch},
        PanelKeyCase{"CommandAIsNotTaken", "us", Key::A, Cmd, false, 0, Recent},
        // German: Y and Z change places; the keys in question stay where they are.
        PanelKeyCase{"GermanCommandN", "de", Key::N, Cmd, true, 1, Recent},
        PanelKeyCase{"GermanControlK", "de", Key::K, Ctrl, true, -1, Recent},
        PanelKeyCase{"GermanCommandS", "de", Key::S, Cmd, true, 0, WFOutlineModeSearch},
        // French: the key of an English M types a comma, that of an English semicolon
        // an m, and the English Q key an a.
        PanelKeyCase{"FrenchCommaKeyIsNotN", "fr", Key::N, Cmd, true, 1, Recent},
        PanelKeyCase{"FrenchCommandQKeyIsA", "fr", Key::Q, Cmd, false, 0, Recent},
        PanelKeyCase{"FrenchCommandMKeyIsComma", "fr", Key::M, Cmd, true, 0, Recent},
        PanelKeyCase{"FrenchDeadCircumflexIsNotTaken", "fr", Key::LeftBracket, Cmd, false, 0, Recent}),
    [](const ::testing::TestParamInfo<PanelKeyCase>& info) { return std::string(info.param.name); });

TEST_F(ActionDispatcher, DeleteKeysDeleteBackwardInTheCommandText)
{
    // Delete takes the last character: sa gives s.
    dispatcher->showSearchWithCharacters("sa", Flag::Command);
    EXPECT_TRUE(dispatcher->performKeyEquivalent(plat::ui::Event::keyDown(Key::Delete, "", 0)));
    EXPECT_EQ(panels->commandString(), "s");
    EXPECT_FALSE(dispatcher->performKeyEquivalent(plat::ui::Event::keyDown(Key::ForwardDelete, "", 0)))
        << "Forward Delete counts only with Function";
    // With Function, Forward Delete takes the last character too, leaving an empty text.
    EXPECT_TRUE(dispatcher->performKeyEquivalent(plat::ui::Event::keyDown(Key::ForwardDelete, "", Flag::Function)));
    EXPECT_EQ(panels->commandString(), "");
}

TEST_F(ActionDispatcher, CommandKeysHeldInTheRecentItemsPanelActOnTheSelection)
{
    FixedKeyboard::install(world.context(), "us");
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    const WFSItemRef first = outline()->actions()->selectedItem();
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::J, LeftCommand)));
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::J, LeftCommand, EventType::KeyDown, true)));
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::J, LeftCommand, EventType::KeyUp)));
    // Two steps back return to the first item: the key-down and its repeat moved the selection,
    // the key-up did not.
    outline()->actions()->selectPreviousItem();
    outline()->actions()->selectPreviousItem();
    EXPECT_EQ(outline()->actions()->selectedItem(), first) << "the down and its repeat, not the up";
    // Command-A is no command of the panel, so it passes.
    EXPECT_FALSE(dispatcher->processGlobalKeyEvent(keyEvent(Key::A, LeftCommand)));
}

// Keys that reach the panel while it is the key window, held down: the repeats
// move the selection on, but a command acts once a press.
TEST_F(ActionDispatcher, AKeyHeldInTheKeyPanelCommandsOnceAndMovesOnEachRepeat)
{
    FixedKeyboard::install(world.context(), "us");
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    ASSERT_EQ(selectedTitle(), "News");
    // Sends a Command key-down to the panel as its key window, marked as a repeat or not.
    auto keyDown = [&](KeyCode key, bool repeat) {
        plat::ui::Event event = plat::ui::Event::keyDown(key, "", Flag::Command);
        event.isRepeat = repeat;
        return dispatcher->performKeyEquivalent(event);
    };
    // Counts the windows of the three applications, so any close shows in the total.
    auto windowCount = [&] {
        std::size_t count = 0;
        for (plat::ax::Pid pid : {safari, mail, notes})
            count += desktop().windows(pid).size();
        return count;
    };
    const std::size_t before = windowCount();

    // Closing in the recent items moves the selection on first: every repeat
    // that acted would close the next window too.
    EXPECT_TRUE(keyDown(Key::W, false));
    // Three repeats follow the press, and only the press may close a window.
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_TRUE(keyDown(Key::W, true));
    world.runUntilIdle();
    EXPECT_EQ(windowCount(), before - 1);
    EXPECT_EQ(desktop().windows(safari).size(), 1u) << "News closed, Start left";

    outline()->actions()->selectFirstItem();
    // From the first item, Command-N and its repeat each move one step, ending on the third item.
    EXPECT_TRUE(keyDown(Key::N, false));
    EXPECT_TRUE(keyDown(Key::N, true));
    auto actions = outline()->actions();
    const WFSItemRef third = actions->selectedItem();
    actions->selectFirstItem();
    actions->selectNextItem();
    actions->selectNextItem();
    EXPECT_EQ(actions->selectedItem(), third) << "Command-N and its repeat: two steps";
}

// Typing in the recent-items panel with search typing on: a short press types
// into a new search, a long one is the key's command. With a 0.5 s key-repeat
// delay the threshold is 0.416 s and the check runs at 0.4576 s.
struct LongPressCase {
    const char* name;
    KeyCode key;
    // Seconds between key-down and key-up.
    double held;
    const char* search; // the search text afterwards, nullptr: no search
    // 1 when the long press moved the selection down, 0 when it stayed.
    int step;
};

class ActionDispatcherLongPress : public ActionDispatcher, public ::testing::WithParamInterface<LongPressCase> {};

TEST_P(ActionDispatcherLongPress, ShortPressTypesLongPressCommands)
{
    const LongPressCase& c = GetParam();
    FixedKeyboard::install(world.context(), "us");
    // Search typing in the recent-items panel is what lets a short press type.
    dispatcher->setRecentItemsSwitcherSearchEnabled(true);
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    const WFSItemRef before = outline()->actions()->selectedItem();

    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(c.key, LeftCommand)));
    world.advance(c.held);
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(c.key, LeftCommand, EventType::KeyUp)));
    // A further second lets any pending long-press check run before the results are read.
    world.advance(1);

    if (c.search) {
        EXPECT_EQ(outline()->mode(), WFOutlineModeSearch);
        EXPECT_EQ(panels->commandString(), c.search);
        return;
    }
    EXPECT_EQ(outline()->mode(), WFOutlineModeRecentItems);
    // A moved selection is stepped back, so the final check proves exactly one step.
    if (c.step > 0) {
        EXPECT_NE(outline()->actions()->selectedItem(), before);
        outline()->actions()->selectPreviousItem();
    }
    EXPECT_EQ(outline()->actions()->selectedItem(), before);
}

// The hold times place each row: 0.2 and 0.41 s end before the 0.416 s threshold, 0.44 s falls
// between the threshold and the 0.4576 s check, and 0.46 s lasts past the check. Only then does
// Command-N act as a command, while A has no command and does nothing.
INSTANTIATE_TEST_SUITE_P(
    Presses, ActionDispatcherLongPress,
    ::testing::Values(LongPressCase{"ShortTypes", Key::N, 0.2, "n", 0},
                      LongPressCase{"JustUnderTheThresholdTypes", Key::N, 0.41, "n", 0},
                      // Released after the threshold but before the check: typed, not lost.
                      LongPressCase{"BeforeTheCheckTypes", Key::N, 0.44, "n", 0},
                      LongPressCase{"LongSelectsNext", Key::N, 0.46, nullptr, 1},
                      LongPressCase{"LongOnAPlainLetterDoesNothing", Key::A, 0.6, nullptr, 0}),
    [](const ::testing::TestParamInfo<LongPressCase>& info) { return std::string(info.param.name); });

TEST_F(ActionDispatcher, KeysTypedWhileOneIsHeldAreAllTyped)
{
    FixedKeyboard::install(world.context(), "us");
    dispatcher->setRecentItemsSwitcherSearchEnabled(true);
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_TRUE(down(Key::M, LeftCommand));
    world.advance(0.2);
    // A second key-down while M is held cancels M's long press, and the shifted A is typed after
    // the m.
    EXPECT_TRUE(down(Key::A, LeftCommand | LeftShift));
    world.advance(0.6); // no long press: the second key cancelled it
    EXPECT_EQ(outline()->mode(), WFOutlineModeRecentItems);
    // M's key-up leaves both characters typed in order, with the search recorded as opened by
    // Command.
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::M, LeftCommand, EventType::KeyUp)));
    EXPECT_EQ(panels->commandString(), "mA");
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), Flag::Command);
    // A's key-up adds nothing more.
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::A, LeftCommand | LeftShift, EventType::KeyUp)));
    EXPECT_EQ(panels->commandString(), "mA");
}

// Scroll sequences over the open Command-Tab panel, turned into selection steps.
struct ScrollEvent {
    double deltaY; // as the device reports it: negative when the fingers move up
    plat::ev::ScrollPhase phase = plat::ev::ScrollPhase::None;
    plat::ev::ScrollPhase momentum = plat::ev::ScrollPhase::None;
    double after = 0.05; // seconds since the previous event
    // Set on the event as the device's direction inversion flag.
    bool inverted = false;
};

struct ScrollCase {
    const char* name;
    // true for trackpad-style precise deltas, false for a wheel.
    bool precise;
    // Points per line of wheel scrolling, set on each event.
    double pixelsPerLine;
    std::vector<ScrollEvent> events;
    int start; // the selected item's position before and after
    int end;
};

class ActionDispatcherScrolling : public ActionDispatcher, public ::testing::WithParamInterface<ScrollCase> {
protected:
    // The panel's items from top to bottom.
    std::vector<WFSItemRef> items()
    {
        // selectNextItemUntilLastItem stops at the last item rather than wrapping, so the loop
        // ends once the selection no longer changes.
        auto actions = outline()->actions();
        actions->selectFirstItem();
        std::vector<WFSItemRef> list{actions->selectedItem()};
        for (actions->selectNextItemUntilLastItem(); actions->selectedItem() != list.back();
             actions->selectNextItemUntilLastItem())
            list.push_back(actions->selectedItem());
        return list;
    }
};

TEST_P(ActionDispatcherScrolling, StepsTheSelection)
{
    const ScrollCase& c = GetParam();
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    const auto list = items();
    ASSERT_GE(list.size(), 4u);
    // Reading the list moves the selection, so the starting item is set afterwards.
    outline()->actions()->setSelectedItem(list.at(static_cast<std::size_t>(c.start)));

    for (const ScrollEvent& scroll : c.events) {
        // Each event is stamped with the virtual clock after its gap, so the pauses between events
        // count.
        world.advance(scroll.after);
        plat::ui::Event event = plat::ui::Event::scroll(0, scroll.deltaY, scroll.phase, scroll.inverted);
        event.momentumPhase = scroll.momentum;
        event.hasPreciseScrollingDeltas = c.precise;
        event.pixelsPerLine = c.pixelsPerLine;
        event.timestamp = world.context().clock().now();
        dispatcher->scrollThroughItems(event);
    }
    EXPECT_EQ(outline()->actions()->selectedItem(), list.at(static_cast<std::size_t>(c.end)));
    EXPECT_DOUBLE_EQ(outline()->ignoreMouseMoveEventsTillTime(), world.context().clock().absoluteTime() + 1)
        << "the pointer under the moving list chooses nothing for a second";
}

using Phase = plat::ev::ScrollPhase;

// With 10 points a line, four trackpad deltas of -10 (40 in all) give two steps and two of -15
// give one. Momentum events add nothing. A change of direction or a new Began phase drops what had
// built up; without phases, a gap over a second does the same. A wheel notch is one step, a fast
// turn three at most and a tiny one none.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ActionDispatcherScrolling,
    ::testing::Values(
        ScrollCase{"TrackpadAccumulates", true, 10,
                   {{-10, Phase::Began}, {-10, Phase::Changed}, {-10, Phase::Changed}, {-10, Phase::Changed}}, 0, 2},
        ScrollCase{"TrackpadClampsLargeDeltas", true, 10, {{-100, Phase::Began}, {-100, Phase::Changed}}, 0, 3},
        ScrollCase{"TrackpadMomentumGivesNothing", true, 10,
                   {{-15, Phase::Began},
                    {-15, Phase::Changed},
                    {0, Phase::Ended},
                    {-50, Phase::None, Phase::Began},
                    {-50, Phase::None, Phase::Changed}},
                   0, 1},
        ScrollCase{"TrackpadTurnStartsAfresh", true, 10,
                   {{-15, Phase::Began}, {5, Phase::Changed}, {-15, Phase::Changed}}, 1, 1},
        ScrollCase{"TrackpadNewGestureStartsAfresh", true, 10, {{-15, Phase::Began}, {-15, Phase::Began}}, 1, 1},
        // A still event counts as upwards: it keeps an upward count and turns a downward one.
        ScrollCase{"TrackpadStillKeepsCountingUpwards", true, 10,
                   {{15, Phase::Began}, {0, Phase::Changed}, {15, Phase::Changed}}, 2, 1},
        ScrollCase{"TrackpadStillTurnsADownwardCount", true, 10,
                   {{-15, Phase::Began}, {0, Phase::Changed}, {-15, Phase::Changed}}, 1, 1},
        ScrollCase{"TrackpadInvertedScrollsTheOtherWay", true, 10, {{25, Phase::Began, Phase::None, 0.05, true}}, 0, 1},
        ScrollCase{"TrackpadUpwardsStopsAtTheTop", true, 10, {{60, Phase::Began}, {60, Phase::Changed}}, 1, 0},
        ScrollCase{"PhaselessKeepsWithinASecond", true, 10, {{-15}, {-15, Phase::None, Phase::None, 0.9}}, 0, 1},
        ScrollCase{"PhaselessPauseStartsAfresh", true, 10, {{-15}, {-15, Phase::None, Phase::None, 1.5}}, 0, 0},
        ScrollCase{"WheelNotchIsOneStep", false, 10, {{-1}}, 0, 1},
        ScrollCase{"WheelNotchUp", false, 10, {{1}}, 2, 1},
        ScrollCase{"WheelFastTurnIsThreeAtMost", false, 10, {{-50}}, 0, 3},
        ScrollCase{"WheelTinyTurnIsNothing", false, 10, {{-0.05}}, 0, 0},
        ScrollCase{"WheelLinesOfOnePoint", false, 1, {{-50}}, 0, 1}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST_F(ActionDispatcher, TheSlideGestureDrivesTheGesturePanel)
{
    auto recognizer = WFSlideGestureRecognizer::create();
    // With no selection mode set, a gesture at any position shows nothing.
    dispatcher->gestureRecognizer(*recognizer, 0.5);
    EXPECT_FALSE(panels->panelsActive()) << "no selection mode: the gesture shows nothing";

    dispatcher->setSlideGestureSelectionMode(std::string(WFSlideGestureSelectionModePanel));
    // In panel mode, position 0 opens the panel with the top item selected.
    dispatcher->gestureRecognizer(*recognizer, 0);
    ASSERT_TRUE(panels->panelsActive());
    EXPECT_EQ(outline()->actions()->switchMode(), std::optional<std::string>(WFSwitchModeGesture));
    const WFSItemRef top = outline()->actions()->selectedItem();
    ASSERT_TRUE(top);
    dispatcher->gestureRecognizer(*recognizer, 1);
    EXPECT_NE(outline()->actions()->selectedItem(), top);
    ASSERT_TRUE(outline()->actions()->selectedItem());
    // Positions above 1 or below 0 lie off the pad and clear the selection.
    dispatcher->gestureRecognizer(*recognizer, 1.2);
    EXPECT_FALSE(outline()->actions()->selectedItem()) << "off the pad nothing is chosen";
    dispatcher->gestureRecognizer(*recognizer, -0.1);
    EXPECT_FALSE(outline()->actions()->selectedItem());

    // Cancelling closes the panel without activating.
    dispatcher->cancelSelectionForGestureRecognizer(*recognizer);
    EXPECT_FALSE(panels->panelsActive());

    // Reopened at 0 and activated; the panel closes once the queued work has run.
    dispatcher->gestureRecognizer(*recognizer, 0);
    dispatcher->activateSelectedItemForGestureRecognizer(*recognizer);
    world.runUntilIdle();
    EXPECT_FALSE(panels->panelsActive()) << "the activation closes the panel";
}

TEST_F(ActionDispatcher, TheSlideGestureInSidebarModeSelectsInEverySidebar)
{
    auto sidebars = WFSidebarsController::create();
    dispatcher->setSidebarsController(sidebars);
    dispatcher->setSlideGestureSelectionMode(std::string(WFSlideGestureSelectionModeSidebar));
    auto recognizer = WFSlideGestureRecognizer::create();
    dispatcher->gestureRecognizer(*recognizer, 0.5); // no sidebars yet: nothing to do
    dispatcher->activateSelectedItemForGestureRecognizer(*recognizer);

    // Sidebars on every screen, built after didInitPreferences and 1.2 s of virtual time.
    sidebars->setDisplayMode(WFDisplayModeAllScreens);
    sidebars->setSpacesOption(WFSpacesOptionAllOnScreen);
    sidebars->didInitPreferences();
    world.advance(1.2);
    // One sidebar a screen; the one of the screen under the pointer matches.
    ASSERT_EQ(sidebars->windowControllers().size(), 2u);
    const auto matching = sidebars->windowControllersMatchingSpacesOption();
    ASSERT_EQ(matching.size(), 1u);
    // Whichever of the two sidebars is not the matching one.
    auto other = sidebars->windowControllers()[0] == matching.front() ? sidebars->windowControllers()[1]
                                                                       : sidebars->windowControllers()[0];

    // Position 0 keeps each matching sidebar active with an item selected, leaves the other
    // sidebar alone and opens no panel.
    dispatcher->gestureRecognizer(*recognizer, 0);
    for (const auto& sidebar : matching) {
        EXPECT_TRUE(sidebar->keepActive());
        EXPECT_TRUE(sidebar->outlineController()->actions()->selectedItem());
    }
    EXPECT_FALSE(other->keepActive());
    EXPECT_FALSE(panels->panelsActive());
    // Position 2 lies off the pad and clears the selection.
    dispatcher->gestureRecognizer(*recognizer, 2);
    for (const auto& sidebar : matching)
        EXPECT_FALSE(sidebar->outlineController()->actions()->selectedItem());

    dispatcher->cancelSelectionForGestureRecognizer(*recognizer);
    for (const auto& sidebar : matching)
        EXPECT_FALSE(sidebar->keepActive());

    dispatcher->gestureRecognizer(*recognizer, 0);
    dispatcher->activateSelectedItemForGestureRecognizer(*recognizer);
    // Activation marks only the matching sidebar's switch as a gesture one.
    EXPECT_EQ(matching.front()->outlineController()->actions()->switchMode(),
              std::optional<std::string>(WFSwitchModeGesture));
    EXPECT_NE(other->outlineController()->actions()->switchMode(), std::optional<std::string>(WFSwitchModeGesture));
}

TEST_F(ActionDispatcher, TypedSearchReadsEachKeyAloneInTheLayoutDeadKeysIncluded)
{
    FixedKeyboard::install(world.context(), "fr");
    dispatcher->setSearchFunctionShortcutsEnabled(true);
    // The French circumflex key waits for a vowel when typing; held with Function
    // it is read alone, so that the search has the character the key shows.
    EXPECT_TRUE(press(Key::LeftBracket, Flag::Function));
    EXPECT_TRUE(press(Key::Q, Flag::Function));
    EXPECT_TRUE(press(Key::Semicolon, Flag::Function | LeftShift));
    // The circumflex key alone gives ^, the Q key a, and the semicolon key with Shift M.
    EXPECT_EQ(panels->commandString(), "^aM");
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "^aM");
}

} // namespace

#include "Input/WFActionDispatcher.h"

#include "Platform/Sim/Keyboard.h"
#include "Switching/OutlineWorld.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFPanelsController.h"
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
constexpr EventFlags RightCommand = Flag::Command | Flag::RightCommandDevice;
constexpr EventFlags LeftOption = Flag::Option | Flag::LeftOptionDevice;
constexpr EventFlags RightOption = Flag::Option | Flag::RightOptionDevice;
constexpr EventFlags LeftShift = Flag::Shift | Flag::LeftShiftDevice;
constexpr EventFlags LeftControl = Flag::Control | Flag::LeftControlDevice;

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
        OutlineTest::SetUp();
        dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
        dispatcher->setPanelsController(panels);
        auto configuration = WFSearch::defaultRealmConfiguration();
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
    bool down(KeyCode key, EventFlags flags) { return dispatcher->processGlobalKeyEvent(keyEvent(key, flags)); }

    WFOutlineControllerRef outline() { return panels->outlineController(); }
    int currentSwitcherIndex()
    {
        const auto& list = dispatcher->switchers();
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (list[index] == dispatcher->currentSwitcher())
                return static_cast<int>(index);
        }
        return -1;
    }
    void excludeActiveApplication()
    {
        for (const auto& process : workspace->processes()) {
            if (process->title() == "Safari")
                workspace->rulesManager()->addExcludeRuleForApplicationOfProcess(*process);
        }
        world.runUntilIdle();
        ASSERT_FALSE(workspace->activeProcessIsBeingTracked());
    }

    WFActionDispatcherRef dispatcher = WFActionDispatcher::create();
    WFPanelsControllerRef panels = WFPanelsController::create(dispatcher);
};

struct KeyCase {
    const char* name;
    KeyCode key;
    EventFlags flags;
    bool panelOpen;         // the panel of definition 0 is open, its modifier held
    bool activeExcluded;    // the rules exclude the active application
    bool swallowed;
    int switcher;           // the current definition afterwards (-1: none)
    WFOutlineMode mode;     // the outline mode afterwards (-1: the panels stay closed)
    const char* nonactive;  // the definition's filter in the outline
};

class ActionDispatcherKeys : public ActionDispatcher, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ActionDispatcherKeys, SwallowOrPassAndOpenTheRightPanel)
{
    const KeyCase& c = GetParam();
    if (c.activeExcluded)
        excludeActiveApplication();
    if (c.panelOpen) {
        ASSERT_TRUE(down(Key::Tab, LeftCommand));
        ASSERT_EQ(currentSwitcherIndex(), 0);
    }
    EXPECT_EQ(press(c.key, c.flags), c.swallowed);
    EXPECT_EQ(currentSwitcherIndex(), c.switcher);
    EXPECT_EQ(panels->panelsActive(), c.mode >= 0);
    if (c.mode >= 0) {
        EXPECT_EQ(outline()->mode(), c.mode);
        EXPECT_EQ(outline()->dataSource()->nonactiveProcessesDisplay(), std::optional<std::string>(c.nonactive));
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
constexpr WFOutlineMode Closed = -1;
constexpr WFOutlineMode Recent = WFOutlineModeRecentItems;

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
    EXPECT_TRUE(down(Key::Escape, LeftCommand));
    EXPECT_FALSE(panels->panelsActive());
}

// The recent items are Start (Safari, active), Finder, News, Inbox, Groceries.
TEST_F(ActionDispatcher, TheHeldSwitcherWalksTheSelection)
{
    auto selected = [this] {
        const auto& item = outline()->actions()->selectedItem();
        return item ? item->title() : std::string("(none)");
    };
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_EQ(selected(), "Finder") << "the active application's window is skipped";
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    EXPECT_EQ(selected(), "News");
    ASSERT_TRUE(down(Key::Tab, LeftControl));
    EXPECT_EQ(selected(), "Inbox") << "Tab with Control held moves on too";
    ASSERT_TRUE(down(Key::Tab, LeftControl | LeftShift));
    EXPECT_EQ(selected(), "News");
    ASSERT_TRUE(down(Key::Grave, LeftCommand));
    EXPECT_EQ(selected(), "Finder") << "the definition's backward shortcut";
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Tab, LeftCommand, EventType::KeyUp)));
    EXPECT_EQ(selected(), "Finder") << "key-ups move nothing";
}

TEST_F(ActionDispatcher, KeyUpsAreSwallowedWithoutActing)
{
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Tab, LeftCommand, EventType::KeyUp)));
    EXPECT_FALSE(panels->panelsActive());
    EXPECT_EQ(dispatcher->currentSwitcher(), nullptr);
}

TEST_F(ActionDispatcher, ADefinitionWithoutAnEnabledValueMatches)
{
    dispatcher->switchers()[2]->setEnabled(std::nullopt);
    EXPECT_TRUE(press(Key::Tab, LeftOption));
    EXPECT_EQ(currentSwitcherIndex(), 2);
}

TEST_F(ActionDispatcher, WithoutThePanelsControllerEveryKeyIsPassedOn)
{
    dispatcher->setPanelsController({});
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    dispatcher->setSearchModalShortcutEnabled(true);
    dispatcher->setSearchModalShortcut(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Option));
    EXPECT_FALSE(press(Key::Tab, LeftCommand));
    EXPECT_FALSE(press(Key::Digit1, LeftCommand));
    EXPECT_FALSE(press(Key::Space, LeftOption));
    EXPECT_EQ(dispatcher->currentSwitcher(), nullptr);
}

TEST_F(ActionDispatcher, AnotherDefinitionResetsTheOutlineTheSameOneDoesNot)
{
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
    const auto first = outline()->dataSource()->groups();
    dispatcher->showSwitcher(dispatcher->switchers()[0]);
    EXPECT_EQ(outline()->dataSource()->groups(), first) << "the same definition while open: no reload";

    ASSERT_TRUE(down(Key::Grave, LeftCommand | LeftShift));
    EXPECT_EQ(currentSwitcherIndex(), 1);
    EXPECT_NE(outline()->dataSource()->groups(), first);
    EXPECT_THAT(describeGroups(outline()->dataSource()->groups()), ::testing::ElementsAre("Visible: Start, News"));

    // Closed and opened again: the same definition reloads.
    panels->hidePanels();
    const auto second = outline()->dataSource()->groups();
    dispatcher->showSwitcher(dispatcher->switchers()[1]);
    EXPECT_NE(outline()->dataSource()->groups(), second);
}

TEST_F(ActionDispatcher, ShowAfterDelayWaitsForThePanelsDelay)
{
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
    auto selects = [&](std::size_t item, std::size_t group) {
        return outline()->actions()->selectedItem() &&
               outline()->actions()->selectedItem() == dataSource->itemAtIndex(item, group);
    };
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
    EXPECT_EQ(panels->commandString(), "32");
    EXPECT_TRUE(selects(1, 2));
    EXPECT_EQ(outline()->actions()->selectedItem()->title(), "Start");
    // With the number panel open any Command key's digits count.
    EXPECT_TRUE(press(Key::Digit1, RightCommand));
    EXPECT_EQ(panels->commandString(), "21");
    EXPECT_FALSE(press(Key::Digit5, LeftCommand | LeftOption)) << "Command and Option together";
}

TEST_F(ActionDispatcher, NumberKeysUnderCustomGroupingShowTheCustomGroups)
{
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    dispatcher->setRightOptionNumberShortcutsEnabled(true);
    EXPECT_TRUE(press(Key::Digit2, RightOption));
    EXPECT_EQ(outline()->mode(), WFOutlineModeCustomGroups);
    EXPECT_EQ(panels->commandString(), "2");
}

TEST_F(ActionDispatcher, ANumberKeyAfterSearchTextSelectsNothing)
{
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    dispatcher->showSearchWithCharacters("mail", Flag::Command);
    EXPECT_FALSE(dispatcher->performNumberKeyEquivalent(1));
    EXPECT_EQ(panels->commandString(), "mail");
}

TEST_F(ActionDispatcher, RecentItemsWithNumberHintsTakeDigits)
{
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

    ASSERT_TRUE(desktop().keyboard()->setEnabledLayouts({"French"}));
    EXPECT_TRUE(press(Key::Digit1, LeftCommand | LeftShift));
    EXPECT_EQ(panels->commandString(), "1");
    EXPECT_FALSE(press(Key::Digit2, LeftCommand)) << "French: the key without Shift is é";
}

TEST_F(ActionDispatcher, TheSearchShortcutOpensAStayingSearchAndClosesIt)
{
    dispatcher->setSearchModalShortcut(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Option));
    EXPECT_FALSE(press(Key::Space, LeftOption)) << "off";
    dispatcher->setSearchModalShortcutEnabled(true);
    EXPECT_TRUE(press(Key::Space, LeftOption));
    EXPECT_EQ(outline()->mode(), WFOutlineModeSearch);
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "");
    EXPECT_EQ(outline()->itemKeyType(), WFItemKeyTypeSearch);
    EXPECT_EQ(panels->verticalAlignment(), WFWindowVerticalAlignmentSpotlight);
    EXPECT_FALSE(dispatcher->activateSelectedItemOnModifierKeysRelease());
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), 0u);
    EXPECT_FALSE(panels->switchInputSourceOnWindowDidBecomeKey()) << "used up as the panel became key";
    EXPECT_EQ(outline()->actions()->switchMode(), std::optional<std::string>(WFSwitchModeSearch));
    const auto& groups = outline()->dataSource()->groups();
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

    EXPECT_TRUE(press(Key::A, Flag::Function | LeftShift));
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "A");
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), Flag::Function);
    EXPECT_TRUE(dispatcher->activateSelectedItemOnModifierKeysRelease());
    // Typing on with the modifier held goes into the search text; another modifier does not.
    EXPECT_TRUE(press(Key::B, Flag::Function));
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "Ab");
    EXPECT_FALSE(press(Key::C, LeftOption));
    EXPECT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::B, Flag::Function, EventType::KeyDown, true)));
    EXPECT_EQ(panels->commandString(), "Ab") << "a repeat types nothing";
    panels->hidePanels();

    EXPECT_TRUE(press(Key::A, LeftOption));
    EXPECT_EQ(panels->commandString(), "a") << "read without the Option that opened search";
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), Flag::Option);
    panels->hidePanels();

    dispatcher->setEscapeKeyDown(true);
    EXPECT_FALSE(press(Key::S, 0)) << "Escape search is off";
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    EXPECT_TRUE(press(Key::S, LeftShift));
    EXPECT_EQ(panels->commandString(), "S");
    EXPECT_EQ(dispatcher->searchActivationModifierFlags(), WFActionDispatcher::kEscapeActivationFlag);
}

TEST_F(ActionDispatcher, ThePreferencesKeyInAnOpenPanelIsSwallowedDownRepeatAndUp)
{
    EXPECT_FALSE(press(Key::Comma, LeftCommand)) << "no panel: the key is the active application's";
    ASSERT_TRUE(down(Key::Tab, LeftCommand));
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
    EXPECT_FALSE(outline()->respondsToMouseEvents());
    EXPECT_FALSE(dispatcher->activateSelectedItemOnModifierKeysRelease());
    EXPECT_EQ(panels->verticalAlignment(), WFWindowVerticalAlignmentCenterPanel);
}

TEST_F(ActionDispatcher, TheCommandTextIsTheSearchQuery)
{
    dispatcher->showSearchWithCharacters("n", Flag::Command);
    panels->setCommandString("ne");
    dispatcher->commandStringChanged();
    EXPECT_EQ(outline()->dataSource()->searchQuery(), "ne");

    dispatcher->showNumberSwitcher();
    panels->setCommandString("x");
    dispatcher->commandStringChanged();
    EXPECT_EQ(outline()->mode(), WFOutlineModeSpaceGroups) << "outside search the text is no query";
}

} // namespace

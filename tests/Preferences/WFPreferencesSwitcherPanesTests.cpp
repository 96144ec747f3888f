/*
 * Tests the Command-Tab (recent switcher) and number switcher panes end to end over the program's
 * keyboard path. SetUp registers simulated events, takes the shared listener and its dispatcher,
 * and links them to a panels controller. start() then builds a store over a defaults file owned by
 * the test and hands it both components, as a launch does. shownPane puts the pane in a window so
 * click() can send real mouse events, and chord() drives the simulated keyboard. After each user
 * action the tests check three places: the pane's controls, the store and dispatcher, and the
 * definitions saved() reads back from the defaults.
 */
#include "Input/WFActionDispatcher.h"
#include "Input/WFInputEventListener.h"
#include "Input/WFShortcutView.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFTableView.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/UI/Box.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFFullWidthStackView.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesNumberSwitcherViewController.h"
#include "Preferences/WFPreferencesRecentSwitcherViewController.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesSwitcherView.h"
#include "Switching/OutlineWorld.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFPanelsController.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using plat::Value;
using Pane = WFPreferencesRecentSwitcherViewController;
namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// Prints a shortcut's description, or "none" when the ref is empty, so a missing shortcut can be
// compared as text.
std::string describe(const WFShortcutRef& shortcut) { return shortcut ? shortcut->description() : "none"; }

// The outline desktop (Safari active) with the program's keyboard path: the
// event listener and its dispatcher with the panels attached, and a settings
// store over a defaults file of the test's own, handed the listener and the
// panels as at start-up. The Command-Tab pane is shown in a window of the
// preferences' pane size, so the user can click its controls.
class SwitcherPanes : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        // The simulated event service is registered before the listener is fetched, so keys come
        // from the simulated desktop.
        world.context().setService<plat::ev::Interface>(
            std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop()));
        listener = WFInputEventListener::sharedListener();
        // The panels are created with the listener's dispatcher and then set back into it, so each
        // holds the other.
        panels = WFPanelsController::create(listener->actionDispatcher());
        listener->actionDispatcher()->setPanelsController(panels);
        // The file sits under the test's home directory, so a second start() can read back what
        // the first run wrote.
        file = world.home().path() / "settings" / "defaults.json";
        start();
        // The 0.2 second advance lets start-up settle. Clearing afterwards means stream() reports
        // only what the test itself causes.
        world.advance(0.2);
        desktop().eventSystem()->clearDeliveries();
    }

    // A store over the file, as at a launch, given the components.
    void start()
    {
        // Each call makes a new defaults object and a new store over the same file. The restart
        // test depends on this after dropping the old ones.
        defaults = plat::UserDefaults::create(file);
        store = std::make_shared<WFPreferencesManager>(defaults);
        // The store is given the listener and the panels, so changed settings reach them at once.
        // The dispatcher checks after each click rely on this.
        store->setInputEventListener(listener);
        store->setPanelsController(panels);
    }

    std::shared_ptr<Pane> shownPane()
    {
        auto pane = WFPreferencesViewController::make<Pane>(store);
        // Each call replaces the window. The pane's view is placed first, then the pane appears,
        // and then layout sets the frames that click() converts.
        window = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 670, 620), plat::ui::WindowStyleBorderless);
        window->setContentView(pane->view());
        pane->viewWillAppear();
        window->contentView()->layoutSubtreeIfNeeded();
        return pane;
    }
    void layOut() { window->contentView()->layoutSubtreeIfNeeded(); }

    // A click in the middle of `view` (or at `point` in it), through the window.
    void click(plat::ui::View& view, std::optional<plat::Point> point = std::nullopt)
    {
        const plat::Rect bounds = view.bounds();
        // The default point is the middle of the view's bounds. Converting to nullptr gives window
        // coordinates.
        const plat::Point inWindow =
            view.convertPointToView(point.value_or(plat::Point{bounds.midX(), bounds.midY()}), nullptr);
        window->sendEvent(plat::ui::Event::mouseDown(inWindow));
        window->sendEvent(plat::ui::Event{plat::ui::Event::Type::MouseUp, inWindow, {}, 0, 0, 1});
        // Clicks can add or remove rows or swap the editor, so layout runs again before any frame
        // is read.
        layOut();
    }
    void clickSegment(Pane& pane, int segment)
    {
        auto& control = *pane.segmentedControl();
        // The segment's rect is in the control's own coordinates, as click() expects.
        const plat::Rect rect = control.rectForSegment(segment);
        click(control, plat::Point{rect.midX(), rect.midY()});
    }
    void clickEnabledBox(Pane& pane, int row)
    {
        // Column 0 holds the On checkbox cell. If the row has no cell, the ASSERT returns from
        // this helper only, not from the test.
        auto cell = pane.switchersListTableView()->viewAtColumn(0, row);
        ASSERT_TRUE(cell);
        click(*cell);
    }

    // The list as the table shows it: "on Command-Tab" per row.
    std::vector<std::string> rows(Pane& pane)
    {
        // Layout runs first so the table has cells for its current rows.
        layOut();
        std::vector<std::string> shown;
        auto& table = *pane.switchersListTableView();
        for (int row = 0; row < table.numberOfRows(); ++row) {
            auto box = std::dynamic_pointer_cast<WFCheckbox>(table.viewAtColumn(0, row));
            auto label = std::dynamic_pointer_cast<WFLabel>(table.viewAtColumn(1, row));
            // A row without the expected cell types is shown as "(no cells)", so the list
            // comparison fails readably instead of dereferencing null.
            if (!box || !label) {
                shown.push_back("(no cells)");
                continue;
            }
            // For example, a ticked box next to "Command-Tab" gives "on Command-Tab".
            shown.push_back(std::string(box->state() == plat::ui::ControlState::On ? "on " : "off ") +
                            label->stringValue());
        }
        return shown;
    }

    // The definitions as the defaults hold them now.
    std::vector<std::shared_ptr<WFSwitcher>> saved()
    {
        // A missing key and data that fails to decode both give an empty list.
        auto data = defaults->dataForKey("WFPreferenceSwitchers");
        if (!data)
            return {};
        return WFSwitcher::switchersFromData(*data).value_or(std::vector<std::shared_ptr<WFSwitcher>>{});
    }

    plat::sim::Keyboard& keyboard() { return *desktop().keyboard(); }
    // Holds `modifier`, taps `key`, lets go.
    void chord(plat::ev::KeyCode modifier, plat::ev::KeyCode key)
    {
        // Press, tap and release in that order deliver the key with the modifier held. The 0.3
        // second advance lets the listener and any panel react.
        keyboard().press(modifier);
        keyboard().tap(key);
        keyboard().release(modifier);
        world.advance(0.3);
    }
    // Holding `modifier` and tapping Tab opens the panel of definition `index`; lets go.
    void expectModifierTabOpensSwitcher(plat::ev::KeyCode modifier, std::size_t index)
    {
        keyboard().press(modifier);
        // Tab is tapped while the modifier is still down, and the checks run before it is
        // released.
        keyboard().tap(Key::Tab);
        world.advance(0.3);
        EXPECT_TRUE(panels->panelsActive());
        // Compares pointers: the dispatcher's current switcher must be the very object at `index`
        // in the store's list.
        EXPECT_EQ(dispatcher()->currentSwitcher(), store->switchers().at(index));
        keyboard().release(modifier);
        // A full second passes after the release before the next step.
        world.advance(1);
    }
    // What reached the applications since last asked: "keyDown 48 to 1004", "swallowed keyDown 48".
    std::vector<std::string> stream()
    {
        // A short advance flushes pending deliveries before they are read.
        world.advance(0.05);
        std::vector<std::string> lines;
        for (const auto& delivery : desktop().eventSystem()->deliveries()) {
            // Modifier changes arrive as FlagsChanged and are skipped, so a chord shows only the
            // tapped key's down and up.
            if (delivery.event.type == plat::ev::EventType::FlagsChanged)
                continue;
            std::string line = (delivery.swallowed ? "swallowed " : "") + plat::ev::describe(delivery.event.type) +
                               " " + std::to_string(delivery.event.keyCode);
            // Swallowed events reached no application, so only delivered events name a receiver.
            if (!delivery.swallowed)
                line += " to " + std::to_string(delivery.receiver);
            lines.push_back(line);
        }
        // Clearing means the next call reports only newer events.
        desktop().eventSystem()->clearDeliveries();
        return lines;
    }
    // The key reached the frontmost application (ours, once the user clicked in its window).
    static auto passedOn(plat::ev::KeyCode key)
    {
        // Matches exactly two lines, the key's down and then its up, each delivered to whatever
        // receiver.
        return ElementsAre(StartsWith("keyDown " + std::to_string(key) + " to"),
                           StartsWith("keyUp " + std::to_string(key) + " to"));
    }
    const WFActionDispatcherRef& dispatcher() { return listener->actionDispatcher(); }

    WFInputEventListenerRef listener;
    WFPanelsControllerRef panels;
    std::filesystem::path file;
    // Kept beside the store so saved() can read what was written, and so a restart can drop it.
    std::shared_ptr<plat::UserDefaults> defaults;
    std::shared_ptr<WFPreferencesManager> store;
    std::shared_ptr<plat::ui::Window> window;
};

TEST_F(SwitcherPanes, OpensOnTheFourDefaultDefinitionsWithTheEditorOfTheFirst)
{
    auto pane = shownPane();
    // A fresh file gives four definitions, and only the first two are enabled.
    EXPECT_THAT(rows(*pane), ElementsAre("on Command-Tab", "on Command-Backtick (`)", "off Option-Tab",
                                         "off Option-Backtick (`)"));
    auto& table = *pane->switchersListTableView();
    EXPECT_EQ(table.selectedRow(), 0);
    ASSERT_EQ(table.tableColumns().size(), 2u);
    EXPECT_EQ(table.tableColumns()[0]->title(), "On");
    EXPECT_EQ(table.tableColumns()[0]->headerAlignment(), plat::gfx::TextAlignment::Center);
    // The second column's title starts with two spaces.
    EXPECT_EQ(table.tableColumns()[1]->title(), "  Shortcut");

    auto editor = pane->switcherView();
    ASSERT_TRUE(editor);
    // The editor is bound to the same definition object the store holds, not to a copy.
    EXPECT_EQ(editor->switcher(), store->switchers()[0]);
    EXPECT_EQ(describe(editor->nextShortcutView()->shortcutValue()), "Command-Tab");
    EXPECT_EQ(describe(editor->previousShortcutView()->shortcutValue()), "Command-Backtick (`)");
    EXPECT_EQ(editor->nonactiveProcessesDisplayOptions()->currentValue(), Value(WFItemDisplayNormal));

    // A click on the second row shows its editor: the active application's items only.
    click(table, plat::Point{80, table.rectOfRow(1).minY() + 5});
    editor = pane->switcherView();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->switcher(), store->switchers()[1]);
    EXPECT_EQ(describe(editor->previousShortcutView()->shortcutValue()), "Shift-Command-Backtick (`)");
    EXPECT_EQ(editor->nonactiveProcessesDisplayOptions()->currentValue(), Value(WFItemDisplayHidden));
    EXPECT_EQ(editor->spacesOptions()->currentValue(), Value(WFSpacesOptionAll));

    // Appearing again opens on the first definition, with a fresh editor even when the table kept its row.
    pane->viewWillAppear();
    EXPECT_EQ(table.selectedRow(), 0);
    ASSERT_TRUE(pane->switcherView());
    EXPECT_EQ(pane->switcherView()->switcher(), store->switchers()[0]);
}

// The key path of the pane: the user records a new shortcut with the keyboard,
// the dispatcher answers the new key and no longer the old one, and both hold
// after the program starts again over the same defaults file.
TEST_F(SwitcherPanes, RecordingAShortcutChangesWhatTheKeyDoesAndSurvivesARestart)
{
    {
        // The pane lives only inside this block, so it is gone before the restart below.
        auto pane = shownPane();
        auto recorder = pane->switcherView()->nextShortcutView();
        click(*recorder);
        ASSERT_TRUE(recorder->isRecording());
        // The recorder takes Control-Tab and stops recording once the chord is done.
        chord(Key::Control, Key::Tab);
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(describe(recorder->shortcutValue()), "Control-Tab");
        EXPECT_EQ(describe(store->switchers()[0]->nextShortcut()), "Control-Tab");
        EXPECT_EQ(rows(*pane)[0], "on Control-Tab") << "the list shows the new shortcut at once";
        EXPECT_FALSE(panels->panelsActive()) << "the recorder took the key, not the switcher";
        // Both events of the tapped key were swallowed by the recorder, and the Control key's
        // events are filtered out by stream().
        EXPECT_THAT(stream(), ElementsAre("swallowed keyDown 48", "swallowed keyUp 48"));
        ASSERT_FALSE(saved().empty());
        EXPECT_EQ(describe(saved()[0]->nextShortcut()), "Control-Tab") << "the list is saved";

        // Command-Tab now reaches the application; Control-Tab opens the first definition's panel.
        chord(Key::Command, Key::Tab);
        EXPECT_THAT(stream(), passedOn(Key::Tab));
        expectModifierTabOpensSwitcher(Key::Control, 0);
        // The panel is closed and the pane's view taken out of the window before the block ends.
        panels->hidePanels();
        world.advance(1);
        window->setContentView(nullptr);
    }
    window.reset();
    store.reset();
    defaults.reset(); // the program ends: what is left reaches the disk
    // Called only to drop the deliveries left over from the first run.
    stream();

    // New defaults and store over the same file. The listener and panels from SetUp carry over
    // into the second run.
    start();
    ASSERT_EQ(store->switchers().size(), 4u);
    EXPECT_EQ(describe(store->switchers()[0]->nextShortcut()), "Control-Tab");
    // The dispatcher's list equals the list just loaded. That is why Control-Tab still opens
    // definition 0 and Command-Tab still passes on.
    EXPECT_EQ(dispatcher()->switchers(), store->switchers()) << "the dispatcher matches the loaded list";
    chord(Key::Command, Key::Tab);
    EXPECT_THAT(stream(), passedOn(Key::Tab));
    expectModifierTabOpensSwitcher(Key::Control, 0);
}

TEST_F(SwitcherPanes, AddRecordAndRemoveDefinitions)
{
    auto pane = shownPane();
    auto& table = *pane->switchersListTableView();

    // Add: a fifth definition, enabled, without shortcuts, with the default options, selected.
    clickSegment(*pane, Pane::AddSegment);
    ASSERT_EQ(store->switchers().size(), 5u);
    // The new definition is enabled, and with no shortcut its cell reads "None".
    EXPECT_EQ(rows(*pane)[4], "on None");
    EXPECT_EQ(table.selectedRow(), 4);
    auto editor = pane->switcherView();
    ASSERT_TRUE(editor);
    const auto added = store->switchers()[4];
    EXPECT_EQ(editor->switcher(), added);
    EXPECT_EQ(describe(editor->nextShortcutView()->shortcutValue()), "none");
    EXPECT_EQ(editor->spacesOptions()->currentValue(), Value(WFSpacesOptionAll));
    for (const auto& group : {editor->nonactiveProcessesDisplayOptions(), editor->minimizedWindowsDisplayOptions(),
                              editor->hiddenWindowsDisplayOptions(), editor->windowlessProcessesDisplayOptions()})
        EXPECT_EQ(group->currentValue(), Value(WFItemDisplayNormal));
    // Adding saves at once: the defaults already hold five definitions.
    EXPECT_EQ(saved().size(), 5u);

    // Recording Control-Tab in its first recorder updates the cell at once and saves the list.
    click(*editor->nextShortcutView());
    chord(Key::Control, Key::Tab);
    EXPECT_EQ(rows(*pane)[4], "on Control-Tab");
    EXPECT_EQ(describe(saved().at(4)->nextShortcut()), "Control-Tab");
    // Clearing the backward recorder (Delete while recording) leaves the definition without one.
    click(*editor->previousShortcutView());
    // Delete while recording clears the backward shortcut. The 0.1 second advance lets the change
    // land.
    keyboard().tap(Key::Delete);
    world.advance(0.1);
    EXPECT_FALSE(added->previousShortcut());
    // A click on the forward recorder's clear mark leaves the definition without one; its cell reads "None".
    auto next = editor->nextShortcutView();
    // A click at the centre of clearMarkRect clears the forward shortcut. The list cell and the
    // saved data both follow.
    click(*next, plat::Point{next->clearMarkRect().midX(), next->clearMarkRect().midY()});
    EXPECT_FALSE(added->nextShortcut());
    EXPECT_EQ(rows(*pane)[4], "on None");
    EXPECT_FALSE(saved().at(4)->nextShortcut());

    // Each removal selects a row, clicks Remove, then checks the count, the saved count, the table
    // rows, the new selection and which editor is shown.
    struct Removal {
        const char* name;
        int selected;        // the row selected before the click
        int selectedAfter;   // -1: none, the placeholder shows
        std::size_t countAfter;
    };
    // Trace: with five rows, removing index 2 selects 1. Removing 0 selects the new 0. With three
    // rows left, index 2 is the last, so 1 is selected. Removing 0 of two selects 0. Removing the
    // last one leaves no selection and shows the placeholder.
    const Removal removals[] = {
        {"the third of five selects the second", 2, 1, 4},
        {"the first selects the new first", 0, 0, 3},
        {"the last row selects the one before", 2, 1, 2},
        {"again the first", 0, 0, 1},
        {"the only one leaves the placeholder", 0, -1, 0},
    };
    for (const auto& r : removals) {
        SCOPED_TRACE(r.name);
        // false replaces the selection instead of extending it.
        table.selectRowIndexes({r.selected}, false);
        // The removed definition is kept, so the check below confirms by identity that it left the
        // list, not just that the count dropped.
        const auto removed = store->switchers().at(static_cast<std::size_t>(r.selected));
        clickSegment(*pane, Pane::RemoveSegment);
        EXPECT_EQ(store->switchers().size(), r.countAfter);
        EXPECT_EQ(std::count(store->switchers().begin(), store->switchers().end(), removed), 0);
        EXPECT_EQ(saved().size(), r.countAfter);
        EXPECT_EQ(table.numberOfRows(), static_cast<int>(r.countAfter));
        EXPECT_EQ(table.selectedRow(), r.selectedAfter);
        if (r.selectedAfter >= 0) {
            ASSERT_TRUE(pane->switcherView());
            EXPECT_EQ(pane->switcherView()->switcher(), store->switchers().at(static_cast<std::size_t>(r.selectedAfter)));
        } else {
            EXPECT_FALSE(pane->switcherView());
            EXPECT_EQ(pane->switcherDetailsContainerView()->contentView(), pane->switcherDetailsPlaceholderView());
        }
    }
    // Nothing selected: remove does nothing; the filler segment is disabled.
    clickSegment(*pane, Pane::RemoveSegment);
    clickSegment(*pane, Pane::FillerSegment);
    EXPECT_TRUE(store->switchers().empty());
    EXPECT_FALSE(pane->segmentedControl()->isEnabledForSegment(Pane::FillerSegment));
    // Appearing with an empty list keeps the placeholder.
    pane->viewWillAppear();
    EXPECT_FALSE(pane->switcherView());
    // switcherAtIndex gives null both for index 0 of an empty list and for a negative index.
    EXPECT_EQ(pane->switcherAtIndex(0), nullptr);
    EXPECT_EQ(pane->switcherAtIndex(-1), nullptr);
}

TEST_F(SwitcherPanes, OptionsAndTheOnBoxEditTheSharedDefinitionAndTheListIsSaved)
{
    auto pane = shownPane();
    auto editor = pane->switcherView();
    const auto first = store->switchers()[0];

    // Each case clicks one radio in one of the first definition's option groups. It then reads the
    // matching field both from the live definition and from the saved data.
    struct Case {
        const char* name;
        std::shared_ptr<WFRadioOptions> group;
        std::size_t button;
        std::function<std::string(const WFSwitcher&)> read;
        const char* value;
    };
    const Case cases[] = {
        {"Active app", editor->nonactiveProcessesDisplayOptions(), 1,
         [](const WFSwitcher& s) { return s.nonactiveProcessesDisplay(); }, WFItemDisplayHidden},
        {"Visible Spaces", editor->spacesOptions(), 2, [](const WFSwitcher& s) { return s.spacesOption(); },
         WFSpacesOptionVisible},
        {"minimized: Show at bottom", editor->minimizedWindowsDisplayOptions(), 1,
         [](const WFSwitcher& s) { return s.minimizedWindowsDisplay(); }, WFItemDisplayInSeparateGroup},
        {"hidden: Do not show", editor->hiddenWindowsDisplayOptions(), 2,
         [](const WFSwitcher& s) { return s.hiddenWindowsDisplay(); }, WFItemDisplayHidden},
        {"without windows: Do not show", editor->windowlessProcessesDisplayOptions(), 2,
         [](const WFSwitcher& s) { return s.windowlessProcessesDisplay(); }, WFItemDisplayHidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // click() goes through the window with real mouse events, unlike performClick.
        click(*c.group->radioButtons().at(c.button));
        EXPECT_EQ(c.read(*first), c.value);
        EXPECT_EQ(c.read(*saved().at(0)), c.value);
    }

    // The On box takes the definition out of matching: Command-Tab reaches the application.
    clickEnabledBox(*pane, 0);
    // enabled is optional, and unticking stores an explicit false.
    EXPECT_EQ(first->enabled(), std::optional<bool>(false));
    EXPECT_EQ(saved().at(0)->enabled(), std::optional<bool>(false));
    EXPECT_EQ(rows(*pane)[0], "off Command-Tab");
    // With definition 0 off, Command-Tab reaches the application.
    chord(Key::Command, Key::Tab);
    EXPECT_THAT(stream(), passedOn(Key::Tab));
    // Ticking Option-Tab's box makes that key a switcher.
    clickEnabledBox(*pane, 2);
    expectModifierTabOpensSwitcher(Key::Option, 2);
}

TEST_F(SwitcherPanes, CheckboxesAndRadiosOfBothPanesWriteTheirSettingsAndComponents)
{
    auto recent = shownPane();
    // The number pane is never put in a window, because performClick needs none.
    auto number = WFPreferencesViewController::make<WFPreferencesNumberSwitcherViewController>(store);
    number->viewWillAppear();
    const auto& dispatcher = this->dispatcher();
    // Each case names a key, the control to click, the value the store must then hold, and a check
    // that the dispatcher received the change.
    struct Case {
        const char* key;
        std::shared_ptr<plat::ui::Button> control;
        Value stored;
        std::function<bool()> pushed;
    };
    // Negated values are computed from the store when this array is built, before any click, so
    // they hold whatever the defaults are. Cases with no component to check use a lambda that
    // returns true.
    const Case cases[] = {
        {"panelRecentItemsSwitcherShowAfterDelay", recent->showAfterDelayCheckbox(), Value(false),
         [&] { return !dispatcher->recentItemsShowAfterDelay(); }},
        {"recentItemsSwitcherSearchEnabled", recent->searchEnabledCheckbox(), Value(!store->recentItemsSwitcherSearchEnabled()),
         [] { return true; }},
        {"panelRecentItemsSwitcherKeyType", recent->keyTypeOptions()->radioButtons().at(1), Value(WFItemKeyTypeNumber),
         [&] { return dispatcher->recentItemsKeyType() == WFItemKeyTypeNumber; }},
        {"inputLeftCommandNumberShortcutsActive", number->leftCommandNumberShortcutsActiveCheckbox(),
         Value(!store->inputLeftCommandNumberShortcutsActive()),
         [&] { return dispatcher->leftCommandNumberShortcutsEnabled() == store->inputLeftCommandNumberShortcutsActive(); }},
        {"inputRightCommandNumberShortcutsActive", number->rightCommandNumberShortcutsActiveCheckbox(),
         Value(!store->inputRightCommandNumberShortcutsActive()),
         [&] { return dispatcher->rightCommandNumberShortcutsEnabled() == store->inputRightCommandNumberShortcutsActive(); }},
        {"inputLeftOptionNumberShortcutsActive", number->leftOptionNumberShortcutsActiveCheckbox(),
         Value(!store->inputLeftOptionNumberShortcutsActive()),
         [&] { return dispatcher->leftOptionNumberShortcutsEnabled() == store->inputLeftOptionNumberShortcutsActive(); }},
        {"inputRightOptionNumberShortcutsActive", number->rightOptionNumberShortcutsActiveCheckbox(), Value(true),
         [&] { return dispatcher->rightOptionNumberShortcutsEnabled(); }},
        {"sidebarShowWorkspaceItemsIndices", number->sidebarShowKeyTypeNumberCheckbox(),
         Value(!store->sidebarShowWorkspaceItemsIndices()), [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.control->performClick();
        EXPECT_EQ(store->valueForKey(c.key), c.stored);
        EXPECT_TRUE(c.pushed()) << "the component has the new value at once";
    }
    // Appearing again shows what is stored.
    number->viewWillAppear();
    // The right Option checkbox was clicked to true above, and it stays on after the reload.
    EXPECT_EQ(number->rightOptionNumberShortcutsActiveCheckbox()->state(), plat::ui::ControlState::On);
    recent->viewWillAppear();
    EXPECT_EQ(recent->keyTypeOptions()->currentValue(), Value(WFItemKeyTypeNumber));
}

TEST_F(SwitcherPanes, Layout)
{
    auto pane = shownPane();
    auto& table = *pane->switchersListTableView();
    const auto section = pane->stackView()->views().at(0);
    // The first section fills the pane's width and is 360 points tall.
    EXPECT_EQ(section->frame().size, (plat::Size{670, 360}));
    const plat::Rect list = table.superview()->superview()->frame(); // the table's scroll view
    const plat::Rect buttons = pane->segmentedControl()->frame();
    const plat::Rect details = pane->switcherDetailsContainerView()->frame();
    // The list and the buttons share x 20 and width 160. The list runs from y 0 to one point below
    // the buttons' top.
    EXPECT_EQ(list, plat::Rect(20, 0, 160, buttons.minY() + 1)) << "the buttons overlap the list by a point";
    EXPECT_EQ(buttons.minX(), 20);
    EXPECT_EQ(buttons.width(), 160);
    EXPECT_EQ(buttons.maxY(), 340);
    // The details box starts at 190, which is 20 + 160 + 10. It is 460 wide and ends at 650, 20
    // points from the 670 edge, and its 340 height matches the buttons' bottom.
    EXPECT_EQ(details, plat::Rect(190, 0, 460, 340));
    EXPECT_EQ(table.rectOfRow(1).minY() - table.rectOfRow(0).minY(), 30) << "20-point rows 10 apart";
    // The column titles stand above the rows in the flipped scroll view.
    EXPECT_EQ(table.headerView()->frame(), plat::Rect(0, 0, 160, plat::ui::TableHeaderView::kHeight));
    // The table's content starts just below the header's height.
    EXPECT_EQ(table.superview()->frame().minY(), plat::ui::TableHeaderView::kHeight);

    // The editor's rows stand 16 points inside its top, as wide as it; the recorders are 200 by 18.
    auto editor = pane->switcherView();
    const auto editorRows = editor->stackView()->views();
    ASSERT_EQ(editorRows.size(), 7u);
    // The first editor row starts kVerticalInset below the editor's top.
    EXPECT_DOUBLE_EQ(editorRows[0]->frame().minY(), WFPreferencesSwitcherView::kVerticalInset);
    for (const auto& row : editorRows)
        EXPECT_DOUBLE_EQ(row->frame().height(), row->intrinsicContentSize().height) << "no row is squeezed";
    EXPECT_LE(editorRows.back()->frame().maxY(), editor->bounds().height())
        << "the editor fits in the details box";

    // Number Switcher pane: both checkbox rows split the stretched controls in halves.
    auto number = WFPreferencesViewController::make<WFPreferencesNumberSwitcherViewController>(store);
    number->viewWillAppear();
    number->view()->setFrame(plat::Rect(0, 0, 670, 620));
    number->view()->layoutSubtreeIfNeeded();
    const auto leftCommand = number->leftCommandNumberShortcutsActiveCheckbox()->frame();
    const auto leftOption = number->leftOptionNumberShortcutsActiveCheckbox()->frame();
    // The view itself is kept so its bounds can be converted into the pane's coordinates.
    const auto rightOption = number->rightOptionNumberShortcutsActiveCheckbox();
    EXPECT_EQ(leftCommand.width(), leftOption.width());
    // Worked numbers: (670 − 32 − 164) / 2 = 237 for each half, so the right Option checkbox
    // starts at 164 + 237 = 401 in the pane's view.
    EXPECT_EQ(leftCommand.width(), (670 - 32 - 164) / 2.0);
    EXPECT_EQ(rightOption->convertRectToView(rightOption->bounds(), number->view().get()).minX(), 164 + leftCommand.width());
}

} // namespace
} // namespace wftest

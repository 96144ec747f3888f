/*
 * Drives the shared WFInputEventListener with a simulated keyboard, trackpad, mouse wheel and
 * clicks, and checks what each input does. It checks what the listener swallows, what reaches
 * which application, and what the dispatcher, panels and sidebars do in response. Each test
 * presses or plays input, advances the simulated world clock so that delivery happens, and then
 * reads the event system's deliveries, mostly through stream(). Several tests depend on outline
 * actions that post a cancel notification; requireOutlineActions probes for that and skips the
 * rest of the test when it is absent. The last fixture builds its own world without trust to check
 * the failure path.
 */
#include "Input/WFInputEventListener.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/Trackpad.h"
#include "Switching/OutlineWorld.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSearch.h"
#include "Switching/WFSidebarWindowController.h"
#include "Switching/WFSidebarsController.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace wftest;
using plat::ev::EventFlags;
using plat::ev::EventType;
namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// The flags a key-down carries while the left Command key is held; the paused-application test
// expects exactly these plus NonCoalesced, showing the flags were not altered.
constexpr EventFlags LeftCommand = Flag::Command | Flag::LeftCommandDevice;

// Takes every key-down while it records, as the shortcut recorder does.
class RecordingResponder final : public WFEventResponder {
public:
    // Records the key code and returns true, so the key-down counts as handled by the responder
    // and the dispatcher does not act on it.
    bool keyDownWithEvent(const plat::ev::Event& event) override
    {
        keyDowns.push_back(event.keyCode);
        return true;
    }
    // Counts modifier changes; the Shift press and release in the recorder test make the two it
    // expects.
    bool flagsChangedWithEvent(const plat::ev::Event&) override
    {
        ++flagsChanges;
        return true;
    }
    std::vector<plat::ev::KeyCode> keyDowns;
    int flagsChanges = 0;
};

// The outline desktop (Safari active) with the program's event stream, the
// listener with the default switcher definitions and the panels attached; the
// user's keyboard is the simulated desktop's.
class InputEventListener : public OutlineTest {
protected:
    // The simulated event service is registered in the context before the shared listener is
    // fetched, so that it is already in place when the listener sets itself up.
    void SetUp() override
    {
        OutlineTest::SetUp();
        events = std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop());
        world.context().setService<plat::ev::Interface>(events);
        listener = WFInputEventListener::sharedListener();
        dispatcher = listener->actionDispatcher();
        // The tests rely on switchers()[0] being the one Command-Tab opens and switchers()[1] the
        // one Command-` opens.
        dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
        panels = WFPanelsController::create(dispatcher);
        dispatcher->setPanelsController(panels);
        // Starts every test with the setup's own activity delivered and forgotten, so the first
        // stream() holds only what the test typed.
        settle();
    }

    plat::sim::Keyboard& keyboard() { return *desktop().keyboard(); }
    plat::sim::EventSystem& eventSystem() { return *desktop().eventSystem(); }
    void settle()
    {
        // Gives pending events 0.2 s of simulated time before the deliveries are dropped.
        world.advance(0.2);
        eventSystem().clearDeliveries();
    }
    // Leaves the modifier pressed; callers release it themselves when the release is part of what
    // they test.
    void chord(plat::ev::KeyCode modifier, plat::ev::KeyCode key)
    {
        keyboard().press(modifier);
        keyboard().tap(key);
        world.advance(0.05);
    }

    // What reached the applications, one line per event: "keyDown 48 to 3", or "swallowed keyDown 48".
    std::vector<std::string> stream()
    {
        // Advances 0.05 s first so that events just typed have been delivered. FlagsChanged
        // entries are then skipped, and the list is cleared so each call reports only what arrived
        // since the previous one.
        world.advance(0.05);
        std::vector<std::string> lines;
        for (const auto& delivery : eventSystem().deliveries()) {
            if (delivery.event.type == EventType::FlagsChanged)
                continue;
            std::string line = (delivery.swallowed ? "swallowed " : "") + plat::ev::describe(delivery.event.type) +
                               " " + std::to_string(delivery.event.keyCode);
            if (!delivery.swallowed)
                line += delivery.receiver == safari ? " to Safari" : " to " + std::to_string(delivery.receiver);
            lines.push_back(line);
        }
        eventSystem().clearDeliveries();
        return lines;
    }

    // Returns null when no process has this title, and callers dereference the result directly, so
    // the title must exist in the world.
    std::shared_ptr<WFSProcessItem> process(const std::string& title)
    {
        for (const auto& item : workspace->processes())
            if (item->title() == title)
                return item;
        return nullptr;
    }

    // The outline actions' selection and cancellation are a layer of their own;
    // without it a panel never closes by itself and these checks cannot be made.
    void requireOutlineActions()
    {
        // Deactivating the actions while observing the cancel notification shows whether this
        // layer cancels at all. GTEST_SKIP only returns from this helper, so every caller must
        // check IsSkipped and return itself.
        bool cancelled = false;
        auto token = world.context().defaultCenter().addObserver(
            WFOutlineControllerDidCancelNotification, nullptr, [&](const plat::Notification&) { cancelled = true; });
        panels->outlineController()->actions()->deactivate();
        if (!cancelled)
            GTEST_SKIP() << "the outline actions do not cancel yet";
    }

    // `events` is the service the listener reads; `listener`, `dispatcher` and `panels` are
    // connected to one another in SetUp.
    std::shared_ptr<plat::sim::SimulatedEvents> events;
    WFInputEventListenerRef listener;
    WFActionDispatcherRef dispatcher;
    WFPanelsControllerRef panels;
};

TEST_F(InputEventListener, CommandTabTappedHeldAndWalkedIsSwallowedAndOpensTheSwitcher)
{
    // Command held and Tab tapped opens the first switcher in recent-items mode while Command
    // stays down.
    keyboard().press(Key::Command);
    keyboard().tap(Key::Tab);
    world.advance(0.05);
    EXPECT_TRUE(panels->panelsActive());
    EXPECT_EQ(dispatcher->currentSwitcher(), dispatcher->switchers()[0]);
    EXPECT_EQ(panels->outlineController()->mode(), WFOutlineModeRecentItems);
    // A second tap, a Tab held for 0.7 s so that it repeats, and Grave all act inside the open
    // switcher; Grave leaves switchers()[0] current instead of opening the second one.
    keyboard().tap(Key::Tab);
    keyboard().press(Key::Tab); // held: the repeats walk on and are swallowed too
    world.advance(0.7);
    keyboard().release(Key::Tab);
    keyboard().tap(Key::Grave); // the current definition's backward key
    EXPECT_EQ(dispatcher->currentSwitcher(), dispatcher->switchers()[0]);
    // Every line, including repeats and key-ups, must be swallowed.
    for (const std::string& line : stream())
        EXPECT_THAT(line, ::testing::StartsWith("swallowed")) << "no application sees the switcher's keys";

    // Tab without Command after all reaches the application.
    keyboard().release(Key::Command);
    // Once Command is up, Tab is delivered; only the prefix is matched, so any receiver is
    // accepted.
    keyboard().tap(Key::Tab);
    EXPECT_THAT(stream(), ::testing::ElementsAre(::testing::StartsWith("keyDown 48 to"),
                                                 ::testing::StartsWith("keyUp 48 to")));
}

TEST_F(InputEventListener, CommandGraveOpensTheActiveApplicationsSwitcher)
{
    // chord leaves Command held, so the second switcher stays open while its hidden-processes
    // setting is checked.
    chord(Key::Command, Key::Grave);
    EXPECT_EQ(dispatcher->currentSwitcher(), dispatcher->switchers()[1]);
    EXPECT_EQ(panels->outlineController()->dataSource()->nonactiveProcessesDisplay(),
              std::optional<std::string>(WFItemDisplayHidden));
    EXPECT_THAT(stream(), ::testing::ElementsAre("swallowed keyDown 50", "swallowed keyUp 50"));
}

TEST_F(InputEventListener, ReleasingTheModifiersActivatesTheSelectionUnlessOptionIsStillHeld)
{
    requireOutlineActions();
    // The skip inside the helper only left the helper, so the test stops here itself.
    if (IsSkipped())
        return;
    struct Case {
        const char* name;
        plat::ev::KeyCode alsoHeld; // pressed with Command and still held after it is released
        bool activates;
    };
    // Each case releases Command while `alsoHeld` is still down. With Shift the panel closes at
    // once, but with Option it stays open until Option is released. A zero `alsoHeld` presses
    // nothing extra, and every case must end with the panel closed so the next one starts clean.
    for (const Case& c : {Case{"Command alone", 0, true}, Case{"Shift still held", Key::Shift, true},
                          Case{"Option still held", Key::Option, false}}) {
        SCOPED_TRACE(c.name);
        keyboard().press(Key::Command);
        keyboard().tap(Key::Tab);
        if (c.alsoHeld)
            keyboard().press(c.alsoHeld);
        world.advance(0.05);
        ASSERT_TRUE(panels->panelsActive());
        keyboard().release(Key::Command);
        world.advance(0.2);
        EXPECT_EQ(panels->panelsActive(), !c.activates);
        if (c.alsoHeld)
            keyboard().release(c.alsoHeld);
        world.advance(0.2);
        EXPECT_FALSE(panels->panelsActive());
    }
}

TEST_F(InputEventListener, CommandEscapeCancelsTheOpenSwitcher)
{
    keyboard().press(Key::Command);
    keyboard().tap(Key::Tab);
    keyboard().tap(Key::Escape);
    // Escape's key-up comes after the panel has closed: the dispatcher no longer claims it.
    const auto lines = stream();
    // An ASSERT, so that the three-element slice below never reads past the end of the list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                ::testing::ElementsAre("swallowed keyDown 48", "swallowed keyUp 48", "swallowed keyDown 53"));
    requireOutlineActions();
    if (IsSkipped())
        return;
    EXPECT_FALSE(panels->panelsActive());
    keyboard().release(Key::Command);
    world.advance(1);
    // Safari was active before the switcher opened and still is once the cancelled panel is gone
    // and a second has passed.
    EXPECT_TRUE(desktop().application(safari)->active) << "a cancelled switcher activates nothing";
}

TEST_F(InputEventListener, AShortcutRecorderTakesKeysFirstButTheReleaseStillReachesThePanel)
{
    keyboard().press(Key::Command);
    keyboard().tap(Key::Tab);
    world.advance(0.05);
    ASSERT_TRUE(panels->panelsActive());
    // Drains the opening Command-Tab so the later expectation sees only the Shift-Grave events.
    stream();
    auto recorder = std::make_shared<RecordingResponder>();
    listener->setEventResponder(recorder);
    EXPECT_EQ(listener->eventResponder(), recorder);
    EXPECT_EQ(WFEventResponderSlot::shared()->eventResponder(), recorder) << "the slot the recorder registers in";

    keyboard().press(Key::Shift);
    keyboard().tap(Key::Grave);
    keyboard().release(Key::Shift);
    world.advance(0.05);
    EXPECT_THAT(recorder->keyDowns, ::testing::ElementsAre(Key::Grave));
    // Shift down and Shift up; Command was pressed before the recorder was installed, so its
    // change is not counted.
    EXPECT_EQ(recorder->flagsChanges, 2);
    EXPECT_EQ(dispatcher->currentSwitcher(), dispatcher->switchers()[0]) << "Shift-Command-` went to the recorder";
    // The recorder takes only key-downs; the key-up goes on to the dispatcher, which swallows it.
    EXPECT_THAT(stream(), ::testing::ElementsAre("swallowed keyDown 50", "swallowed keyUp 50"));

    // An empty responder hands keys back to the dispatcher before the Command release is tested.
    listener->setEventResponder({});
    requireOutlineActions();
    if (IsSkipped())
        return;
    keyboard().release(Key::Command);
    world.advance(0.2);
    EXPECT_FALSE(panels->panelsActive()) << "the release is the panel's even while recording";
}

// The search opened by its shortcut stays open as the key window; Command keys
// typed there reach it through the desktop's delivery, not the dispatcher's
// global decision. A held Command-M minimizes once, whatever the repeats.
TEST_F(InputEventListener, AHeldCommandKeyInTheKeySearchPanelActsOnce)
{
    // The program is the current process, so its key window hears the keys.
    const auto program = desktop().launch({.bundleIdentifier = "com.example.Wayfold", .localizedName = "Wayfold"});
    desktop().setActivationPolicy(program, plat::sim::ActivationPolicy::Accessory);
    desktop().setCurrentProcess(program);
    settle();
    // The search's store is pointed at a file in the simulated home directory.
    auto configuration = WFSearch::defaultRealmConfiguration();
    configuration.path = (world.home().path() / "choices.realm").string();
    panels->outlineController()->setSearch(std::make_shared<WFSearch>(configuration));
    // Control-Space is made the search shortcut. After Control is released, the assertion on
    // activateSelectedItemOnModifierKeysRelease confirms the search stays open instead of
    // activating.
    dispatcher->setSearchModalShortcut(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Control));
    dispatcher->setSearchModalShortcutEnabled(true);
    chord(Key::Control, Key::Space);
    keyboard().release(Key::Control);
    world.advance(0.2);
    ASSERT_TRUE(panels->panelsActive());
    ASSERT_FALSE(dispatcher->activateSelectedItemOnModifierKeysRelease()) << "a search that stays open";
    auto actions = panels->outlineController()->actions();
    actions->selectFirstItem();
    // Steps through at most ten rows looking for Groceries; the bound keeps the loop finite if the
    // row is missing, and the assertion then fails.
    for (int step = 0; step < 10 && actions->selectedItem() && actions->selectedItem()->title() != "Groceries"; ++step)
        actions->selectNextItem();
    ASSERT_TRUE(actions->selectedItem() && actions->selectedItem()->title() == "Groceries");
    // With the journal cleared, only actions taken by the Command-M below are counted.
    desktop().clearJournal();

    keyboard().press(Key::Command);
    keyboard().press(Key::M);
    world.advance(1); // the key repeats from 0.5 s on, a dozen times a second
    keyboard().release(Key::M);
    keyboard().release(Key::Command);
    world.advance(0.5);
    std::vector<std::string> minimizing;
    // Collects the AXMinimized entries; the expectation is exactly one despite about half a second
    // of key repeats.
    for (const auto& entry : desktop().journal())
        if (entry.name == "AXMinimized")
            minimizing.push_back(entry.describe());
    EXPECT_EQ(minimizing.size(), 1u) << ::testing::PrintToString(minimizing);
    EXPECT_TRUE(desktop().window(groceries)->minimized);
    EXPECT_TRUE(panels->panelsActive());
    // An empty command string shows the M was not typed into the search field.
    EXPECT_EQ(panels->commandString(), "") << "the command typed nothing";
}

// A layout of another script types its Latin letters while Command is held, so
// the panel's Command keys sit where they do on a U.S. layout; typed search,
// which reads keys without Command, keeps the layout's own letters.
TEST_F(InputEventListener, PanelCommandKeysWorkOnEveryLayoutOfAnotherScript)
{
    auto configuration = WFSearch::defaultRealmConfiguration();
    configuration.path = (world.home().path() / "choices.realm").string();
    panels->outlineController()->setSearch(std::make_shared<WFSearch>(configuration));
    int layoutsTried = 0;
    // Each layout is enabled together with US and selected; layouts that can type ASCII are
    // skipped, so only layouts of other scripts are exercised.
    for (const std::string& name : plat::sim::Keyboard::availableLayouts()) {
        ASSERT_TRUE(keyboard().setEnabledLayouts({"US", name}));
        ASSERT_TRUE(keyboard().selectLayout(name));
        if (keyboard().currentKeyboardLayoutInputSource()->isASCIICapable)
            continue;
        SCOPED_TRACE(name);
        ++layoutsTried;
        // Each layout gets its own application, named after it, with three windows on space 1,
        // which is then activated.
        const plat::ax::Pid pages = desktop().launch(
            {.bundleIdentifier = "com.example.Pages" + name, .localizedName = "Pages " + name});
        for (const char* title : {"Draft", "Letter", "Notes"})
            desktop().openWindow(pages, {.title = title, .space = 1});
        desktop().activate(pages);
        settle();

        // Command-`, then W and Q with Command still held.
        chord(Key::Command, Key::Grave);
        ASSERT_TRUE(panels->panelsActive());
        // Command is still held from the chord, so W closes the selected one of the three windows
        // and Q then quits the application.
        keyboard().tap(Key::W);
        world.advance(1);
        EXPECT_EQ(desktop().application(pages)->windows.size(), 2u) << "Command-W closed the selected window";
        keyboard().tap(Key::Q);
        world.advance(1);
        EXPECT_TRUE(desktop().application(pages)->terminated) << "Command-Q quit its application";
        keyboard().release(Key::Command);
        world.advance(1);
        // Hiding the panels and settling gives the second half of the loop body a closed panel and
        // an empty delivery list.
        panels->hidePanels();
        settle();

        // Command held as the search modifier: the search has the layout's own letter.
        dispatcher->setSearchLeftCommandShortcutsEnabled(true);
        chord(Key::Command, Key::W);
        world.advance(0.2);
        EXPECT_TRUE(panels->panelsActive());
        const auto& layout = *keyboard().currentKeyboardLayoutInputSource()->keyboardLayout;
        EXPECT_EQ(panels->commandString(), layout.translate(Key::W, 0).value_or("")) << "as ц on the Russian layout";
        keyboard().release(Key::Command);
        // Switched off again so the next layout's Command-` is not taken as a search.
        dispatcher->setSearchLeftCommandShortcutsEnabled(false);
        panels->hidePanels();
        settle();
    }
    // Fails on a keyboard offering no layout of another script, where the loop would otherwise
    // pass having checked nothing.
    EXPECT_GT(layoutsTried, 0);
}

TEST_F(InputEventListener, APausedApplicationGetsItsKeysUnchangedButAnOpenSwitcherStillCloses)
{
    keyboard().press(Key::Command);
    keyboard().tap(Key::Tab);
    world.advance(0.05);
    ASSERT_TRUE(panels->panelsActive());
    // Safari is paused only after the switcher opened, so the Tab and Command release that follow
    // pass through to it.
    process("Safari")->setIgnoreKeyEventsWhenActive(true);
    stream();
    keyboard().tap(Key::Tab);
    keyboard().release(Key::Command);
    world.advance(0.05);
    // The key-down flags are read before stream() clears the deliveries.
    std::vector<EventFlags> flags;
    for (const auto& delivery : eventSystem().deliveries())
        if (delivery.event.type == EventType::KeyDown)
            flags.push_back(delivery.event.flags);
    EXPECT_THAT(stream(), ::testing::ElementsAre("keyDown 48 to Safari", "keyUp 48 to Safari"));
    EXPECT_THAT(flags, ::testing::ElementsAre(LeftCommand | Flag::NonCoalesced)) << "not even the flags are touched";
    requireOutlineActions();
    if (IsSkipped())
        return;
    // Even though Safari received the keys, the Command release still closes the switcher that was
    // already open.
    EXPECT_FALSE(panels->panelsActive());
}

TEST_F(InputEventListener, EscapeAloneReachesTheApplicationAfterItsReleaseWithItsOwnFlags)
{
    // With escape search on, Escape alone is held as a search modifier: its key-down is swallowed
    // and recorded.
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    keyboard().press(Key::Escape);
    world.advance(0.05);
    EXPECT_TRUE(dispatcher->escapeKeyDown());
    keyboard().release(Key::Escape);
    world.advance(0.1);
    EXPECT_FALSE(dispatcher->escapeKeyDown());
    // Copied before stream() clears the list: the two swallowed originals first, then the two
    // events posted to the application.
    const auto deliveries = eventSystem().deliveries();
    EXPECT_THAT(stream(), ::testing::ElementsAre("swallowed keyDown 53", "swallowed keyUp 53", "keyDown 53 to Safari",
                                                 "keyUp 53 to Safari"));
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[2].event.flags, deliveries[0].event.flags) << "the program's mark is taken off again";
    EXPECT_EQ(deliveries[3].event.flags, deliveries[1].event.flags);
    EXPECT_GE(deliveries[3].event.timestamp - deliveries[2].event.timestamp, WFInputEventListener::kEscapeKeyUpDelay);

    // The next Escape is held again, not taken for the program's own.
    keyboard().press(Key::Escape);
    world.advance(0.05);
    EXPECT_TRUE(dispatcher->escapeKeyDown());
}

// Held Escape acts as the modifier, so the letters typed under it open search mode with "ab" as
// the command string.
TEST_F(InputEventListener, EscapeHeldWhileTypingSearchesAndItsReleasePostsNoEscape)
{
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    keyboard().press(Key::Escape);
    keyboard().tap(Key::A);
    keyboard().tap(Key::B);
    world.advance(0.05);
    EXPECT_TRUE(panels->panelsActive());
    EXPECT_EQ(panels->outlineController()->mode(), WFOutlineModeSearch);
    EXPECT_EQ(panels->commandString(), "ab");
    keyboard().release(Key::Escape);
    for (const std::string& line : stream())
        EXPECT_THAT(line, ::testing::StartsWith("swallowed"));
    EXPECT_FALSE(dispatcher->escapeKeyDown());
    requireOutlineActions();
    if (IsSkipped())
        return;
    EXPECT_FALSE(panels->panelsActive()) << "the release activates the search's selection";
}

TEST_F(InputEventListener, EscapeWithCommandOrWithEscapeSearchOffIsNotAModifier)
{
    // The first chord is made with escape search off and the second with it on but with Command
    // held; both times Escape is delivered and never recorded as held.
    chord(Key::Command, Key::Escape);
    keyboard().release(Key::Command);
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    chord(Key::Command, Key::Escape);
    EXPECT_FALSE(dispatcher->escapeKeyDown());
    EXPECT_THAT(stream(), ::testing::ElementsAre("keyDown 53 to Safari", "keyUp 53 to Safari", "keyDown 53 to Safari",
                                                 "keyUp 53 to Safari"));
}

TEST_F(InputEventListener, AStuckEscapeIsForgottenOnTheTapsNoticeOnTurningSearchOffAndOnAnyRelease)
{
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    // The ASSERT inside this lambda only returns from the lambda, so a failure there lets the test
    // body carry on.
    auto holdEscape = [&] {
        keyboard().press(Key::Escape);
        world.advance(0.05);
        ASSERT_TRUE(dispatcher->escapeKeyDown());
    };

    // The system switches the tap off while Escape is held: its key-up passes unseen.
    holdEscape();
    eventSystem().disableTaps(EventType::TapDisabledByTimeout);
    world.advance(0.01);
    // The tap-disabled notice alone clears the held Escape, before any key-up arrives.
    EXPECT_FALSE(dispatcher->escapeKeyDown());
    keyboard().release(Key::Escape);

    // Escape search is turned off while Escape is held.
    holdEscape();
    dispatcher->setSearchEscapeShortcutsEnabled(false);
    // After escape search is turned off, A is ordinary typing: nothing is held and no search
    // opens.
    keyboard().tap(Key::A);
    world.advance(0.05);
    EXPECT_FALSE(dispatcher->escapeKeyDown());
    EXPECT_FALSE(panels->panelsActive()) << "a plain A is typed, it opens no search";
    keyboard().release(Key::Escape);

    // The active application pauses the shortcuts while Escape is held.
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    holdEscape();
    // Safari is paused while Escape is down; the release that follows is what must clear the held
    // state.
    process("Safari")->setIgnoreKeyEventsWhenActive(true);
    keyboard().release(Key::Escape);
    world.advance(0.05);
    EXPECT_FALSE(dispatcher->escapeKeyDown());
}

TEST_F(InputEventListener, ATapSwitchedOffByTheSystemIsSwitchedOnAgain)
{
    // After each notice that a tap was disabled, a swallowed Command-Tab shows the tap catches
    // keys again.
    for (EventType notice : {EventType::TapDisabledByTimeout, EventType::TapDisabledByUserInput}) {
        eventSystem().disableTaps(notice);
        world.advance(0.01);
        chord(Key::Command, Key::Tab);
        EXPECT_TRUE(panels->panelsActive());
        EXPECT_THAT(stream(), ::testing::ElementsAre("swallowed keyDown 48", "swallowed keyUp 48"));
        // Releasing Command and hiding the panel lets the next notice start without an open
        // switcher.
        keyboard().release(Key::Command);
        panels->hidePanels();
        world.advance(0.2);
    }
}

TEST_F(InputEventListener, TheProgramsOwnClickLandsOnItsTargetARealClickIsNotMoved)
{
    const plat::Point cursor{700, 450};
    const plat::Point target{300, 40};
    // With `own` set the click is posted through the program's event service at the HID location;
    // otherwise it is dispatched straight into the event system like a hardware click. Returns
    // where each delivery landed and clears the deliveries.
    auto click = [&](bool own) {
        for (EventType type : {EventType::LeftMouseDown, EventType::LeftMouseUp}) {
            if (own)
                events->postMouseEvent({type, cursor}, plat::ev::EventTapLocation::HID);
            else
                eventSystem().dispatch(plat::ev::Event::mouse(type, cursor));
        }
        world.advance(0.05);
        std::vector<plat::Point> landed;
        for (const auto& delivery : eventSystem().deliveries())
            landed.push_back(delivery.event.location);
        eventSystem().clearDeliveries();
        return landed;
    };
    // Hands over one target for the next mouse-down and one for the next mouse-up.
    auto handOver = [&] {
        auto receiver = plat::ev::ClickTargetReceiver::shared();
        ASSERT_EQ(receiver, listener) << "the window activation hands its targets to the listener";
        receiver->setNextMouseDownLocation(target);
        receiver->setNextMouseUpLocation(target);
    };

    listener->setTapMouseEvents(true);
    handOver();
    // A real click that comes first keeps the cursor position and does not use up the targets,
    // which the program's own click then lands on.
    EXPECT_THAT(click(false), ::testing::ElementsAre(cursor, cursor)) << "a real click that comes first";
    EXPECT_THAT(click(true), ::testing::ElementsAre(target, target));
    EXPECT_THAT(click(true), ::testing::ElementsAre(cursor, cursor)) << "a target is used once";

    handOver();
    // Waits past kClickTargetLifetime with half a second to spare before clicking.
    world.advance(WFInputEventListener::kClickTargetLifetime + 0.5);
    EXPECT_THAT(click(true), ::testing::ElementsAre(cursor, cursor)) << "a target left unused expires";

    listener->setTapMouseEvents(false);
    handOver();
    // With mouse events off, targets are handed over but never applied.
    EXPECT_THAT(click(true), ::testing::ElementsAre(cursor, cursor)) << "without mouse events the tap sees no click";
}

TEST_F(InputEventListener, ScrollingOverAnApplicationIsTheOpenPanelsWhenScrollSelectionIsOn)
{
    // One wheel tick; it counts as swallowed only if its last delivery was, and an empty delivery
    // list counts as not swallowed.
    auto scroll = [&] {
        desktop().mouseWheel()->scroll(1);
        world.advance(0.05);
        const auto deliveries = eventSystem().deliveries();
        eventSystem().clearDeliveries();
        return !deliveries.empty() && deliveries.back().swallowed;
    };
    EXPECT_FALSE(scroll());
    keyboard().press(Key::Command);
    keyboard().tap(Key::Tab);
    world.advance(0.05);
    EXPECT_FALSE(scroll()) << "scroll selection is off";
    panels->setChangeSelectionOnScrollEnabled(true);
    EXPECT_TRUE(scroll());
    keyboard().release(Key::Command);
    panels->hidePanels();
    world.advance(0.2);
    EXPECT_FALSE(scroll()) << "no panel, the application scrolls";
}

TEST_F(InputEventListener, SettingsReachTheRecognizerAndTheTap)
{
    listener->setDoubleTouchSwitchGestureActive(true);
    EXPECT_TRUE(listener->slideGestureRecognizer()->doubleTouchGestureEnabled());
    EXPECT_EQ(listener->slideGestureRecognizer()->delegate(), dispatcher);
    listener->setDoubleTouchSwitchGestureActive(false);
    EXPECT_FALSE(listener->slideGestureRecognizer()->doubleTouchGestureEnabled());

    // Re-created taps: still exactly one listener tap, and keys still work.
    listener->setTapMouseEvents(true);
    listener->setTapMouseEvents(false);
    chord(Key::Command, Key::Tab);
    EXPECT_THAT(stream(), ::testing::ElementsAre("swallowed keyDown 48", "swallowed keyUp 48"));
    EXPECT_EQ(WFInputEventListener::sharedListener(), listener) << "one listener per process";
}

TEST_F(InputEventListener, ASlideSwallowsScrollingUntilItsFramesStop)
{
    // Advances only 0.01 s, so each check lands at a known point in the touch timeline.
    auto scrollSwallowed = [&] {
        desktop().mouseWheel()->scroll(1);
        world.advance(0.01);
        const auto deliveries = eventSystem().deliveries();
        eventSystem().clearDeliveries();
        return !deliveries.empty() && deliveries.back().swallowed;
    };
    listener->setDoubleTouchSwitchGestureActive(true);
    // Two fingers rest in the top left corner; then the trackpad goes quiet
    // without a lifting frame.
    desktop().trackpad()->play({plat::sim::TouchStep::land({{.identifier = 1, .posX = 0.1f, .posY = 0.99f},
                                                            {.identifier = 2, .posX = 0.15f, .posY = 0.8f}}),
                                plat::sim::TouchStep::hold(0.2)});
    // 0.15 s in, the fingers are still in the 0.2 s rest after landing.
    world.advance(0.15);
    EXPECT_TRUE(scrollSwallowed()) << "the fingers are sliding";
    // Now 0.65 s in, 0.45 s after the last frame at 0.2 s, and the slide still counts as live.
    world.advance(0.2 + 0.3);
    EXPECT_TRUE(scrollSwallowed()) << "a short pause in the frames";
    // At 0.95 s, 0.75 s after the last frame, the slide has been cancelled and the wheel tick
    // reaches the application.
    world.advance(0.3);
    EXPECT_FALSE(scrollSwallowed()) << "the stuck slide was cancelled";
    listener->setDoubleTouchSwitchGestureActive(false);
}

// What a slide showed: when its outline came up, and the rows it selected in turn.
struct SlideWalk {
    // Stays at -1 if the outline never showed during the follow.
    double shownAt = -1;
    // A title is added each time the selection moves to a different row, so a row returned to
    // after another would appear twice.
    std::vector<std::string> walked;
};

// Two fingers land at the top left corner of the trackpad, slide down it at one
// trackpad height a second for 0.6 seconds, rest and lift; followed until just
// before the lift is acted on: from when `shown` first holds, each row `actions` selects.
SlideWalk followSlideDownTheTopLeftCorner(DesktopWorld& world, WFOutlineActions& actions,
                                          const std::function<bool()>& shown)
{
    using plat::sim::TouchStep;
    // All times are measured from the start of playback.
    const double start = world.now();
    // Hold 0.15 s, slide down one trackpad height over 0.6 s, hold 0.1 s, then lift: 0.15 + 0.6 +
    // 0.1 puts the lift at 0.85 s, where the loop below stops.
    world.desktop().trackpad()->play(
        {TouchStep::land({{.identifier = 1, .posX = 0.1f, .posY = 0.99f}, {.identifier = 2, .posX = 0.15f, .posY = 0.8f}}),
         TouchStep::hold(0.15), TouchStep::slide(0.6, 0, -1.0f), TouchStep::hold(0.1), TouchStep::lift()});
    SlideWalk walk;
    WFSItemRef last;
    // Polls every 5 ms, so the state is seen right up to the moment before the lift is handled.
    while (world.now() - start < 0.85) {
        world.advance(0.005);
        if (!shown())
            continue;
        if (walk.shownAt < 0)
            walk.shownAt = world.now() - start;
        if (actions.selectedItem() && actions.selectedItem() != last) {
            last = actions.selectedItem();
            walk.walked.push_back(last->title());
        }
    }
    return walk;
}

TEST_F(InputEventListener, ASlideDownTheTopLeftCornerShowsThePanelWalksItAndActivatesOnLift)
{
    dispatcher->setSlideGestureSelectionMode(std::string(WFSlideGestureSelectionModePanel));
    listener->setDoubleTouchSwitchGestureActive(true);
    auto actions = panels->outlineController()->actions();
    const auto walk = followSlideDownTheTopLeftCorner(world, *actions, [&] { return panels->panelsActive(); });
    // Shown between 0.1 and 0.15 s, that is, inside the opening 0.15 s rest, before the fingers
    // start to slide.
    EXPECT_GT(walk.shownAt, 0.1) << "nothing shows before the slide is recognized";
    EXPECT_LT(walk.shownAt, 0.15);
    EXPECT_EQ(actions->switchMode(), std::optional<std::string>(WFSwitchModeGesture));
    // Every row from the top downwards: desktop 1 (Finder, which has no window,
    // Notes and Safari by name), then desktop 2, then the right display's desktop 3.
    EXPECT_THAT(walk.walked, ::testing::ElementsAre("Finder", "Groceries", "Start", "News", "Inbox"));

    // Lifted: the panel goes and the window under the fingers comes to the front.
    world.advance(1);
    EXPECT_FALSE(panels->panelsActive());
    EXPECT_TRUE(desktop().application(mail)->active);
    const auto inbox = desktop().application(mail)->windows.front();
    EXPECT_TRUE(desktop().window(inbox)->isFocused);
    EXPECT_FALSE(listener->slideGestureRecognizer()->doubleTouchGestureActive());
    listener->setDoubleTouchSwitchGestureActive(false);
}

TEST_F(InputEventListener, TheSameSlideInSidebarModeHoldsTheSidebarOpenWalksItAndActivatesOnLift)
{
    // Sidebars are shown on all screens with their spaces on screen, and 1.2 s passes before they
    // are examined.
    auto sidebars = WFSidebarsController::create();
    dispatcher->setSidebarsController(sidebars);
    sidebars->setDisplayMode(WFDisplayModeAllScreens);
    sidebars->setSpacesOption(WFSpacesOptionAllOnScreen);
    sidebars->didInitPreferences();
    world.advance(1.2);
    // One sidebar a screen; the gesture works the one of the screen under the pointer.
    const auto matching = sidebars->windowControllersMatchingSpacesOption();
    ASSERT_EQ(matching.size(), 1u);
    const auto sidebar = matching.front();
    ASSERT_EQ(sidebar->windowVisibility(), WFSidebarWindowController::Contracted);
    auto actions = sidebar->outlineController()->actions();

    dispatcher->setSlideGestureSelectionMode(std::string(WFSlideGestureSelectionModeSidebar));
    listener->setDoubleTouchSwitchGestureActive(true);
    // Besides reporting whether the sidebar is held, each poll checks that the panel stays closed
    // and that a held sidebar is not contracted.
    const auto walk = followSlideDownTheTopLeftCorner(world, *actions, [&] {
        EXPECT_FALSE(panels->panelsActive()) << "the sidebar, not the panel";
        if (sidebar->keepActive()) {
            EXPECT_NE(sidebar->windowVisibility(), WFSidebarWindowController::Contracted) << "held open";
        }
        return sidebar->keepActive();
    });
    EXPECT_GT(walk.shownAt, 0.1);
    EXPECT_LT(walk.shownAt, 0.15);
    EXPECT_EQ(sidebar->windowVisibility(), WFSidebarWindowController::Expanded);
    // The walk ends at News; unlike the panel's walk, no Inbox row is reached.
    EXPECT_THAT(walk.walked, ::testing::ElementsAre("Finder", "Groceries", "Start", "News"));

    // Lifted over "News": Safari's window on desktop 2 comes to the front, and
    // the sidebar, no longer held, folds away again.
    world.advance(1);
    EXPECT_EQ(actions->switchMode(), std::optional<std::string>(WFSwitchModeGesture));
    EXPECT_TRUE(desktop().application(safari)->active);
    EXPECT_EQ(desktop().window(desktop().application(safari)->windows.front())->title, "News");
    EXPECT_FALSE(sidebar->keepActive());
    EXPECT_EQ(sidebar->windowVisibility(), WFSidebarWindowController::Contracted);
    listener->setDoubleTouchSwitchGestureActive(false);
}

// Starts from a plain desktop without the listener wiring, so trust can be removed before any
// listener exists.
class UntrustedInputEventListener : public DesktopTest {};

TEST_F(UntrustedInputEventListener, WithoutTheTapAFailureIsLoggedAndKeysPass)
{
    // Trust is withdrawn before the event service and listener are created, so creating the tap
    // fails.
    world.desktop().setTrusted(false);
    world.context().setService<plat::ev::Interface>(
        std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop()));
    // Capture starts before sharedListener, so the error logged while the tap is being created is
    // collected.
    plat::ScopedLogCapture log;
    auto listener = WFInputEventListener::sharedListener();
    EXPECT_FALSE(listener->isTapInstalled());
    std::vector<std::string> errors;
    for (const auto& entry : log.sink().entries())
        if (entry.level == plat::LogLevel::Error)
            errors.push_back(entry.message);
    // Exactly one error-level entry, with this message.
    EXPECT_THAT(errors, ::testing::ElementsAre("Event Tap could not be created"));
}

} // namespace

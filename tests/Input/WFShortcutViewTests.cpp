/*
 * Drives WFShortcutView, the shortcut recorder, much as the event tap listener does, by offering
 * key and flags-changed events to the shared WFEventResponderSlot. While recording, the recorder
 * holds that slot and either consumes an event or lets it pass on. It sets a value, beeps, or
 * updates its placeholder from the modifiers held down; it stops recording once a shortcut is
 * taken, when it is disabled, when another recorder starts, or when its window resigns key.
 * Further tests cover the clicks that start and cancel recording and clear the value, the change
 * callback, and the button cell's shifted title rect.
 */
#include "Input/WFShortcutView.h"
#include "FixedKeyboard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;
using plat::ev::EventFlags;
using plat::ev::EventType;

// These flags carry device-side bits as real events do, so the expected descriptions show that the
// recorder strips them before storing a shortcut.
constexpr EventFlags kCommand = Flag::Command | Flag::LeftCommandDevice;
constexpr EventFlags kShift = Flag::Shift | Flag::LeftShiftDevice;
constexpr EventFlags kOption = Flag::Option | Flag::LeftOptionDevice;

plat::ev::Event event(EventType type, plat::ev::KeyCode key, EventFlags flags)
{
    plat::ev::Event made;
    made.type = type;
    made.keyCode = key;
    made.flags = flags;
    return made;
}
plat::ev::Event keyDown(plat::ev::KeyCode key, EventFlags flags = 0) { return event(EventType::KeyDown, key, flags); }
plat::ev::Event flagsChanged(plat::ev::KeyCode key, EventFlags flags) { return event(EventType::FlagsChanged, key, flags); }

class WFShortcutViewTest : public wftest::WorldTest {
protected:
    WFShortcutViewTest()
    {
        wftest::FixedKeyboard::install(world.context(), "us");
        recorder->setFrame(plat::Rect(0, 0, 160, 24));
        // Every value change logs the new description, or "none" when cleared, and checks that the
        // callback is handed the recorder itself.
        recorder->setShortcutValueChange([this](WFShortcutView& changed) {
            EXPECT_EQ(&changed, recorder.get());
            changes.push_back(changed.shortcutValue() ? changed.shortcutValue()->description() : "none");
        });
    }

    // What the event tap listener does: offers the event to its responder first.
    bool deliver(const plat::ev::Event& event) { return WFEventResponderSlot::shared()->offerEvent(event); }
    // The beep count is application-wide and keeps growing across cases, so tests compare before
    // and after rather than reading it directly.
    int beeps() const { return plat::ui::Application::shared().beepCount(); }

    std::shared_ptr<WFShortcutView> recorder = plat::ui::View::create<WFShortcutView>();
    std::vector<std::string> changes;
};

TEST_F(WFShortcutViewTest, RecordingSteps)
{
    struct Case {
        const char* name;
        std::vector<plat::ev::Event> events;
        bool lastConsumed;
        const char* value; // description, "none" for no value
        bool stillRecording;
        const char* placeholder;
        int beeps;
    };
    const Case cases[] = {
        {"Escape cancels and keeps the value", {keyDown(Key::Escape)}, true, "Command-Tab", false, "", 0},
        {"Delete clears the value", {keyDown(Key::Delete)}, true, "none", false, "", 0},
        {"Forward Delete clears the value", {keyDown(Key::ForwardDelete)}, true, "none", false, "", 0},
        // The keyboard sends Forward Delete with Function, which makes it a shortcut.
        {"Forward Delete as keyboards send it", {keyDown(Key::ForwardDelete, Flag::Function)}, true, "Fn-Forward Delete",
         false, "", 0},
        {"Command-W ends and goes on to close the window", {keyDown(Key::W, kCommand)}, false, "Command-Tab", false, "", 0},
        {"Command-Q ends and goes on to quit", {keyDown(Key::Q, kCommand)}, false, "Command-Tab", false, "", 0},
        {"Shift with a letter beeps", {keyDown(Key::A, kShift)}, true, "Command-Tab", true, "", 1},
        {"a letter alone beeps", {keyDown(Key::A)}, true, "Command-Tab", true, "", 1},
        {"Tab alone beeps", {keyDown(Key::Tab)}, true, "Command-Tab", true, "", 1},
        {"F5 alone is a shortcut", {keyDown(Key::F5, Flag::Function)}, true, "Fn-F5", false, "", 0},
        {"a function key needs no modifier", {keyDown(Key::F13, kShift)}, true, "Shift-F13", false, "", 0},
        {"Option-Space is a shortcut", {keyDown(Key::Space, kOption)}, true, "Option-Space", false, "", 0},
        {"Control with a letter", {keyDown(Key::K, Flag::Control)}, true, "Control-K", false, "", 0},
        {"held modifiers show as the placeholder",
         {flagsChanged(Key::Command, kCommand), flagsChanged(Key::Shift, kCommand | kShift)}, true, "Command-Tab", true,
         "Shift-Command-", 0},
        {"a modifier with a key without a name shows the modifiers", {keyDown(Key::KeypadEnter + 1, kOption)}, true,
         "Command-Tab", true, "Option-", 0},
        {"Caps Lock and device bits are not kept",
         {flagsChanged(Key::Command, kCommand), keyDown(Key::Grave, kCommand | kShift | Flag::CapsLock)}, true,
         "Shift-Command-Backtick (`)", false, "", 0},
        {"an arrow with Command keeps Function", {keyDown(Key::UpArrow, kCommand | Flag::Function)}, true, "Fn-Command-↑",
         false, "", 0},
        {"a refused key keeps recording until a good one",
         {keyDown(Key::B, kShift), keyDown(Key::B, kCommand | kShift)}, true, "Shift-Command-B", false, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from Command-Tab, so an unchanged value is visible; the check further
        // down treats any result other than Command-Tab as a newly set value.
        recorder->setShortcutValue(WFShortcut::shortcutWithKeyCode(Key::Tab, Flag::Command));
        changes.clear();
        const int beepsBefore = beeps();
        // Starting to record makes the recorder the slot's responder, and that is what lets
        // deliver reach it.
        recorder->setRecording(true);
        bool consumed = false;
        // Only the consumed result of the last event is kept and compared; earlier events in a
        // case just set up the state.
        for (const auto& e : c.events)
            consumed = deliver(e);
        EXPECT_EQ(consumed, c.lastConsumed);
        EXPECT_EQ(recorder->shortcutValue() ? recorder->shortcutValue()->description() : "none", c.value);
        EXPECT_EQ(recorder->isRecording(), c.stillRecording);
        EXPECT_EQ(recorder->shortcutPlaceholder(), c.placeholder);
        EXPECT_EQ(beeps() - beepsBefore, c.beeps);
        // The change callback runs exactly when the value was set.
        const bool set = std::string(c.value) != "Command-Tab";
        // Because "set" is inferred from the result differing from Command-Tab, a case that
        // re-records Command-Tab itself would be misjudged by this check.
        EXPECT_EQ(changes, set ? std::vector<std::string>{c.value} : std::vector<std::string>{});
        // Recording is stopped between cases so the next case starts with the slot released and
        // the placeholder cleared.
        recorder->setRecording(false);
    }
}

TEST_F(WFShortcutViewTest, OnlyARecordingRecorderTakesEvents)
{
    // A recorder that is not recording holds no slot, and calling it directly returns false and
    // leaves the value and callback untouched.
    EXPECT_FALSE(WFEventResponderSlot::shared()->eventResponder());
    EXPECT_FALSE(recorder->processEvent(keyDown(Key::Delete)));
    EXPECT_FALSE(recorder->keyDownWithEvent(keyDown(Key::Tab, kCommand)));
    EXPECT_FALSE(recorder->shortcutValue());
    EXPECT_TRUE(changes.empty());

    recorder->setRecording(true);
    EXPECT_EQ(WFEventResponderSlot::shared()->eventResponder(), recorder);
    // Key-ups are never offered to the responder, so Escape on release neither cancels nor is
    // consumed.
    EXPECT_FALSE(deliver(event(EventType::KeyUp, Key::Escape, 0))); // key-ups are not offered
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(deliver(keyDown(Key::Tab, kCommand)));
    // A recorded shortcut ends recording and frees the slot, so the following event is not
    // consumed by anyone.
    EXPECT_FALSE(WFEventResponderSlot::shared()->eventResponder());
    EXPECT_FALSE(deliver(keyDown(Key::Tab, kOption))); // the listener handles it itself now
    EXPECT_EQ(recorder->shortcutValue()->description(), "Command-Tab");
}

TEST_F(WFShortcutViewTest, OneRecorderRecordsAtATime)
{
    auto other = plat::ui::View::create<WFShortcutView>();
    recorder->setRecording(true);
    deliver(flagsChanged(Key::Option, kOption));
    EXPECT_EQ(recorder->shortcutPlaceholder(), "Option-");

    other->setRecording(true);
    // Starting a second recorder stops the first; the first one's held-modifier placeholder is
    // cleared along with the state change.
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->shortcutPlaceholder(), ""); // a state change clears it
    EXPECT_EQ(WFEventResponderSlot::shared()->eventResponder(), other);
    deliver(keyDown(Key::Tab, kOption));
    EXPECT_EQ(other->shortcutValue()->description(), "Option-Tab");
    EXPECT_FALSE(recorder->shortcutValue());

    // A recorder that goes away while recording leaves no responder behind.
    other->setRecording(true);
    // Drops the test's reference to a recorder that is still recording; afterwards the slot is
    // expected to report no responder, and the other recorder can take it.
    other.reset();
    EXPECT_FALSE(WFEventResponderSlot::shared()->eventResponder());
    recorder->setRecording(true);
    EXPECT_TRUE(recorder->isRecording());
}

TEST_F(WFShortcutViewTest, DisabledRecorderDoesNotRecord)
{
    // A disabled recorder refuses to start recording, and disabling one that is recording stops it
    // and frees the slot.
    recorder->setEnabled(false);
    recorder->setRecording(true);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(WFEventResponderSlot::shared()->eventResponder());

    recorder->setEnabled(true);
    recorder->setRecording(true);
    recorder->setEnabled(false);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(WFEventResponderSlot::shared()->eventResponder());
}

TEST_F(WFShortcutViewTest, RecordingStopsWhenItsWindowResignsKey)
{
    // Sets up a single screen before creating the two windows that take turns being key.
    plat::ui::Application::shared().setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1)});
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(100, 100, 300, 100), plat::ui::WindowStyleTitled);
    auto otherWindow = std::make_shared<plat::ui::Window>(plat::Rect(500, 100, 300, 100), plat::ui::WindowStyleTitled);
    window->setContentView(plat::ui::View::create<plat::ui::View>(plat::Rect(0, 0, 300, 100)));
    window->contentView()->addSubview(recorder);
    window->makeKeyAndOrderFront();
    recorder->setRecording(true);
    // Another window becoming key stops recording in the recorder's window.
    otherWindow->makeKeyAndOrderFront();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(WFEventResponderSlot::shared()->eventResponder());

    // After recording stopped, the window's key changes leave the recorder alone.
    window->makeKeyAndOrderFront();
    otherWindow->makeKeyAndOrderFront();
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(WFShortcutViewTest, ClicksStartAndCancelRecordingAndTheMarkClears)
{
    // Sends a mouse-down and a matching mouse-up at the same point straight to the recorder,
    // bypassing any window.
    const auto click = [this](plat::Point point) {
        recorder->mouseDown(plat::ui::Event::mouseDown(point));
        auto up = plat::ui::Event::mouseDown(point);
        up.type = plat::ui::Event::Type::MouseUp;
        recorder->mouseUp(up);
    };
    EXPECT_EQ(recorder->displayedTitle(), "Record Shortcut");
    // With no value, there is no clear mark to hit.
    EXPECT_TRUE(recorder->clearMarkRect().isEmpty());
    click({40, 12});
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->displayedTitle(), "Type Shortcut");
    deliver(flagsChanged(Key::Command, kCommand));
    // While recording, the title shows the held modifiers and then the recorded value.
    EXPECT_EQ(recorder->displayedTitle(), "Command-");
    deliver(keyDown(Key::Digit1, kCommand));
    EXPECT_EQ(recorder->displayedTitle(), "Command-1");

    // The clear mark appears only once there is a value and recording has stopped.
    const plat::Rect mark = recorder->clearMarkRect();
    ASSERT_FALSE(mark.isEmpty());
    // Clicking the body of a recorder that has a value starts recording again, and the clear mark
    // is hidden while it records.
    click({40, 12});
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(recorder->clearMarkRect().isEmpty()); // no clearing while recording
    // A click during recording cancels it and keeps the value.
    click({40, 12});
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->shortcutValue()->description(), "Command-1");
    // Clicking the mark clears the value without starting recording, which sends the "none"
    // change.
    click({mark.midX(), mark.midY()});
    EXPECT_FALSE(recorder->shortcutValue());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(changes, (std::vector<std::string>{"Command-1", "none"}));

    // A disabled recorder ignores clicks entirely.
    recorder->setEnabled(false);
    click({40, 12});
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(WFShortcutViewTest, CellTitleSitsTwoPointsLower)
{
    const plat::Rect bounds(0, 0, 160, 24);
    // The subclass moves the title's origin down by 2 points and makes it 2 points shorter; the
    // base cell returns the bounds unchanged.
    EXPECT_EQ(WFShortcutViewButtonCell().titleRectForBounds(bounds), plat::Rect(0, 2, 160, 22));
    EXPECT_EQ(plat::ui::ButtonCell().titleRectForBounds(bounds), bounds);
    // The recorder must actually use this cell for the shifted title to take effect.
    EXPECT_NE(dynamic_cast<WFShortcutViewButtonCell*>(recorder->cell()), nullptr);
}

} // namespace

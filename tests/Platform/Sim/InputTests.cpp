/*
 * Drives the simulated input devices and checks what reaches applications: keystrokes, key repeat,
 * event taps, secure input, keyboard layouts, trackpad touch scripts, scrolling, workspace notices
 * and scenario keyboard settings. Keyboard, trackpad and wheel make events that the desktop's
 * event system delivers to an application. Each delivery is recorded with its receiver and a
 * swallowed mark, and the stream helper prints it as one line. The fixture launches one frontmost
 * application with a window and makes a SimulatedEvents over the shared desktop for taps and
 * posting. It then drains the run loop and clears the record, so every test starts from no
 * deliveries. Reading deliveries runs the loop first, so queued events are counted.
 */
#include "Platform/Events/Keyboard.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/Trackpad.h"
#include "Platform/UI/RunningApplication.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "Support/DesktopWorld.h"

#include <algorithm>
#include <cmath>

namespace ev = plat::ev;
namespace Key = plat::ev::Key;
namespace Flag = plat::ev::Flag;
using plat::sim::TouchStep;

namespace {

// Key down, key up and modifier changes only; mouse events are left out, so a tap with this mask
// never sees them.
constexpr ev::EventMask kKeyMask = ev::eventMaskBit(ev::EventType::KeyDown) | ev::eventMaskBit(ev::EventType::KeyUp) |
                                   ev::eventMaskBit(ev::EventType::FlagsChanged);

class InputTest : public wftest::DesktopTest {
protected:
    // Setup: the launched application is active and owns the only window, so keys go to it unless
    // a test changes focus.
    InputTest()
    {
        safari = desktop().launch({.bundleIdentifier = "com.apple.Safari", .localizedName = "Safari"});
        desktop().openWindow(safari, {.title = "Start Page", .frame = {0, 25, 1440, 875}});
        desktop().activate(safari);
        events = std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop());
        // The loop is drained before clearing so that deliveries caused by the setup itself are
        // cleared too.
        world.runUntilIdle();
        desktop().eventSystem()->clearDeliveries();
    }

    plat::sim::Desktop& desktop() { return world.desktop(); }
    plat::sim::Keyboard& keyboard() { return *desktop().keyboard(); }

    // Runs the loop first so events still queued are delivered and appear in the record.
    std::vector<plat::sim::EventSystem::Delivery> deliveries()
    {
        world.runUntilIdle();
        return desktop().eventSystem()->deliveries();
    }

    // "keyDown 48 0x100108": what the application was given, or "swallowed …".
    std::vector<std::string> stream()
    {
        std::vector<std::string> lines;
        for (const auto& delivery : deliveries()) {
            // Holds "0x" and up to 16 uppercase hex digits for a 64-bit flag word.
            char flags[32];
            std::snprintf(flags, sizeof flags, "0x%llX", static_cast<unsigned long long>(delivery.event.flags));
            lines.push_back((delivery.swallowed ? "swallowed " : "") + ev::describe(delivery.event.type) + " " +
                            std::to_string(delivery.event.keyCode) + " " + flags +
                            (delivery.event.isRepeat ? " repeat" : ""));
        }
        return lines;
    }

    // Places the tap at the head of the session location with default options; the result is null
    // when the desktop is not trusted.
    std::shared_ptr<ev::EventTap> installTap(ev::EventTapCallback callback, ev::EventMask mask = kKeyMask)
    {
        return events->createEventTap(ev::EventTapLocation::Session, ev::EventTapPlacement::HeadInsert,
                                      ev::EventTapOptions::Default, mask, std::move(callback));
    }

    // Pid of the frontmost application that receives keys by default.
    plat::ax::Pid safari = 0;
    std::shared_ptr<plat::sim::SimulatedEvents> events;
};

} // namespace

TEST_F(InputTest, HeldLeftCommandWithTabTwiceGivesTheEventStreamWithDeviceBits)
{
    // While Command is held every key event carries its flags; releasing it leaves 0x100, the
    // value every plain key in these tests carries.
    keyboard().press(Key::Command);
    keyboard().tap(Key::Tab);
    keyboard().tap(Key::Tab);
    keyboard().release(Key::Command);
    EXPECT_EQ(stream(), (std::vector<std::string>{"flagsChanged 55 0x100108", "keyDown 48 0x100108",
                                                  "keyUp 48 0x100108", "keyDown 48 0x100108", "keyUp 48 0x100108",
                                                  "flagsChanged 55 0x100"}));
    auto all = deliveries();
    EXPECT_EQ(all[1].event.characters, "\t");
    EXPECT_EQ(all[1].receiver, safari);
    // Keystrokes from the simulated keyboard carry source pid 0, unlike events the program posts.
    EXPECT_EQ(all[1].event.sourceProcessIdentifier, 0);

    // The right-hand keys carry their own device bits; Shift with Option adds both.
    desktop().eventSystem()->clearDeliveries();
    keyboard().press(Key::RightOption);
    keyboard().press(Key::RightShift);
    keyboard().tap(Key::UpArrow); // arrows add Function and Numeric pad
    keyboard().release(Key::RightShift);
    keyboard().release(Key::RightOption);
    // Each modifier press adds its own bits to the flags and each release removes them, so the
    // flags step up and back down in the reverse order.
    EXPECT_EQ(stream(), (std::vector<std::string>{"flagsChanged 61 0x80140", "flagsChanged 60 0xA0144",
                                                  "keyDown 126 0xAA0144", "keyUp 126 0xAA0144",
                                                  "flagsChanged 60 0x80140", "flagsChanged 61 0x100"}));
}

TEST_F(InputTest, AHeldKeyRepeatsAfterTheDelayUntilReleased)
{
    // Delay 0.5 seconds before the first repeat, then one repeat every 0.1 seconds.
    keyboard().setKeyRepeat(0.5, 0.1);
    keyboard().press(Key::W);
    world.advance(0.45);
    // At 0.45 seconds the delay has not run out, so only the first keyDown is there.
    EXPECT_EQ(deliveries().size(), 1u);
    world.advance(0.27); // repeats at 0.5, 0.6 and 0.7
    keyboard().release(Key::W);
    // After the release, a further second brings no repeats.
    world.advance(1);
    EXPECT_EQ(stream(), (std::vector<std::string>{"keyDown 13 0x100", "keyDown 13 0x100 repeat",
                                                  "keyDown 13 0x100 repeat", "keyDown 13 0x100 repeat",
                                                  "keyUp 13 0x100"}));
    // A second key takes the repeat over; releasing the first does not stop it.
    desktop().eventSystem()->clearDeliveries();
    keyboard().press(Key::A);
    keyboard().press(Key::S);
    // A's release is delivered but S keeps repeating: S was pressed at the same instant, so 0.55
    // seconds later it has repeated once, at 0.5.
    keyboard().release(Key::A);
    world.advance(0.55);
    keyboard().release(Key::S);
    world.advance(1);
    EXPECT_EQ(stream(), (std::vector<std::string>{"keyDown 0 0x100", "keyDown 1 0x100", "keyUp 0 0x100",
                                                  "keyDown 1 0x100 repeat", "keyUp 1 0x100"}));
}

TEST_F(InputTest, ATapSwallowsAltersAndPassesAndSeesThePostedEventsAsTheProgramsOwn)
{
    std::vector<std::string> seen;
    // The callback swallows Tab by returning nothing, adds Shift to Escape unless it was posted,
    // and passes every other event as it came.
    auto tap = installTap([&](ev::EventType type, const ev::Event& event) -> std::optional<ev::Event> {
        seen.push_back(ev::describe(type) + (event.flags & Flag::Posted ? " posted" : ""));
        // A swallowed event is still recorded, marked swallowed, and the application is not given
        // it.
        if (event.keyCode == Key::Tab)
            return std::nullopt; // swallowed
        if (event.keyCode == Key::Escape && !(event.flags & Flag::Posted)) {
            ev::Event changed = event;
            changed.flags |= Flag::Shift;
            return changed;
        }
        return event;
    });
    ASSERT_TRUE(tap);
    EXPECT_TRUE(tap->isEnabled());
    keyboard().tap(Key::Tab);
    keyboard().tap(Key::Escape);
    // Launching the program and making it the current process makes it the source of the posted
    // event.
    desktop().setCurrentProcess(desktop().launch({.bundleIdentifier = "org.wayfold.Wayfold"}));
    // A key-down posted at the session location goes through the tap too, and the tap sees the
    // Posted flag on it.
    events->post(ev::Event::keyboard(ev::EventSource::create(ev::EventSource::StateID::HIDSystem), Key::A, true),
                 ev::EventTapLocation::Session);
    EXPECT_EQ(stream(), (std::vector<std::string>{"swallowed keyDown 48 0x100", "swallowed keyUp 48 0x100",
                                                  "keyDown 53 0x20100", "keyUp 53 0x20100", "keyDown 0 0x20000000"}));
    EXPECT_EQ(seen.back(), "keyDown posted");
    auto posted = deliveries().back();
    EXPECT_EQ(posted.event.sourceProcessIdentifier, desktop().currentProcess());
    // The posted event has no characters of its own; they are filled in from the current layout.
    EXPECT_EQ(posted.event.characters, "a"); // from the current layout
    EXPECT_EQ(posted.receiver, safari);

    // Mouse events are not in its mask; an invalidated tap sees nothing more.
    seen.clear();
    // A mouse event is posted while the tap is still valid, yet the callback never sees it, being
    // outside its mask.
    events->postMouseEvent({ev::EventType::LeftMouseDown, {100, 100}}, ev::EventTapLocation::HID);
    tap->invalidate();
    // After invalidation the tap is disabled and Tab reaches the application unswallowed.
    keyboard().tap(Key::Tab);
    world.runUntilIdle();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(tap->isEnabled());
    EXPECT_FALSE(deliveries().back().swallowed);
}

TEST_F(InputTest, ADisabledTapIsToldAndCanEnableItselfAgain)
{
    std::shared_ptr<ev::EventTap> tap;
    std::vector<ev::EventType> notices;
    bool reenable = true;
    // Disable notices come to the callback as event types; it re-enables the tap only while
    // reenable is set and swallows every key.
    tap = installTap([&](ev::EventType type, const ev::Event& event) -> std::optional<ev::Event> {
        if (type == ev::EventType::TapDisabledByTimeout || type == ev::EventType::TapDisabledByUserInput) {
            notices.push_back(type);
            if (reenable)
                tap->setEnabled(true);
            return event;
        }
        return std::nullopt; // swallows every key
    });
    // The tap is disabled at once, but the notice reaches the callback only when the run loop
    // runs.
    desktop().eventSystem()->disableTaps(ev::EventType::TapDisabledByTimeout);
    EXPECT_FALSE(tap->isEnabled());
    world.runUntilIdle();
    EXPECT_EQ(notices, std::vector<ev::EventType>{ev::EventType::TapDisabledByTimeout});
    // The callback's setEnabled(true) during the notice took effect, so the next key is swallowed
    // again.
    EXPECT_TRUE(tap->isEnabled());
    keyboard().tap(Key::A);
    EXPECT_TRUE(deliveries().back().swallowed);

    // Left disabled, keys go past it to the application.
    reenable = false;
    desktop().eventSystem()->disableTaps(ev::EventType::TapDisabledByUserInput);
    world.runUntilIdle();
    // Cleared after the notice so the stream holds only the two key events below.
    desktop().eventSystem()->clearDeliveries();
    keyboard().tap(Key::A);
    EXPECT_EQ(stream(), (std::vector<std::string>{"keyDown 0 0x100", "keyUp 0 0x100"}));
    EXPECT_EQ(notices.back(), ev::EventType::TapDisabledByUserInput);
}

TEST_F(InputTest, KeysReachTheProgramsKeyWindowWhileTheProgramIsFrontmost)
{
    struct Field : plat::ui::View {
        bool acceptsFirstResponder() const override { return true; }
        void keyDown(const plat::ui::Event& event) override { typed.push_back(event); }
        std::vector<plat::ui::Event> typed;
    };
    // The window belongs to the program and the field becomes its first responder, so keys
    // delivered to the program land in Field::keyDown.
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 100), plat::ui::WindowStyleTitled);
    auto field = plat::ui::View::create<Field>();
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(window->makeFirstResponder(field));
    auto program = desktop().launch({.bundleIdentifier = "org.wayfold.Wayfold", .localizedName = "Wayfold"});
    desktop().setCurrentProcess(program);

    // The other application is still frontmost, so this A goes to it, not to the field.
    keyboard().tap(Key::A); // Safari is in front
    world.runUntilIdle();
    desktop().activate(program);
    keyboard().press(Key::Shift);
    keyboard().tap(Key::A);
    keyboard().release(Key::Shift);
    world.runUntilIdle();
    // Exactly one key reached the field, the one typed with Shift held, so its character is "A"
    // and its flags include Shift.
    ASSERT_EQ(field->typed.size(), 1u);
    EXPECT_EQ(field->typed[0].keyCode, Key::A);
    EXPECT_EQ(field->typed[0].characters, "A");
    EXPECT_EQ(field->typed[0].modifierFlags & plat::ui::ModifierShift, plat::ui::ModifierShift);
    EXPECT_EQ(deliveries().back().receiver, program);
}

TEST_F(InputTest, WithoutTrustNoTapIsMade)
{
    desktop().setTrusted(false);
    // An untrusted desktop makes no tap, so installTap returns null.
    EXPECT_FALSE(installTap([](ev::EventType, const ev::Event& event) { return event; }));
}

TEST_F(InputTest, SecureInputKeepsKeystrokesFromTheTapsButNotFromTheApplication)
{
    int tapped = 0;
    auto tap = installTap([&](ev::EventType, const ev::Event&) -> std::optional<ev::Event> {
        ++tapped;
        return std::nullopt;
    });
    auto secure = desktop().secureInput();
    EXPECT_FALSE(secure->isSecureEventInputEnabled());
    // Secure input for the frontmost application hides keystrokes from taps; the tap would swallow
    // them, yet the application still gets both events.
    secure->setEnabled(safari, true);
    EXPECT_TRUE(secure->isSecureEventInputEnabled());
    EXPECT_EQ(secure->secureInputProcessIdentifier(), safari);
    keyboard().tap(Key::P);
    EXPECT_EQ(stream(), (std::vector<std::string>{"keyDown 35 0x100", "keyUp 35 0x100"}));
    EXPECT_EQ(tapped, 0);

    secure->setEnabled(safari, false);
    // Enabled for no known process, secure input is on but names no pid.
    secure->enableForUnknownProcess();
    EXPECT_TRUE(secure->isSecureEventInputEnabled());
    EXPECT_FALSE(secure->secureInputProcessIdentifier());
    // Turning it off with pid 0 ends the unknown-process request; the tap then sees the key-down
    // and key-up, two calls.
    secure->setEnabled(0, false);
    keyboard().tap(Key::P);
    world.runUntilIdle();
    EXPECT_EQ(tapped, 2);
}

TEST_F(InputTest, LayoutsCanBeSwitchedAndTypeTheirOwnCharacters)
{
    auto& keys = keyboard();
    EXPECT_EQ(keys.currentKeyboardLayoutInputSource()->identifier, "com.apple.keylayout.US");
    // Only enabled layouts can be selected, and German is not enabled yet.
    EXPECT_FALSE(keys.selectLayout("German")); // not enabled
    // Layouts are enabled by short name; they are then found by their full identifiers or by type.
    ASSERT_TRUE(keys.setEnabledLayouts({"US", "German", "French", "Russian"}));
    EXPECT_EQ(keys.enabledInputSources("com.apple.keylayout.French").size(), 1u);
    EXPECT_EQ(keys.enabledInputSources({}, ev::InputSourceType::KeyboardLayout).size(), 4u);
    EXPECT_EQ(keys.enabledInputSources("com.apple.keylayout.Dvorak").size(), 0u);

    ASSERT_TRUE(keys.selectLayout("German"));
    keys.tap(Key::Y);
    ASSERT_TRUE(keys.selectInputSource(keys.enabledInputSources("com.apple.keylayout.French").front()));
    // The dead circumflex followed by E types the single character ê.
    keys.tap(Key::LeftBracket); // dead circumflex
    keys.tap(Key::E);
    ASSERT_TRUE(keys.type("Ça"));
    std::string typed;
    for (const auto& delivery : deliveries())
        if (delivery.event.type == ev::EventType::KeyDown)
            typed += delivery.event.characters;
    EXPECT_EQ(typed, "zêÇa");

    // The Russian layout types no ASCII: the ASCII-capable one stays the last such.
    ASSERT_TRUE(keys.selectLayout("Russian"));
    // Russian is current but not ASCII-capable, so the ASCII-capable layout is still French, the
    // last one selected.
    EXPECT_EQ(keys.currentASCIICapableKeyboardLayoutInputSource()->identifier, "com.apple.keylayout.French");
    // Key names come from that ASCII-capable layout, so under French the Q key is named A.
    EXPECT_EQ(ev::keyName(Key::Q), "A");
    // No enabled layout has a key for this character, so typing it fails.
    EXPECT_FALSE(keys.type("☃"));
}

TEST_F(InputTest, ATouchScriptDeliversFramesAtTheScriptedRate)
{
    std::vector<ev::TouchFrame> frames;
    auto token = desktop().trackpad()->addListener([&](const ev::TouchFrame& frame) { frames.push_back(frame); });
    const double start = world.now();
    // Plays a two-finger landing, a 0.1-second slide at -2.0 along Y and a lift, one frame every
    // 0.01 seconds; the returned length is the time of the last frame, 0.12.
    const double length = desktop().trackpad()->play(
        {TouchStep::land({{.identifier = 1, .posX = 0.1f, .posY = 0.99f}, {.identifier = 2, .posX = 0.15f, .posY = 0.8f}}),
         TouchStep::slide(0.1, 0, -2.0f), TouchStep::lift()},
        0.01);
    EXPECT_DOUBLE_EQ(length, 0.12);
    world.advance(0.2);
    // Frame times: landing at 0, slides at 0.01 to 0.10, the lift at 0.11 and an empty frame at
    // 0.12.
    ASSERT_EQ(frames.size(), 13u); // landing, ten sliding, lifting, empty
    EXPECT_EQ(frames[0].touches.size(), 2u);
    EXPECT_EQ(frames[0].touches[0].state, ev::Touch::kStateMakeTouch);
    EXPECT_DOUBLE_EQ(frames[0].timestamp, start);
    for (std::size_t i = 1; i <= 10; ++i) {
        EXPECT_NEAR(frames[i].timestamp - frames[i - 1].timestamp, 0.01, 1e-9);
        EXPECT_EQ(frames[i].touches[0].state, ev::Touch::kStateTouching);
        EXPECT_FLOAT_EQ(frames[i].touches[0].velY, -2.0f);
    }
    // Finger 1 starts at 0.99 and moves -2.0 per second for 0.1 seconds: 0.99 - 0.2 = 0.79.
    EXPECT_NEAR(frames[10].touches[0].posY, 0.79f, 1e-4); // a steady slide: 0.2 down in 0.1 seconds
    EXPECT_EQ(frames[11].touches[1].state, ev::Touch::kStateBreakTouch);
    EXPECT_TRUE(frames[12].touches.empty());

    // A palm and a third finger join a running script; a reset token hears nothing more.
    frames.clear();
    // Landing, two hold frames, then a palm (size 3) and a third finger join; lifting only the
    // palm leaves fingers down, so no empty frame follows.
    desktop().trackpad()->play({TouchStep::land({{.identifier = 5, .posX = 0.5f, .posY = 0.5f}}), TouchStep::hold(0.02),
                                TouchStep::land({{.identifier = 6, .posX = 0.2f, .posY = 0.2f, .size = 3.0f},
                                                 {.identifier = 7, .posX = 0.8f, .posY = 0.5f}}),
                                TouchStep::lift({6})});
    world.advance(1);
    // Frames: landing, two holds, the joining frame and the lift frame.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[3].touches.size(), 3u);
    EXPECT_EQ(frames[3].touches[1].state, ev::Touch::kStateMakeTouch);
    EXPECT_FLOAT_EQ(frames[3].touches[1].size, 3.0f);
    EXPECT_EQ(frames[4].touches[1].state, ev::Touch::kStateBreakTouch);
    EXPECT_EQ(frames[4].touches[2].state, ev::Touch::kStateTouching);
    // Resetting the token removes the listener, so the next script adds no frames.
    token.reset();
    desktop().trackpad()->play({TouchStep::land({{.identifier = 9}}), TouchStep::lift()});
    world.advance(1);
    EXPECT_EQ(frames.size(), 5u);
}

TEST_F(InputTest, WheelClicksAndTrackpadSwipesScrollWithTheirPhases)
{
    desktop().setCursorLocation({300, 300});
    // One wheel click makes a single line-based scroll of -1 with no precise deltas; its source
    // gives 10 pixels a line.
    desktop().mouseWheel()->scroll(-1);
    // A swipe of -60 along Y over three steps with momentum: began, two changes and ended, then a
    // momentum phase of its own.
    desktop().trackpad()->swipe(0, -60, 3, true, 0.01);
    world.advance(1);
    auto all = deliveries();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_FALSE(all[0].event.hasPreciseScrollingDeltas);
    EXPECT_EQ(all[0].event.scrollingDeltaY, -1);
    EXPECT_EQ(ev::EventSource::fromEvent(all[0].event)->pixelsPerLine, 10);
    EXPECT_EQ(all[0].receiver, safari);
    using P = ev::ScrollPhase;
    const std::pair<P, P> phases[] = {{P::Began, P::None},   {P::Changed, P::None}, {P::Changed, P::None},
                                      {P::Ended, P::None},   {P::None, P::Began},   {P::None, P::Changed},
                                      {P::None, P::Changed}, {P::None, P::Changed}, {P::None, P::Changed},
                                      {P::None, P::Changed}, {P::None, P::Ended}};
    for (std::size_t i = 0; i < 11; ++i) {
        const ev::Event& event = all[i + 1].event;
        EXPECT_EQ(event.phase, phases[i].first) << i;
        EXPECT_EQ(event.momentumPhase, phases[i].second) << i;
        EXPECT_TRUE(event.hasPreciseScrollingDeltas);
        EXPECT_TRUE(event.isDirectionInvertedFromDevice);
    }
    // The first swipe event carries -60 / 3 = -20.
    EXPECT_EQ(all[1].event.scrollingDeltaY, -20);
    // The first momentum event carries -10, half a swipe step.
    EXPECT_EQ(all[5].event.scrollingDeltaY, -10); // momentum dies away
    EXPECT_NEAR(all[2].event.timestamp - all[1].event.timestamp, 0.01, 1e-9);
}

TEST_F(InputTest, TheWorkspaceAnnouncesDeactivationAndWaking)
{
    std::vector<std::string> names;
    // An empty name subscribes to every workspace notification.
    auto token = world.context().workspaceCenter().addObserver("", nullptr, [&](const plat::Notification& note) {
        names.push_back(note.name);
    });
    auto mail = desktop().launch({.bundleIdentifier = "com.apple.mail", .localizedName = "Mail"});
    world.runUntilIdle();
    // Notices from the launch are drained and dropped, so only those of the activation and the
    // wake are compared.
    names.clear();
    desktop().activate(mail);
    desktop().wake();
    world.runUntilIdle();
    // Activating Mail first announces that the frontmost application was deactivated, then the
    // activation, then the wake.
    EXPECT_EQ(names, (std::vector<std::string>{plat::ui::WorkspaceDidDeactivateApplicationNotification,
                                               plat::ui::WorkspaceDidActivateApplicationNotification,
                                               plat::ui::WorkspaceDidWakeNotification}));
}

TEST(ScenarioKeyboard, AScenarioChoosesLayoutsRepeatAndSecureInput)
{
    wftest::DesktopWorld world;
    // The scenario enables German and US with German first and current, sets the repeat delay, and
    // turns on secure input for Terminal.
    auto scenario = plat::sim::Scenario::parse(
        R"({"applications": [{"name": "Terminal", "secureInput": true}],
            "keyboard": {"layouts": ["German", "US"], "keyRepeatDelay": 0.25}})",
        "input.json");
    ASSERT_TRUE(scenario) << scenario.error;
    // Applying the scenario sets up the desktop's devices; the shared keyboard and secure input
    // then report its settings.
    plat::sim::Scenario::apply(scenario, world.desktop());
    auto keyboard = ev::Keyboard::shared();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->currentKeyboardLayoutInputSource()->identifier, "com.apple.keylayout.German");
    EXPECT_EQ(keyboard->keyRepeatDelay(), 0.25);
    EXPECT_TRUE(ev::SecureInput::shared()->isSecureEventInputEnabled());
    EXPECT_EQ(ev::SecureInput::shared()->secureInputProcessIdentifier(), world.desktop().applications().front().pid);

    auto bad = plat::sim::Scenario::parse(R"({"keyboard": {"layouts": ["US", "Klingon"]}})", "input.json");
    // An unknown layout is reported with the file, the line and the field's path including its
    // index.
    EXPECT_EQ(bad.error, "input.json: line 1: field keyboard.layouts[1]: unknown layout");
}

// A repeat at the same instant would hold the clock for ever: times outside the
// keyboard's bounds are refused at the line of their field.
TEST(ScenarioKeyboard, RepeatTimesOutsideTheirBoundsAreRefusedAtTheirLine)
{
    // Each value lies outside the range from 0.01 to 60 seconds, which the error message below
    // states.
    const std::vector<std::pair<const char*, const char*>> refused{
        {"keyRepeatInterval", "0"},    {"keyRepeatInterval", "-1"},   {"keyRepeatInterval", "1e-9"},
        {"keyRepeatInterval", "0.009"}, {"keyRepeatInterval", "61"},  {"keyRepeatDelay", "0"},
        {"keyRepeatDelay", "-0.5"},    {"keyRepeatDelay", "1e300"},
    };
    for (const auto& [field, value] : refused) {
        const std::string text =
            std::string("{\"applications\": [],\n \"keyboard\": {\n  \"") + field + "\": " + value + "}}";
        auto load = plat::sim::Scenario::parse(text, "input.json");
        EXPECT_FALSE(load) << text;
        EXPECT_EQ(load.error, std::string("input.json: line 3: field keyboard.") + field +
                                  ": expected seconds from 0.01 to 60");
    }
    // Both ends of the range are accepted.
    for (const char* value : {"0.01", "60"}) {
        auto load = plat::sim::Scenario::parse(
            std::string(R"({"keyboard": {"keyRepeatDelay": )") + value + R"(, "keyRepeatInterval": )" + value + "}}",
            "input.json");
        EXPECT_TRUE(load) << load.error;
    }
}

// Set another way than by a scenario, a zero interval still lets time move on:
// held for a second, the key repeats at the shortest interval and then stops.
TEST_F(InputTest, AKeyboardSetToRepeatAtOnceRepeatsAtTheShortestInterval)
{
    // The keyboard's own setter clamps instead of refusing: zero and NaN both become the minimum.
    keyboard().setKeyRepeat(0, std::nan(""));
    ASSERT_EQ(keyboard().keyRepeatDelay(), plat::sim::Keyboard::kMinKeyRepeatSeconds);
    ASSERT_EQ(keyboard().keyRepeatInterval(), plat::sim::Keyboard::kMinKeyRepeatSeconds);
    // A huge delay is clamped to the maximum.
    keyboard().setKeyRepeat(1e300, -1);
    EXPECT_EQ(keyboard().keyRepeatDelay(), plat::sim::Keyboard::kMaxKeyRepeatSeconds);
    // Both values below range give the minimum, so over a hold of 1.005 seconds the key repeats
    // once for each minimum step, 100 times.
    keyboard().setKeyRepeat(-1, 0);
    keyboard().press(Key::W);
    world.advance(1.005);
    keyboard().release(Key::W);
    world.advance(1);
    const auto events = stream();
    EXPECT_EQ(std::count(events.begin(), events.end(), "keyDown 13 0x100 repeat"), 100);
    EXPECT_EQ(events.back(), "keyUp 13 0x100");
}

TEST_F(InputTest, ASwipeOverTheProgramsWindowReachesItsViewsWithPhases)
{
    struct Pane : plat::ui::View {
        void scrollWheel(const plat::ui::Event& event) override { scrolled.push_back(event); }
        std::vector<plat::ui::Event> scrolled;
    };
    auto program = desktop().launch({.bundleIdentifier = "org.wayfold.Wayfold", .localizedName = "Wayfold"});
    desktop().setCurrentProcess(program);
    // Bottom-left coordinates: the window's top 100 points sit at the top of the screen.
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(0, 800, 300, 100), 0);
    auto pane = plat::ui::View::create<Pane>();
    window->setContentView(pane);
    window->orderFront();

    desktop().setCursorLocation({150, 50}); // over the window
    // A sideways swipe of 60 over two steps, no momentum: began, one change and ended, each
    // reaching the pane under the cursor.
    desktop().trackpad()->swipe(60, 0, 2, false, 0.01);
    world.advance(0.1);
    desktop().setCursorLocation({150, 500});
    // The cursor has moved off the window, so this scroll goes to the other application.
    desktop().mouseWheel()->scroll(-1); // elsewhere: Safari's
    auto all = deliveries();
    ASSERT_EQ(pane->scrolled.size(), 3u);
    EXPECT_EQ(pane->scrolled[0].phase, ev::ScrollPhase::Began);
    // The first swipe event carries 60 / 2 = 30.
    EXPECT_EQ(pane->scrolled[0].scrollingDeltaX, 30);
    EXPECT_TRUE(pane->scrolled[0].isDirectionInvertedFromDevice);
    EXPECT_EQ(pane->scrolled[2].phase, ev::ScrollPhase::Ended);
    EXPECT_EQ(all.front().receiver, program);
    EXPECT_EQ(all.back().receiver, safari);
}

TEST_F(InputTest, AWindowJoiningAllSpacesIsOnEverySpaceOfItsDisplay)
{
    // Two displays: the first has spaces 1 and 2, the second, starting at x 1440, has only space
    // 3.
    desktop().setDisplays({
        {.identifier = 1, .frame = {0, 0, 1440, 900}, .spaces = {{1}, {2}}},
        {.identifier = 2, .frame = {1440, 0, 1280, 800}, .spaces = {{3}}},
    });
    // The program runs on the desktop, so its windows are on the desktop and have spaces.
    world.runProgramOnDesktop();
    // At x 2600 the window lies on the second display, so joining all spaces gives only that
    // display's space 3.
    auto everywhere = std::make_shared<plat::ui::Window>(plat::Rect(2600, 300, 100, 100), 0);
    everywhere->setCollectionBehavior(plat::ui::CollectionBehaviorCanJoinAllSpaces);
    everywhere->orderFront();
    auto here = std::make_shared<plat::ui::Window>(plat::Rect(100, 300, 100, 100), 0);
    here->orderFront();
    auto spaces = [&](const plat::ui::Window& window) {
        return desktop().spacesForWindows(plat::ws::kSpaceMaskAll,
                                          {static_cast<plat::sim::WindowNumber>(window.windowNumber())});
    };
    EXPECT_EQ(spaces(*everywhere), std::vector<plat::ws::SpaceId>{3});
    // Without the join behaviour, a window on the first display is in space 1 only, not also space
    // 2.
    EXPECT_EQ(spaces(*here), std::vector<plat::ws::SpaceId>{1});
}

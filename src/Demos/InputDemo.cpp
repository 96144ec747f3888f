/*
 * Shows the simulated input devices and what an event tap sees of them. Keys are translated in
 * three keyboard layouts and touches are fed to a slide gesture recognizer. A tap is then
 * installed that drops Command-Tab and passes everything else, and scripted keys, a swipe and a
 * wheel click are sent. printDeliveries lists each recorded delivery with its timestamp and
 * whether it was swallowed, clearing the list each time. Last, secure input is switched on for one
 * process, the same keys are sent again, then secure input is switched off and the tap
 * invalidated.
 */
#include "Demos/InputDemo.h"

#include "Input/WFSlideGestureRecognizer.h"
#include "Platform/Events/Keyboard.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/Trackpad.h"

#include <cstdio>
#include <string>

namespace ev = plat::ev;
namespace Key = plat::ev::Key;

namespace {

void printLayouts(plat::sim::Keyboard& keyboard)
{
    std::printf("\nThe keys Q W E R T Y Z of a U.S. keyboard in three layouts, then Shift-2, Option-L and a dead key:\n");
    // The layouts are switched in turn, and US is selected again at the end for the rest of the
    // demo.
    keyboard.setEnabledLayouts({"US", "German", "French"});
    for (const char* name : {"US", "German", "French"}) {
        keyboard.selectLayout(name);
        const auto& layout = *keyboard.currentKeyboardLayoutInputSource()->keyboardLayout;
        std::string row;
        for (ev::KeyCode key : {Key::Q, Key::W, Key::E, Key::R, Key::T, Key::Y, Key::Z})
            row += layout.translate(key, 0).value_or("?");
        // dead carries the pending dead-key state from the first translate into the second, where
        // e is composed with it.
        std::uint32_t dead = 0;
        // The key that starts a dead key differs by layout: Option with E on US, the Equal key on
        // German and the LeftBracket key on French.
        const ev::KeyCode deadKey = std::string(name) == "US" ? Key::E : std::string(name) == "German" ? Key::Equal
                                                                                                       : Key::LeftBracket;
        const unsigned deadModifiers = std::string(name) == "US" ? ev::KeyModifier::Option : 0;
        // The character of the dead key itself is ignored; only the state it leaves in dead
        // matters.
        layout.translate(deadKey, ev::KeyAction::Down, deadModifiers, ev::DeadKeys::On, dead);
        std::string composed = layout.translate(Key::E, ev::KeyAction::Down, 0, ev::DeadKeys::On, dead).value_or("?");
        std::printf("  %-7s %s   Shift-2 %s   Option-L %s   dead key then e: %s   key name of Q: %s\n", name,
                    row.c_str(), layout.translate(Key::Digit2, ev::KeyModifier::Shift).value_or("?").c_str(),
                    layout.translate(Key::L, ev::KeyModifier::Option).value_or("?").c_str(), composed.c_str(),
                    ev::keyName(Key::Q, &layout).c_str());
    }
    keyboard.selectLayout("US");
}

// Prints what the slide gesture recognizer reports, as the action dispatcher would receive it.
class PrintingSlideDelegate final : public WFSlideGestureRecognizerDelegate {
public:
    void gestureRecognizer(WFSlideGestureRecognizer&, double selectItemForTouchY) override
    {
        // The value arrives as a fraction of the list's height and is printed to two decimal
        // places.
        std::printf("  select the item at %.2f of the list's height\n", selectItemForTouchY);
    }
    void activateSelectedItemForGestureRecognizer(WFSlideGestureRecognizer&) override
    {
        std::printf("  lifted: activate the selected item\n");
    }
    void cancelSelectionForGestureRecognizer(WFSlideGestureRecognizer&) override
    {
        std::printf("  cancelled: hide the Panel\n");
    }
};

void showSlideGesture(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    auto delegate = std::make_shared<PrintingSlideDelegate>();
    auto recognizer = WFSlideGestureRecognizer::create();
    recognizer->setDelegate(delegate);
    recognizer->setDoubleTouchGestureEnabled(true);
    // Finger 1 at 0.1, 0.99 and finger 2 at 0.12, 0.8. This same landing starts all three gestures
    // below.
    const plat::sim::TouchStep landing = plat::sim::TouchStep::land(
        {{.identifier = 1, .posX = 0.1f, .posY = 0.99f}, {.identifier = 2, .posX = 0.12f, .posY = 0.8f}});

    std::printf("\nThe slide gesture: two fingers rest in the top left corner, slide half the trackpad down, lift:\n");
    // Each play is followed by a one-second advance, so its output is printed before the next
    // heading.
    desktop.trackpad()->play({landing, plat::sim::TouchStep::hold(0.15), plat::sim::TouchStep::slide(0.5, 0, -1.0f),
                              plat::sim::TouchStep::lift()},
                             0.05);
    executor.advance(1);

    std::printf("\nA quick tap in the corner shows nothing; a third finger cancels a slide:\n");
    // The same landing is held only 0.05 rather than 0.15 before the lift.
    desktop.trackpad()->play({landing, plat::sim::TouchStep::hold(0.05), plat::sim::TouchStep::lift()});
    executor.advance(1);
    // The third touch lands after the rest, before any slide step.
    desktop.trackpad()->play({landing, plat::sim::TouchStep::hold(0.15),
                              plat::sim::TouchStep::land({{.identifier = 3, .posX = 0.5f, .posY = 0.4f}}),
                              plat::sim::TouchStep::lift()},
                             0.05);
    executor.advance(1);
}

void printDeliveries(plat::sim::EventSystem& events)
{
    // Prints the timestamp, swallowed or passed, and the event, then clears the list so the next
    // section shows only its own deliveries.
    for (const auto& delivery : events.deliveries())
        std::printf("  %8.3f s  %-9s %s\n", delivery.event.timestamp, delivery.swallowed ? "swallowed" : "passed",
                    ev::describe(delivery.event).c_str());
    events.clearDeliveries();
}

} // namespace

void runInputDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop)
{
    auto keyboard = desktop->keyboard();
    auto events = desktop->eventSystem();
    printLayouts(*keyboard);

    // A tap like the switcher's: it takes Tab while Command is held and lets everything else through.
    auto poster = std::make_shared<plat::sim::SimulatedEvents>(desktop);
    // FlagsChanged and ScrollWheel are in the mask as well, so modifier changes, the swipe and the
    // wheel click all pass through the tap and show in the list.
    const ev::EventMask mask = ev::eventMaskBit(ev::EventType::KeyDown) | ev::eventMaskBit(ev::EventType::KeyUp) |
                               ev::eventMaskBit(ev::EventType::FlagsChanged) |
                               ev::eventMaskBit(ev::EventType::ScrollWheel);
    // Inserted at the head of the session taps. The callback answers nullopt to swallow an event
    // and the event itself to pass it unchanged; only Tab with the Command flag set is swallowed.
    auto tap = poster->createEventTap(ev::EventTapLocation::Session, ev::EventTapPlacement::HeadInsert,
                                      ev::EventTapOptions::Default, mask,
                                      [](ev::EventType, const ev::Event& event) -> std::optional<ev::Event> {
                                          if (event.keyCode == Key::Tab && (event.flags & ev::Flag::Command))
                                              return std::nullopt;
                                          return event;
                                      });
    // Without a tap the rest of the demo is skipped.
    if (!tap) {
        std::printf("\n(no event tap: the program is not trusted)\n");
        return;
    }
    // Runs pending work and clears the deliveries, so the list starts with this section's keys.
    executor.runUntilIdle();
    events->clearDeliveries();
    std::printf("\nLeft Command held, Tab pressed twice, Command released, then \"hi\" typed, through a tap that takes Command-Tab:\n");
    keyboard->press(Key::Command);
    keyboard->tap(Key::Tab);
    executor.advance(0.3);
    keyboard->tap(Key::Tab);
    executor.advance(0.3);
    keyboard->release(Key::Command);
    keyboard->type("hi");
    executor.runUntilIdle();
    printDeliveries(*events);

    std::printf("\nA trackpad swipe with momentum, then a wheel click:\n");
    desktop->trackpad()->swipe(0, -45, 3, true);
    executor.advance(0.5);
    desktop->mouseWheel()->scroll(-1);
    executor.runUntilIdle();
    printDeliveries(*events);

    std::printf("\nTwo fingers landing in the top left corner and sliding down for 0.1 seconds:\n");
    // frames counts every frame, including those without touches. last keeps only frames with
    // touches, so it holds the positions just before the lift.
    int frames = 0;
    ev::TouchFrame last;
    auto listening = desktop->trackpad()->addListener([&](const ev::TouchFrame& frame) {
        ++frames;
        if (!frame.touches.empty())
            last = frame;
    });
    desktop->trackpad()->play({plat::sim::TouchStep::land({{.identifier = 1, .posX = 0.1f, .posY = 0.99f},
                                                           {.identifier = 2, .posX = 0.12f, .posY = 0.8f}}),
                               plat::sim::TouchStep::slide(0.1, 0, -2.0f), plat::sim::TouchStep::lift()});
    executor.advance(1);
    // front() needs at least one frame with touches to have arrived, which the landing step
    // provides.
    std::printf("  %d frames; at the lift the upper finger was at y %.2f\n", frames, last.touches.front().posY);
    showSlideGesture(executor, *desktop);

    std::printf("\nSecure input turned on by Safari: the tap no longer sees keys.\n");
    auto secure = desktop->secureInput();
    // Turned on for the bundle's pid, or 0 when it is not running, and turned off the same way
    // after the keys.
    secure->setEnabled(desktop->pidForBundleIdentifier("com.apple.Safari").value_or(0), true);
    std::printf("  secure input on: %s, held by pid %d\n", secure->isSecureEventInputEnabled() ? "yes" : "no",
                secure->secureInputProcessIdentifier().value_or(0));
    keyboard->press(Key::Command);
    keyboard->tap(Key::Tab);
    keyboard->release(Key::Command);
    executor.runUntilIdle();
    // Shows what reached the event system while secure input was on.
    printDeliveries(*events);
    secure->setEnabled(desktop->pidForBundleIdentifier("com.apple.Safari").value_or(0), false);
    // The tap is invalidated last, after secure input is off again.
    tap->invalidate();
}

/*
 * Exercises the switcher end to end on the simulated desktop. A simulated event service is
 * installed in the current context, the shared listener's dispatcher gets the default switchers
 * and a panels controller, and scripted keystrokes go through the simulated keyboard. Each step
 * advances the executor, then prints whether the panel is open, the front application and each
 * delivery the event system recorded. The demo ends with a click whose landing point the click
 * target receiver redirects.
 */
#include "Demos/EventListenerDemo.h"

#include "Input/WFInputEventListener.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelsController.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

namespace Key = plat::ev::Key;

// One line per event that went through the tap since the last call, modifier changes left out.
void printDeliveries(plat::sim::Desktop& desktop)
{
    // Reads the deliveries gathered since the last clear. The clear at the end is what makes each
    // step's list start empty.
    auto events = desktop.eventSystem();
    for (const auto& delivery : events->deliveries()) {
        if (delivery.event.type == plat::ev::EventType::FlagsChanged)
            continue;
        std::string receiver = "swallowed";
        if (!delivery.swallowed) {
            // A receiver pid with no known application prints as going to nobody.
            auto application = desktop.application(delivery.receiver);
            receiver = "to " + (application ? application->localizedName : std::string("nobody"));
        }
        std::printf("      %-40s %s\n", plat::ev::describe(delivery.event).c_str(), receiver.c_str());
    }
    events->clearDeliveries();
}

// Answers the first active application in the desktop's order, or "none" when no application is
// active.
std::string frontApplication(const plat::sim::Desktop& desktop)
{
    for (const auto& application : desktop.applications())
        if (application.active)
            return application.localizedName;
    return "none";
}

} // namespace

void runEventListenerDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop,
                          const std::filesystem::path& outputFolder)
{
    std::printf("\nThe switcher through the keyboard and the event tap listener:\n");
    plat::Context& context = plat::Context::current();
    auto events = std::make_shared<plat::sim::SimulatedEvents>(desktop);
    // Registered as the context's event interface before the listener is fetched below.
    context.setService<plat::ev::Interface>(events);
    desktop->switchToSpace(1);
    // The bundle activated last is left in front. A bundle without a running process is skipped.
    for (const char* bundle : {"com.apple.Safari", "com.apple.finder"}) {
        if (auto pid = desktop->pidForBundleIdentifier(bundle))
            desktop->activate(*pid);
    }
    // One simulated second passes after the activations, before the listener is set up.
    executor.advance(1);

    auto listener = WFInputEventListener::sharedListener();
    std::printf("  tap installed: %s\n", listener->isTapInstalled() ? "yes" : "no");
    auto dispatcher = listener->actionDispatcher();
    dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
    dispatcher->setSearchEscapeShortcutsEnabled(true);
    auto panels = WFPanelsController::create(dispatcher);
    dispatcher->setPanelsController(panels);

    plat::sim::Keyboard& keyboard = *desktop->keyboard();
    // Clears the deliveries made during setup, so the first step prints only its own keys.
    desktop->eventSystem()->clearDeliveries();
    // Each step runs its keys, lets 0.3 simulated seconds pass and then reports. The keys lambda
    // captures by reference and can use the keyboard and panels declared here.
    auto step = [&](const char* what, auto&& keys) {
        keys();
        executor.advance(0.3);
        std::printf("    %s — panel %s, in front: %s\n", what, panels->panelsActive() ? "open" : "closed",
                    frontApplication(*desktop).c_str());
        printDeliveries(*desktop);
    };

    step("Command held, Tab, Tab", [&] {
        keyboard.press(Key::Command);
        keyboard.tap(Key::Tab);
        keyboard.tap(Key::Tab);
    });
    // The first screen is pictured after the first step, while Command is still held.
    const plat::ui::Renderer renderer(2);
    const auto& screens = plat::ui::Application::shared().screens();
    if (!screens.empty()) {
        const auto path = outputFolder / "keys-command-tab.png";
        if (renderer.writeScreen(*screens.front(), path.string()))
            std::printf("  wrote %s\n", path.c_str());
    }
    step("Command released", [&] { keyboard.release(Key::Command); });
    panels->hidePanels(); // in case releasing found nothing to activate
    executor.advance(0.2);

    step("Command-` (the active application's windows), Escape with Command", [&] {
        keyboard.press(Key::Command);
        keyboard.tap(Key::Grave);
        keyboard.tap(Key::Escape);
        keyboard.release(Key::Command);
    });
    panels->hidePanels();
    executor.advance(0.2);

    step("Escape alone: re-posted to the application once released", [&] { keyboard.tap(Key::Escape); });
    step("Escape held while typing \"re\"", [&] {
        keyboard.press(Key::Escape);
        keyboard.tap(Key::R);
        keyboard.tap(Key::E);
    });
    // Read while Escape is still held, between the typing and its release.
    std::printf("      search text \"%s\"\n", panels->commandString().c_str());
    step("Escape released", [&] { keyboard.release(Key::Escape); });
    panels->hidePanels();
    executor.advance(0.2);

    auto workspace = WFSWorkspace::sharedWorkspace();
    // With no recent items list or no active process, the paused-application step is skipped
    // entirely.
    auto active = workspace->recentItemsList() ? workspace->recentItemsList()->activeProcess() : nullptr;
    if (active) {
        active->setIgnoreKeyEventsWhenActive(true);
        step(("Command-Tab while " + active->title() + " pauses the shortcuts").c_str(), [&] {
            keyboard.press(Key::Command);
            keyboard.tap(Key::Tab);
            keyboard.release(Key::Command);
        });
        // Switched back right after the step, so later sections see the process react to shortcuts
        // again.
        active->setIgnoreKeyEventsWhenActive(false);
    }

    // The click method of window activation: a click posted at the cursor lands on its target.
    listener->setTapMouseEvents(true);
    // The click is posted at the cursor. The receiver is told to put both the down and the up 200,
    // 100 points away, so the printed landing point can be compared with the posting point.
    const plat::Point cursor = desktop->cursorLocation();
    const plat::Point target{cursor.x + 200, cursor.y + 100};
    if (auto receiver = plat::ev::ClickTargetReceiver::shared()) {
        receiver->setNextMouseDownLocation(target);
        receiver->setNextMouseUpLocation(target);
    }
    // Both are posted at the HID location, and a tenth of a simulated second passes before the
    // deliveries are listed.
    events->postMouseEvent({plat::ev::EventType::LeftMouseDown, cursor}, plat::ev::EventTapLocation::HID);
    events->postMouseEvent({plat::ev::EventType::LeftMouseUp, cursor}, plat::ev::EventTapLocation::HID);
    executor.advance(0.1);
    for (const auto& delivery : desktop->eventSystem()->deliveries())
        std::printf("    the program's %s posted at %.0f,%.0f landed at %.0f,%.0f\n",
                    plat::ev::describe(delivery.event.type).c_str(), cursor.x, cursor.y, delivery.event.location.x,
                    delivery.event.location.y);
    desktop->eventSystem()->clearDeliveries();
    // Mouse tapping is switched off once the click has been listed and the deliveries cleared.
    listener->setTapMouseEvents(false);
}

/*
 * Drives a WFActionDispatcher with made-up key and scroll events and prints whether each one was
 * swallowed and what the panels show. One key goes in before a panels controller is attached. Then
 * a table of global keys is replayed as down and up pairs, with the executor drained after each.
 * Last, a Command-Tab panel stays open and takes panel keys and a wheel notch, with the selection
 * printed after each.
 */
#include "Demos/ActionDispatcherDemo.h"

#include "Input/WFActionDispatcher.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFPanelsController.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdio>
#include <string>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;
using plat::ev::EventFlags;
using plat::ev::KeyCode;

// One row of the demo: the printed label and the key code and modifier flags that are sent.
struct DemoKey {
    const char* what;
    KeyCode key;
    EventFlags flags;
};

// Short label for the outline mode in the printed panel line; any other mode prints "?".
const char* modeName(WFOutlineMode mode)
{
    switch (mode) {
    case WFOutlineModeCustomGroups: return "custom groups";
    case WFOutlineModeSpaceGroups: return "space groups";
    case WFOutlineModeRecentItems: return "recent items";
    case WFOutlineModeSearch: return "search";
    default: return "?";
    }
}

} // namespace

void runActionDispatcherDemo(plat::SimulatedExecutor& executor)
{
    std::printf("\nGlobal keys through the action dispatcher:\n");
    auto dispatcher = WFActionDispatcher::create();
    dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    dispatcher->setSearchFunctionShortcutsEnabled(true);
    // Sent before setPanelsController, so its line shows what the dispatcher does with a switch
    // key when there are no panels to show.
    const DemoKey before{"Command-Tab before the panels are attached", Key::Tab, Flag::Command | Flag::LeftCommandDevice};
    plat::ev::Event event;
    event.type = plat::ev::EventType::KeyDown;
    event.keyCode = before.key;
    event.flags = before.flags;
    std::printf("  %-46s %s\n", before.what, dispatcher->processGlobalKeyEvent(event) ? "swallowed" : "passed on");

    auto panels = WFPanelsController::create(dispatcher);
    dispatcher->setPanelsController(panels);
    const DemoKey keys[] = {
        {"Tab", Key::Tab, 0},
        {"Command-Tab", Key::Tab, Flag::Command | Flag::LeftCommandDevice},
        {"Command-Tab again, Command held", Key::Tab, Flag::Command | Flag::LeftCommandDevice},
        {"Command-` (back)", Key::Grave, Flag::Command | Flag::LeftCommandDevice},
        {"Shift-Command-` (active application only)", Key::Grave,
         Flag::Command | Flag::Shift | Flag::LeftCommandDevice | Flag::LeftShiftDevice},
        {"Option-Tab (turned off)", Key::Tab, Flag::Option | Flag::LeftOptionDevice},
        {"left Command-1", Key::Digit1, Flag::Command | Flag::LeftCommandDevice},
        {"left Command-2", Key::Digit2, Flag::Command | Flag::LeftCommandDevice},
        {"left Command-3", Key::Digit3, Flag::Command | Flag::LeftCommandDevice},
        {"Function-M", Key::M, Flag::Function},
        {"Function-A, Function held", Key::A, Flag::Function},
    };
    for (const DemoKey& key : keys) {
        event.keyCode = key.key;
        event.flags = key.flags;
        event.type = plat::ev::EventType::KeyDown;
        const bool swallowed = dispatcher->processGlobalKeyEvent(event);
        event.type = plat::ev::EventType::KeyUp;
        dispatcher->processGlobalKeyEvent(event);
        // Work the dispatcher schedules on the simulated executor runs here, so the panel state
        // printed next reflects this key.
        executor.runUntilIdle();
        const auto outline = panels->outlineController();
        std::printf("  %-46s %-9s", key.what, swallowed ? "swallowed" : "passed on");
        if (panels->panelsActive())
            std::printf("  panel: %s, hints %s, text \"%s\"", modeName(outline->mode()), outline->itemKeyType().c_str(),
                        panels->commandString().c_str());
        std::printf("\n");
        // After the Shift-Command-` row the panels are hidden, as releasing the modifiers would
        // hide them, so the next row starts closed.
        if (key.key == Key::Grave && (key.flags & Flag::Shift))
            panels->hidePanels(); // the modifiers are released
        // The last Command-digit row also closes the panels before the Function-key rows.
        if (key.key == Key::Digit3)
            panels->hidePanels();
    }

    // Inside the open panel: keys that reach it as the key window, and scrolling.
    panels->hidePanels();
    // Only a key-down is sent here, so the Command-Tab panel stays open for the keys below.
    event.keyCode = Key::Tab;
    event.flags = Flag::Command | Flag::LeftCommandDevice;
    event.type = plat::ev::EventType::KeyDown;
    dispatcher->processGlobalKeyEvent(event);
    executor.runUntilIdle();
    // Reads the selected item's title on each call, so it shows the latest move; with no selection
    // it gives "nothing".
    const auto selection = [&panels] {
        const auto& item = panels->outlineController()->actions()->selectedItem();
        return item ? item->title() : std::string("nothing");
    };
    std::printf("\nKeys and scrolling inside the open Command-Tab panel (selection: %s):\n", selection().c_str());
    const DemoKey panelKeys[] = {
        {"Down", Key::DownArrow, Flag::Function},
        {"Control-P", Key::P, Flag::Control},
        {"Command-N", Key::N, Flag::Command},
    };
    for (const DemoKey& key : panelKeys) {
        // These go through performKeyEquivalent, the path for keys that reach the open panel as
        // key window, not the global path used above.
        const bool taken =
            dispatcher->performKeyEquivalent(plat::ui::Event::keyDown(key.key, "", static_cast<std::uint32_t>(key.flags)));
        std::printf("  %-46s %-9s selection: %s\n", key.what, taken ? "taken" : "not taken", selection().c_str());
    }
    // The printed label counts a vertical delta of -1 as one wheel notch down.
    plat::ui::Event wheel = plat::ui::Event::scroll(0, -1);
    dispatcher->scrollThroughItems(wheel);
    std::printf("  %-46s %-9s selection: %s\n", "one wheel notch down", "", selection().c_str());
    panels->hidePanels();
}

/*
 * Opens the switcher panels with simulated global key presses and pictures every screen for each
 * scene, in a light and a dark variant. press sends a key down and a key up with the same
 * modifiers to the action dispatcher. runPanelsDemo connects a dispatcher to a panels controller
 * with the default switchers, a fresh search store and the number and search shortcuts enabled,
 * then plays three two-key scenes per variant. After each scene the panels are hidden and time is
 * advanced, so the next scene starts closed. At the end the theme is left on auto and the system
 * appearance on light.
 */
#include "Demos/PanelsDemo.h"

#include "Demos/DemoPictures.h"
#include "Input/WFActionDispatcher.h"
#include "Interface/WFAppearance.h"
#include "Platform/UI/Application.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindowController.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// One event is reused for both; only its type changes between the down and the up.
void press(WFActionDispatcher& dispatcher, plat::ev::KeyCode key, plat::ev::EventFlags flags)
{
    plat::ev::Event event;
    event.type = plat::ev::EventType::KeyDown;
    event.keyCode = key;
    event.flags = flags;
    dispatcher.processGlobalKeyEvent(event);
    event.type = plat::ev::EventType::KeyUp;
    dispatcher.processGlobalKeyEvent(event);
}

} // namespace

void runPanelsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                   const std::filesystem::path& outputFolder)
{
    std::printf("\nSwitcher panels over the desktop:\n");
    // The first desktop with Finder in front of Safari.
    desktop.switchToSpace(1);
    // Activated in this order, the second bundle ends up in front; a bundle with no process is
    // skipped.
    for (const char* bundle : {"com.apple.Safari", "com.apple.finder"}) {
        if (auto pid = desktop.pidForBundleIdentifier(bundle))
            desktop.activate(*pid);
    }
    executor.advance(1);
    auto workspace = WFSWorkspace::sharedWorkspace();
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    auto appearance = WFAppearance::currentAppearence();
    auto& application = plat::ui::Application::shared();

    auto dispatcher = WFActionDispatcher::create();
    dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
    dispatcher->setLeftCommandNumberShortcutsEnabled(true);
    dispatcher->setSearchFunctionShortcutsEnabled(true);
    // The panels controller is made with the dispatcher and then handed back to it, so each can
    // reach the other.
    auto panels = WFPanelsController::create(dispatcher);
    dispatcher->setPanelsController(panels);
    panels->setPanelWidth(2);

    auto configuration = WFSearch::defaultRealmConfiguration();
    configuration.path = (outputFolder / "panels-search-choices.realm").string();
    std::error_code ignored;
    // Removes the search realm and its -wal and -shm files so no stored choices carry over between
    // runs; a missing file is not an error.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(configuration.path + suffix, ignored);
    panels->outlineController()->setSearch(std::make_shared<WFSearch>(configuration));

    auto writeScreens = [&](const std::string& name) {
        const auto& screens = application.screens();
        for (std::size_t index = 0; index < screens.size(); ++index) {
            // The first screen's file has no suffix and later screens add one, e.g.
            // "panels-recent-light.png" and "panels-recent-light-screen2.png".
            const auto path = outputFolder / ("panels-" + name + (index ? "-screen" + std::to_string(index + 1) : "") + ".png");
            if (wfdemo::writeScreenPicture(*screens[index], path))
                std::printf("  wrote %s\n", path.c_str());
        }
    };
    auto describePanel = [&](const char* what) {
        // Describes only the first panel, with the panel count, frame, typed command text and row
        // count.
        const auto& first = panels->windowControllers().front();
        const plat::Rect frame = first->window()->frame();
        std::printf("  %s: %zu panels, the first at %.0f,%.0f %.0fx%.0f, text \"%s\", %d rows\n", what,
                    panels->windowControllers().size(), frame.minX(), frame.minY(), frame.width(), frame.height(),
                    panels->commandString().c_str(), first->contentView()->outlineView()->numberOfRows());
    };
    // Two keys with their modifier, the panel as they leave it, its pictures, and
    // the panel closed again as releasing the modifier closes it.
    constexpr plat::ev::EventFlags leftCommand = Flag::Command | Flag::LeftCommandDevice;
    const struct {
        const char* name;
        const char* what;
        plat::ev::KeyCode keys[2];
        plat::ev::EventFlags flags;
    } scenes[] = {
        // Tab twice: the recent items from the second window on.
        {"recent", "recent items", {Key::Tab, Key::Tab}, leftCommand},
        // 3, then 2: group 3 (the first desktop), item 2.
        {"number", "number switcher", {Key::Digit3, Key::Digit2}, leftCommand},
        // Function held while typing "re".
        {"search", "search", {Key::R, Key::E}, Flag::Function},
    };
    const struct {
        const char* name;
        const char* theme;
        plat::gfx::Appearance system;
    } variants[] = {{"light", WFAppearanceNamedVibrantLight, plat::gfx::Appearance::Light},
                    {"dark", WFAppearanceNamedVibrantDark, plat::gfx::Appearance::Dark}};
    // Variants are the outer loop, so all three scenes run in light before any runs in dark.
    for (const auto& variant : variants) {
        appearance->setTheme(variant.theme);
        application.setSystemAppearance(variant.system);
        for (const auto& scene : scenes) {
            for (plat::ev::KeyCode key : scene.keys)
                press(*dispatcher, key, scene.flags);
            // Time is advanced before the description so the panel has appeared.
            executor.advance(0.2);
            describePanel(scene.what);
            writeScreens(std::string(scene.name) + "-" + variant.name);
            // Hiding here ends each scene as releasing the modifier would, and the 0.1 s advance
            // lets the hide finish.
            panels->hidePanels();
            executor.advance(0.1);
        }
    }
    appearance->setTheme(WFAppearanceNamedAuto);
    application.setSystemAppearance(plat::gfx::Appearance::Light);
}

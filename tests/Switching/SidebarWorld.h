#pragma once

#include "Interface/WFAppearance.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Menu.h"
#include "Support/DesktopWorld.h"
#include "Switching/WFSidebarWindowController.h"

#include <memory>

namespace wftest {

// Two displays with spaces of their own: LEFT (1440 × 900) shows desktop 1 and
// has the full-screen space 2, RIGHT (1280 × 800, to its right) shows desktop 3.
// The program is the desktop's current process: its windows, menus and the
// pointer over them are the desktop's.
class SidebarTest : public DesktopTest {
protected:
    static constexpr plat::ws::SpaceId kDesktopSpace = 1, kFullScreenSpace = 2, kRightSpace = 3;

    // Runs before anything else of the set-up: the space functions are bound on first use.
    virtual void prepareDesktop() {}

    void SetUp() override
    {
        prepareDesktop();
        auto shared = world.sharedDesktop();
        world.context().setService<plat::ui::DesktopConnection>(
            std::make_shared<plat::sim::SimulatedDesktopConnection>(shared));
        world.context().setService<plat::ui::MenuPresenter>(desktop().menus());
        desktop().setDisplaysHaveSeparateSpaces(true);
        desktop().setDisplays({
            {.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900},
             .spaces = {{kDesktopSpace}, {kFullScreenSpace, plat::ws::kRawSpaceTypeFullScreen}}},
            {.identifier = 2, .uuid = "RIGHT", .frame = {1440, 0, 1280, 800}, .spaces = {{kRightSpace}}},
        });
        program = desktop().launch({.bundleIdentifier = "org.wayfold.Wayfold", .localizedName = "Wayfold"});
        desktop().setCurrentProcess(program);
        world.runUntilIdle();
    }

    plat::sim::Desktop& desktop() { return world.desktop(); }
    plat::ui::ScreenRef screen(std::size_t index) { return plat::ui::Application::shared().screens().at(index); }
    // Screen coordinates of the application framework (bottom-left origin); the
    // desktop's cursor (top-left origin) moves with it.
    void pointerAt(plat::Point point)
    {
        desktop().setCursorLocation(plat::flipPoint(point, screen(0)->frame().height()));
    }
    void setContentSize(std::int64_t size) { WFAppearance::currentAppearence()->setContentSize(size); }

    // A sidebar on a screen, shown and settled collapsed.
    std::shared_ptr<WFSidebarWindowController> shownSidebar(std::size_t screenIndex = 0)
    {
        auto sidebar = WFSidebarWindowController::windowController();
        sidebar->window()->setDisplayScreen(screen(screenIndex));
        sidebar->showWindow();
        world.advance(1.2);
        return sidebar;
    }

    plat::ax::Pid program = 0;
};

} // namespace wftest

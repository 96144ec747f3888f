/*
 * Shows an outline's context menu and drag and drop on the workspace's custom groups, in a
 * sidebar-styled outline inside a borderless window on the first screen. The simulated menus
 * answer each popped-up menu with a title queued beforehand, and the simulated drag and drop moves
 * between screen points computed from row rectangles. printGroups and printMenu write the data
 * source's groups and a menu's entries to standard output. The grouping becomes custom for the run
 * and is set back on each return after that change.
 */
#include "Demos/OutlineMenuDemo.h"

#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedDragAndDrop.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineMenuProvider.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

// Writes one line per group: the title and a colon, then the item titles. The first item follows
// the colon with a space, detected by the line still ending in ':', and the rest are separated by
// commas.
void printGroups(const WFOutlineDataSource& source)
{
    for (const auto& group : source.groups()) {
        std::string line = "    " + group->title() + ":";
        for (const auto& item : source.itemsOfGroup(group))
            line += (line.back() == ':' ? " " : ", ") + item->title();
        std::printf("%s\n", line.c_str());
    }
}

// Separators print as ---, checked entries get "[x] ", and disabled entries are marked as
// headings.
void printMenu(const plat::ui::Menu& menu)
{
    for (const auto& entry : menu.items()) {
        if (entry->isSeparatorItem())
            std::printf("      ---\n");
        else
            std::printf("      %s%s%s\n", entry->state() == plat::ui::ControlState::On ? "[x] " : "    ",
                        entry->title().c_str(), entry->isEnabled() ? "" : "  (heading)");
    }
}

} // namespace

void runOutlineMenuDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                        const std::filesystem::path& outputFolder)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    auto list = workspace->customGroupsList();
    const auto& screens = plat::ui::Application::shared().screens();
    // Without a custom groups list or a screen there is nothing to show; this return comes before
    // the grouping is changed.
    if (!list || screens.empty())
        return;
    const auto previousGrouping = workspace->grouping();
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));

    // A sidebar's outline: header style 1, item style 4, in a plain window at the
    // left edge of the first screen (the sidebar windows draw it the same way).
    auto controller = WFOutlineController::create();
    auto view = plat::ui::View::create<WFOutlineView>();
    controller->setGroupRowViewStyle(1);
    controller->setItemRowViewStyle(4);
    controller->setOutlineViews({view});
    controller->setMode(WFOutlineModeCustomGroups);
    // Reloads and expands every group. It is needed again once the view sits in its window and
    // after the drag has changed the model.
    const auto reload = [&] {
        view->reloadData();
        view->expandItem({}, true);
    };
    reload();
    const plat::Rect screenFrame = screens.front()->frame();
    // The window's height is the outline's height after the first reload, and the window is
    // centred vertically on the screen: for example, a midY of 450 and a height of 200 place it at
    // y 350.
    const double width = 300, height = view->height();
    auto window = std::make_shared<plat::ui::Window>(
        plat::Rect(screenFrame.minX(), screenFrame.midY() - height / 2, width, height), plat::ui::WindowStyleBorderless);
    window->setBackgroundColor(plat::gfx::Color::system(plat::gfx::SystemColor::WindowBackground));
    view->setFrame(plat::Rect(0, 0, width, height));
    window->setContentView(view);
    window->orderFront();
    // Reloaded again now that the view has its frame and its window.
    reload();
    std::printf("\nOutline context menu and drag and drop, in a sidebar's custom groups:\n");
    printGroups(*controller->dataSource());

    const auto& source = *controller->dataSource();
    // At least two items are needed because the second item of the first group is the one used.
    if (source.groups().empty() || source.itemsOfGroup(source.groups().front()).size() < 2) {
        std::printf("  (too few items to show)\n");
        window->close();
        workspace->setGrouping(previousGrouping);
        return;
    }
    const auto item = source.itemsOfGroup(source.groups().front())[1];
    const int row = view->rowForItem(item);
    const plat::Rect rowRect = view->rectOfRow(row);
    // Converts a point 60 pt right of a row's left edge and y down from its top from view
    // coordinates to window coordinates, then to screen coordinates, which the drag uses.
    const auto rowPoint = [&](int target, double y) {
        const plat::Rect rect = view->rectOfRow(target);
        return window->convertPointToScreen(view->convertPointToView({rect.minX() + 60, rect.minY() + y}, nullptr));
    };

    // A right click on the row: its menu, pictured while open, then its reservation chosen.
    const std::string reserve = "Reserve Spot for " + item->applicationName();
    // Pictures the whole first screen, so the open menu or the dragged row shows as well as the
    // window.
    const auto write = [&](const char* name) {
        const auto path = outputFolder / name;
        if (plat::ui::Renderer(2).writeScreen(*screens.front(), path.string()))
            std::printf("  wrote %s\n", path.c_str());
    };
    auto menus = desktop.menus();
    // Runs while each menu is open; it is cleared once the first menu has closed.
    menus->setWhileOpen([&](plat::ui::Menu& menu, plat::ui::Window&) {
        printMenu(menu);
        write("outline-context-menu.png");
    });
    // The answer is queued before the click that pops up the menu.
    menus->answerNextClick({reserve});
    // The click is at the row's vertical middle, 60 pt in, in window coordinates.
    plat::ui::Event click{plat::ui::Event::Type::RightMouseDown,
                          view->convertPointToView({rowRect.minX() + 60, rowRect.midY()}, nullptr)};
    std::printf("  right click on \"%s\":\n", item->title().c_str());
    menus->click([&] { plat::ui::Menu::popUpContextMenu(controller->menuProvider()->menuForItem(item), click, *view); });
    menus->setWhileOpen(nullptr);
    std::printf("  chose \"%s\": the slot is %s, stored under \"%s\"\n", reserve.c_str(),
                list->itemOnReservedIndexPath(item) ? "reserved" : "free", WFSCustomGroupsList::kReservationsDefaultsKey);
    // The menu is built again so its reservation entry reflects the first choice; the check mark
    // is read before the second choice.
    auto again = controller->menuProvider()->menuForItem(item);
    const auto entry = again->itemWithTitle(reserve);
    const bool checked = entry && entry->state() == plat::ui::ControlState::On;
    menus->answerNextClick({reserve});
    menus->click([&] { plat::ui::Menu::popUpContextMenu(again, click, *view); });
    std::printf("  chose it again (%s now): the slot is %s\n", checked ? "checked" : "unchecked",
                list->itemOnReservedIndexPath(item) ? "reserved" : "free");

    // The row dragged by the mouse to the end of its group, pictured on the way.
    const auto group = source.groups().front();
    // The drop point lies 2 pt above the bottom of the group's last row, so the row lands after
    // it.
    const int last = view->rowForItem(source.itemsOfGroup(group).back());
    int step = 0;
    // Counts dragging callbacks and pictures only the third.
    desktop.dragAndDrop().setWhileDragging([&](const plat::ui::DraggingSession&) {
        if (++step == 3)
            write("outline-drag.png");
    });
    const auto result = desktop.dragAndDrop().drag(rowPoint(row, rowRect.height() / 2),
                                                   rowPoint(last, view->rectOfRow(last).height() - 2));
    desktop.dragAndDrop().setWhileDragging(nullptr);
    // Queued work runs before the reload so the moved row shows in its new place.
    executor.runUntilIdle();
    reload();
    // Only a move operation counts as an accepted drop.
    std::printf("  dragged \"%s\" to the end of \"%s\": %s\n", item->title().c_str(), group->title().c_str(),
                result.operation == plat::ui::DragOperationMove ? "moved" : "refused");
    printGroups(*controller->dataSource());

    window->close();
    workspace->setGrouping(previousGrouping);
}

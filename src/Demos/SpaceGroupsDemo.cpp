/*
 * Prints the workspace's space groups three ways through the shared workspace's space groups list:
 * by desktop space across all displays, by the visible spaces of each screen, and all in one
 * group. Then it adds a desktop space on the first display, switches spaces three times 0.3 s
 * apart on the simulated executor, and prints the list's group count 0.3 s and 0.6 s after the
 * last switch, followed by the groups themselves.
 */
#include "Demos/SpaceGroupsDemo.h"

#include "Platform/UI/Application.h"
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints one line per group: its title and a colon padded to 12 columns, its items as application
// name and quoted title, or "-" when it has none, and its space number only when that is not 0.
void printGroups(const std::vector<WFSGroupRef>& groups)
{
    for (const auto& group : groups) {
        std::string items;
        for (const auto& item : group->items())
            items += (items.empty() ? "" : ", ") + item->applicationName() + " \"" + item->title() + "\"";
        std::string place;
        if (group->spaceNumber() != 0)
            place = "  (space " + std::to_string(group->spaceNumber()) + ")";
        std::printf("    %-12s %s%s\n", (group->title() + ":").c_str(), items.empty() ? "-" : items.c_str(),
                    place.c_str());
    }
}

} // namespace

void runSpaceGroupsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Lets the workspace finish its queued work on the simulated executor before the list is read,
    // so the first grouping sees the desktop's windows.
    executor.runUntilIdle();
    auto list = workspace->spaceGroupsList();
    std::printf("\nSpace groups, by desktop space across the displays (applications without windows apart):\n");
    // Every space on every display, with applications that have no window placed in a group of
    // their own.
    printGroups(list->itemsForGroupingBySpace(WFSpacesOptionAll, nullptr, WFItemDisplayInSeparateGroup));

    const auto& screens = plat::ui::Application::shared().screens();
    for (std::size_t index = 0; index < screens.size(); ++index) {
        std::printf("  Visible spaces of screen %zu (%s):\n", index + 1,
                    WFCoreGraphics::identifierForScreen(screens[index]).value_or("no identifier").c_str());
        // Only the spaces visible on this screen, with windowless applications left out.
        printGroups(list->itemsForGroupingBySpace(WFSpacesOptionVisibleOnScreen, screens[index], WFItemDisplayHidden));
    }

    std::printf("  All in one group:\n");
    printGroups(list->itemsForGroupingOne(WFSpacesOptionAll, nullptr, WFItemDisplayNormal));

    // Three space switches within a second: the groups follow half a second after the last.
    const auto displays = desktop.displays();
    // With no display there is no space to add or switch to, so the switching part is skipped.
    if (displays.empty())
        return;
    const plat::sim::SpaceId added = desktop.addSpace(displays.front().identifier, {});
    const plat::sim::SpaceId back = desktop.currentSpace(displays.front().identifier);
    // The order added, back, added ends on the new space, and each switch is followed by 0.3 s, so
    // the burst lasts 0.9 s.
    for (plat::sim::SpaceId space : {added, back, added}) {
        desktop.switchToSpace(space);
        executor.advance(0.3);
    }
    std::printf("  Switched spaces three times in 0.9 s after adding space %llu; 0.3 s after the last switch "
                "the list still has %zu desktops,\n",
                static_cast<unsigned long long>(added), list->spaceGroups().size());
    // Another 0.3 s puts the second count 0.6 s after the last switch, so the two counts show the
    // list before and after it regroups.
    executor.advance(0.3);
    std::printf("  and 0.6 s after it %zu:\n", list->spaceGroups().size());
    printGroups(list->spaceGroups());
}

/*
 * Drives the shared workspace through a scripted set of activations on the simulated desktop and
 * prints how its recent-items list reorders and how that list splits into switcher groups. It then
 * puts a badge on one Dock icon, advances the simulated clock one poll interval at a time to show
 * when the process item picks the badge up, and removes the badge again. Each change to desktop
 * state is followed by runUntilIdle or advance, so queued workspace updates have run before
 * anything is printed.
 */
#include "Demos/RecentItemsDemo.h"

#include "Workspace/Items/WFSDockProcess.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// The ", " separator is added only once something is already in the result, so items titled A and
// B give "A, B" and an empty vector gives "".
std::string titles(const std::vector<WFSItemRef>& items)
{
    std::string result;
    for (const auto& item : items)
        result += (result.empty() ? "" : ", ") + item->title();
    return result;
}

// Linear search over the workspace's processes that returns the first title match, or nullptr when
// there is none, so callers must check the result.
WFSProcessItemRef processNamed(const WFSWorkspace& workspace, const std::string& name)
{
    for (const auto& process : workspace.processes())
        if (process->title() == name)
            return process;
    return nullptr;
}

} // namespace

void runRecentItemsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    std::printf("\nRecent items and Dock badges:\n");
    // A Dock with an icon for each regular application, unless the scenario brought one.
    std::map<std::string, plat::sim::ElementId> icons;
    if (!desktop.dockProcess()) {
        for (const auto& application : desktop.applications()) {
            // Only regular applications with a bundle URL get an icon.
            if (application.activationPolicy == plat::sim::ActivationPolicy::Regular && !application.bundleUrl.empty())
                icons[application.localizedName] = desktop.addDockIcon({application.pid});
        }
    }
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Lets the workspace finish its startup work, so the first printed order reflects the
    // applications already running.
    executor.runUntilIdle();
    auto recent = workspace->recentItemsList();
    std::printf("  recent order as the section starts: %s\n", titles(recent->items()).c_str());
    // The first name comes back at the end to show an item returning to the front after others
    // were activated; names with no process are skipped.
    for (const char* name : {"Safari", "Finder", "Notes", "Safari"}) {
        auto process = processNamed(*workspace, name);
        if (!process)
            continue;
        desktop.activate(process->processIdentifier());
        executor.runUntilIdle();
        std::printf("  after activating %-6s: %s\n", name, titles(recent->items()).c_str());
    }
    auto groups = recent->itemsOnSpaces(WFSpacesOptionAll, false, WFItemDisplayInSeparateGroup, WFItemDisplayNormal,
                                        WFItemDisplayNormal);
    for (const auto& group : groups)
        std::printf("  switcher group \"%s\": %s\n", group->title().c_str(), titles(group->items()).c_str());

    auto safari = processNamed(*workspace, "Safari");
    auto icon = icons.find("Safari");
    // Without that process, or without an icon made above, the badge part of the demo is skipped.
    if (!safari || icon == icons.end())
        return;
    // Waits one Dock update delay so the process item can be matched to its icon before the badge
    // is set.
    executor.advance(WFSDockProcess::kUpdateDockItemsDelay); // the Dock reader matches the icons
    std::printf("  Safari has its Dock icon: %s\n", safari->dockItemElement() ? "yes" : "no");
    desktop.setDockBadge(icon->second, "3");
    std::printf("  Safari's Dock icon shows \"3\"; the reader polls every %g s, a new icon every fifth poll\n",
                WFSDockProcess::kUpdateInfoInterval);
    // Five steps, each one poll interval long; the badge shows up at the first poll that reads it
    // from the icon.
    for (int seconds = 3; seconds <= 15; seconds += 3) {
        executor.advance(WFSDockProcess::kUpdateInfoInterval);
        auto badge = safari->badge();
        std::printf("    %2d s later  Safari's badge: %s\n", seconds, badge ? ("\"" + *badge + "\"").c_str() : "none");
    }
    desktop.setDockBadge(icon->second, std::nullopt);
    executor.advance(WFSDockProcess::kUpdateInfoInterval);
    auto badge = safari->badge();
    // An absent badge and an empty badge both print "cleared".
    std::printf("  badge taken away, one poll later: %s\n", badge && !badge->empty() ? badge->c_str() : "cleared");
}

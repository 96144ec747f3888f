/*
 * Shows the recent-items list following application activations, and then Mail's Dock badge being
 * picked up by polling. Dock icons are added only when the desktop has no Dock process; the badge
 * part needs Mail's icon from that step, so it ends early otherwise. After each activation the
 * list is printed. The switcher's groups are printed once. The badge is then set, read over five
 * poll intervals, and removed.
 */
#include "Application/RecentItemsDemo.h"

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

// Joins the items' titles with ", "; an empty list gives an empty string.
std::string titles(const std::vector<WFSItemRef>& items)
{
    std::string result;
    for (const auto& item : items)
        result += (result.empty() ? "" : ", ") + item->title();
    return result;
}

// Returns the first process whose title matches exactly, or null when none does.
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
    // When the scenario already brought a Dock, icons stays empty, and the badge part below
    // returns early.
    if (!desktop.dockProcess()) {
        for (const auto& application : desktop.applications()) {
            // Only regular applications with a bundle URL get an icon, keyed by localized name so
            // that Mail's can be found later.
            if (application.activationPolicy == plat::sim::ActivationPolicy::Regular && !application.bundleUrl.empty())
                icons[application.localizedName] = desktop.addDockIcon({application.pid});
        }
    }
    auto workspace = WFSWorkspace::sharedWorkspace();
    executor.runUntilIdle();
    auto recent = workspace->recentItemsList();
    std::printf("  followed, in launch order: %s\n", titles(recent->items()).c_str());
    // Mail comes twice, to show how activating it again changes the list; names with no process
    // are skipped.
    for (const char* name : {"Mail", "Finder", "Notes", "Mail"}) {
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

    auto mail = processNamed(*workspace, "Mail");
    auto icon = icons.find("Mail");
    // Stops when there is no Mail process or no icon was added for it here.
    if (!mail || icon == icons.end())
        return;
    executor.advance(1.0); // the Dock reader matches the icons
    std::printf("  Mail has its Dock icon: %s\n", mail->dockItemElement() ? "yes" : "no");
    desktop.setDockBadge(icon->second, "3");
    std::printf("  Mail's Dock icon shows \"3\"; the reader polls every %g s, a new icon every fifth poll\n",
                WFSDockProcess::kUpdateInfoInterval);
    // Starts at 1.0 to count the advance above, so poll n prints 1 + n times the interval.
    double elapsed = 1.0;
    for (int poll = 1; poll <= 5; ++poll) {
        executor.advance(WFSDockProcess::kUpdateInfoInterval);
        elapsed += WFSDockProcess::kUpdateInfoInterval;
        auto badge = mail->badge();
        std::printf("    %4.1f s after start  Mail's badge: %s\n", elapsed,
                    badge ? ("\"" + *badge + "\"").c_str() : "none");
    }
    desktop.setDockBadge(icon->second, std::nullopt);
    executor.advance(3.0);
    auto badge = mail->badge();
    // A missing badge and an empty badge are both printed as "cleared".
    std::printf("  badge taken away, 3 s later: %s\n", badge && !badge->empty() ? badge->c_str() : "cleared");
}

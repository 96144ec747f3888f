/*
 * Builds the demo process items and a rules manager that starts from an empty rule list, then
 * prints which windows it tracks before and after an exclusion rule with a title pattern is added
 * for one application. An observer on the workspace center prints a line whenever the
 * rules-changed notification is posted.
 */
#include "Demos/RulesDemo.h"

#include "Demos/ItemsDemo.h"
#include "Platform/Foundation/Context.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <algorithm>
#include <cstdio>

namespace {

// Processes the manager does not track print nothing; each window of a tracked process is labelled
// tracked or hidden.
void printTracking(WFSWorkspaceRulesManager& manager, const std::vector<WFSProcessItemRef>& processes)
{
    for (const auto& process : processes) {
        if (!manager.shouldTrackProcess(*process))
            continue;
        for (const auto& window : process->windows())
            std::printf("  %-8s %-8s \"%s\"\n", manager.shouldTrackWindow(*window) ? "tracked" : "hidden",
                        process->applicationName().c_str(), window->title().c_str());
    }
}

} // namespace

void runRulesDemo(plat::sim::Desktop& desktop)
{
    std::vector<WFSProcessItemRef> processes = makeDemoItems(desktop);
    auto manager = WFSWorkspaceRulesManager::create({});
    manager->setRules({}); // start from no rules whatever an earlier run stored
    // Registered before any rule is added, so the exclusion below is reported when it happens.
    auto changes = plat::Context::current().workspaceCenter().addObserver(
        WFSWorkspaceDidChangeRulesNotification, manager.get(),
        [](const plat::Notification&) { std::printf("  (rules changed: the model re-evaluates its items)\n"); });

    std::printf("\nWindows the model tracks without rules:\n");
    printTracking(*manager, processes);

    auto mail = std::find_if(processes.begin(), processes.end(),
                             [](const WFSProcessItemRef& process) { return process->applicationName() == "Mail"; });
    // Without that application the rule part of the demo is skipped.
    if (mail == processes.end())
        return;
    std::printf("\nExcluding Mail's windows whose titles match \"^draft\":\n");
    manager->addExcludeRuleForApplicationOfProcess(**mail);
    // rules().back() is taken to be the exclusion rule just added, so the pattern applies to that
    // rule only.
    manager->setTitlePattern("^draft", manager->rules().back());
    printTracking(*manager, processes);
}

/*
 * Adds two tabs to Finder's first window on the desktop and prints how the workspace model's tab
 * groups and tab bars follow. The demo finds Finder's process item in the shared workspace. After
 * each change to the desktop it advances the executor by 2 s, so the model's delayed updates have
 * run before printTabGroups reads them.
 */
#include "Demos/NativeTabsDemo.h"

#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>

namespace {

void printTabGroups(const WFSProcessItem& process, const char* heading)
{
    std::printf("\n%s\n", heading);
    for (const auto& group : process.windowTabGroupItems()) {
        std::printf("  tab group \"%s\" with %zu window(s):", group->title().c_str(), group->windowItems().size());
        for (const auto& window : group->windowItems())
            std::printf(" #%u", window->windowId());
        std::printf("\n");
        auto bar = group->tabBar();
        if (!bar) {
            std::printf("    no tab bar\n");
            continue;
        }
        std::printf("    tab bar:");
        for (const auto& tab : bar->tabItems())
            std::printf(" [%s%s]", tab->title().c_str(), tab == bar->activeTabItem() ? " (selected)" : "");
        std::printf("\n");
    }
}

} // namespace

void runNativeTabsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    auto pid = desktop.pidForBundleIdentifier("com.apple.finder");
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Without a Finder process, or with no Finder windows, there is nothing to add tabs to and the
    // demo prints nothing.
    if (!pid || desktop.windows(*pid).empty())
        return;
    std::shared_ptr<WFSProcessItem> finder;
    for (const auto& process : workspace->processes()) {
        if (process->processIdentifier() == *pid)
            finder = process;
    }
    if (!finder)
        return;

    // The user opens two more tabs in Finder's window; each shows up in the model
    // once the tab update has run, 0.5 s after the change.
    desktop.activate(*pid);
    const plat::sim::WindowNumber first = desktop.windows(*pid).front().number;
    for (const char* title : {"Projects", "Pictures"}) {
        desktop.addTab(first, title);
        // Two seconds is well past the 0.5 s tab update, so each new tab is in the model before
        // the next one is added.
        executor.advance(2);
    }
    printTabGroups(*finder, "Finder's window with three native tabs, as one tab group with its tab bar:");

    desktop.selectTab(first);
    executor.advance(2);
    printTabGroups(*finder, "After selecting the first tab:");
}

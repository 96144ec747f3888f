#include "Support/ThreadedDesktopWorld.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Tab updates on real threads: the tab group elements and tab bars are read on
// each application's queue while the user switches and renames tabs from another
// thread and the main thread regroups the windows and applies the tab bars.
TEST(WFSNativeTabsStress, TabBarsFollowTheDesktopWhileTheUserSwitchesTabs)
{
    wftest::ThreadedDesktopWorld world;
    const auto& desktop = world.desktop();
    auto& runLoop = world.runLoop();

    constexpr int kApplications = 2;
    constexpr int kRounds = 15;
    std::vector<std::vector<plat::sim::WindowNumber>> tabs;
    for (int a = 0; a < kApplications; ++a) {
        auto pid = desktop->launch({.bundleIdentifier = "com.example.tabs" + std::to_string(a),
                                    .localizedName = "Tabs " + std::to_string(a)});
        auto first = desktop->openWindow(pid, {.title = "T0", .frame = {double(a) * 100, 40, 700, 500}});
        tabs.push_back({first, desktop->addTab(first, "T1"), desktop->addTab(first, "T2")});
    }
    auto workspace = WFSWorkspace::sharedWorkspace();

    std::thread user([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (const auto& window : tabs) {
                for (std::size_t i = 0; i < window.size(); ++i) {
                    desktop->selectTab(window[i]);
                    desktop->setTitle(window[i], "R" + std::to_string(round) + " T" + std::to_string(i));
                }
            }
        }
        for (const auto& window : tabs)
            desktop->selectTab(window[0]);
    });

    // Each application's first window ends up holding the tab bar with every
    // tab's last title, its own tab selected.
    const std::string last = "R" + std::to_string(kRounds - 1);
    auto settled = [&] {
        for (const auto& window : tabs) {
            std::shared_ptr<WFSTabBar> bar;
            for (const auto& process : workspace->processes()) {
                for (const auto& item : process->windows()) {
                    if (item->windowId() == window[0] && item->tabGroupItem())
                        bar = item->tabGroupItem()->tabBar();
                }
            }
            if (!bar || bar->tabItems().size() != window.size())
                return false;
            for (std::size_t i = 0; i < window.size(); ++i) {
                if (bar->tabItems()[i]->title() != last + " T" + std::to_string(i))
                    return false;
            }
            if (bar->activeTabItem() != bar->tabItems()[0])
                return false;
        }
        return true;
    };
    EXPECT_TRUE(runLoop.runUntil(settled));
    user.join();
}

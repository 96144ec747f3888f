/*
 * Runs four simulated applications with three windows each on real threads and checks that the
 * workspace model converges on the desktop's final state. A user thread moves and retitles every
 * window forty times while the main thread's run loop drives the model. The test waits until every
 * window shows the last round's title and x origin, then closes them all and waits for the model
 * to empty.
 */
#include "Support/ThreadedDesktopWorld.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

// Several applications tracked at once on real threads: each application's queue
// lists and reads its windows while the desktop changes from another thread and
// the main thread applies the results and answers the notifications.
TEST(WFSOtherProcessObserverStress, SeveralApplicationsTrackedWhileTheDesktopChanges)
{
    wftest::ThreadedDesktopWorld world;
    const auto& desktop = world.desktop();
    auto& runLoop = world.runLoop();

    constexpr int kApplications = 4;
    constexpr int kWindows = 3;
    constexpr int kRounds = 40;
    std::vector<plat::sim::WindowNumber> numbers;
    for (int a = 0; a < kApplications; ++a) {
        auto pid = desktop->launch({.bundleIdentifier = "com.example.app" + std::to_string(a),
                                    .localizedName = "App " + std::to_string(a)});
        for (int w = 0; w < kWindows; ++w)
            numbers.push_back(desktop->openWindow(pid, {.title = "Window " + std::to_string(w)}));
    }

    auto workspace = WFSWorkspace::sharedWorkspace();
    auto windowsInModel = [&] {
        std::vector<std::shared_ptr<WFSWindowItem>> windows;
        for (const auto& process : workspace->processes()) {
            for (const auto& window : process->windows())
                windows.push_back(window);
        }
        return windows;
    };
    // Waits for the model to list all twelve windows (4 × 3) before the user thread starts, so
    // every later change lands on a window the model already follows.
    ASSERT_TRUE(runLoop.runUntil([&] { return windowsInModel().size() == numbers.size(); }));

    // Each round touches every window twice, a move then a retitle, so the model sees interleaved
    // notifications from all four applications at once.
    std::thread user([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (auto number : numbers) {
                desktop->moveWindow(number, {double(round), double(round + 30)});
                desktop->setTitle(number, "Round " + std::to_string(round));
            }
        }
    });
    // The last round is kRounds - 1 = 39, so every window must end with the title "Round 39" and
    // origin x 39, the x that round passed to moveWindow.
    const std::string last = "Round " + std::to_string(kRounds - 1);
    // Polls on the main run loop while the user thread may still be changing windows; intermediate
    // rounds fail the check until the final values arrive.
    bool settled = runLoop.runUntil([&] {
        auto windows = windowsInModel();
        return windows.size() == numbers.size() && std::all_of(windows.begin(), windows.end(), [&](const auto& window) {
                   return window->title() == last && window->frame().origin.x == kRounds - 1;
               });
    });
    // The thread is joined before settled is checked, so it has finished whatever the wait
    // returned.
    user.join();
    EXPECT_TRUE(settled);

    // Closing every window empties the model.
    for (auto number : numbers)
        desktop->closeWindow(number);
    // Every window number was opened by the launches above, so an empty model means each close
    // notification reached it.
    EXPECT_TRUE(runLoop.runUntil([&] { return windowsInModel().empty(); }));
}

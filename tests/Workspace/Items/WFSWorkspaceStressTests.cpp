/*
 * Checks that item notifications posted from background serial queues are delivered on the main
 * queue. A context with real threads and simulated desktop services backs the shared workspace.
 * Four queues each post 200 title-change notifications for one item while the main run loop spins
 * until all 800 arrive. A separate counter records any delivery made off the main queue, and it
 * must stay at zero.
 */
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedRunningApplications.h"
#include "Platform/Sim/SimulatedWindowServer.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

// Applications' queues post item notifications while the main thread runs: every
// one reaches the observers, on the main queue.
TEST(WFSWorkspaceStress, QueuesPostItemNotificationsToTheMainQueue)
{
    // A threaded executor makes the queues run on real threads, concurrently with the main run
    // loop.
    plat::Context context(std::make_unique<plat::ThreadedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    context.setService<plat::ui::RunningApplicationService>(
        std::make_shared<plat::sim::SimulatedRunningApplications>(desktop));
    // The space groups list reads the displays and spaces as the workspace is made.
    context.setService<plat::ws::Interface>(std::make_shared<plat::sim::SimulatedWindowServer>(desktop));
    auto& runLoop = context.mainRunLoop();
    auto workspace = WFSWorkspace::sharedWorkspace();

    constexpr int kQueues = 4;
    constexpr int kPosts = 200;
    // A plain int is enough because delivery should happen only on the main queue; offMain is
    // atomic because a wrong delivery could come from any thread.
    int delivered = 0; // main queue only
    std::atomic<int> offMain{0};
    auto token = WFSWorkspace::notificationCenter().addObserver(WFSItemTitleDidChangeNotification, nullptr,
                                                                [&](const plat::Notification&) {
                                                                    if (!plat::RunLoop::isMainQueue())
                                                                        ++offMain;
                                                                    ++delivered;
                                                                });
    std::vector<std::shared_ptr<plat::SerialQueue>> queues;
    // One item serves as the notification object for every post.
    auto item = WFSWindowTabGroupItem::create(nullptr);
    for (int q = 0; q < kQueues; ++q) {
        queues.push_back(plat::SerialQueue::create("application " + std::to_string(q), plat::QoS::UserInitiated));
        for (int n = 0; n < kPosts; ++n)
            queues.back()->add([&] { workspace->postNotificationName(WFSItemTitleDidChangeNotification, item); });
    }
    // The run loop spins until the count reaches 4 × 200 = 800, and the call reports whether it
    // got there.
    EXPECT_TRUE(runLoop.runUntil([&] { return delivered == kQueues * kPosts; }));
    EXPECT_EQ(offMain.load(), 0);
}

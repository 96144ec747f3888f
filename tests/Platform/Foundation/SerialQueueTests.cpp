#include "Platform/Foundation/SerialQueue.h"
#include "Support/SimulatedWorld.h"

#include <string>
#include <vector>

using SerialQueueTest = wftest::WorldTest;

TEST_F(SerialQueueTest, OperationsRunInOrderOnTheirOwnLane)
{
    auto queue = plat::SerialQueue::create("app.queue", plat::QoS::UserInitiated);
    std::vector<int> order;
    bool onQueue = false;
    for (int i = 0; i < 3; ++i)
        queue->add([&, i] {
            order.push_back(i);
            onQueue = queue->isCurrent() && !plat::RunLoop::isMainQueue();
        });
    EXPECT_EQ(queue->operationCount(), 3u);
    world.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onQueue);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(SerialQueueTest, AHeldLaneKeepsItsWorkWhileOthersRun)
{
    auto hung = plat::SerialQueue::create("hung");
    auto healthy = plat::SerialQueue::create("healthy");
    std::vector<std::string> log;
    world.executor().hold(hung->lane());
    hung->add([&] { log.push_back("hung"); });
    healthy->add([&] { log.push_back("healthy"); });
    world.runLoop().after(5, [&] { log.push_back("main at 5"); });
    world.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"healthy", "main at 5"}));
    EXPECT_EQ(hung->operationCount(), 1u);

    world.executor().release(hung->lane());
    world.runUntilIdle();
    EXPECT_EQ(log.back(), "hung");
}

TEST_F(SerialQueueTest, CancelAllDropsWaitingOperations)
{
    auto queue = plat::SerialQueue::create("q");
    int ran = 0;
    queue->add([&] {
        ++ran;
        queue->cancelAll(); // the running operation finishes; the rest never start
    });
    queue->add([&] { ran += 10; });
    queue->add([&] { ran += 100; });
    world.runUntilIdle();
    EXPECT_EQ(ran, 1);
}

TEST_F(SerialQueueTest, MainQueueWorkHopsBackFromAQueue)
{
    auto queue = plat::SerialQueue::create("q");
    std::vector<std::string> log;
    queue->add([&] {
        log.push_back("read");
        world.runLoop().post([&] { log.push_back(plat::RunLoop::isMainQueue() ? "apply on main" : "wrong lane"); });
    });
    plat::GlobalQueue::after(plat::QoS::UserInteractive, 0.1, [&] { log.push_back("poll"); });
    world.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"read", "apply on main", "poll"}));
}

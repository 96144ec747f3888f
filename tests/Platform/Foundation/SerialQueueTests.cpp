/*
 * Checks plat::SerialQueue inside a simulated world, where nothing runs until the test calls
 * world.runUntilIdle or world.advance. Operations added to one queue run one at a time, in the
 * order they were added, on that queue's own lane and never on the main queue. A lane held through
 * the executor keeps its work waiting while other queues and the main run loop go on. Across
 * queues, work starts by due time and then in the order it was scheduled, and cancelling waiting
 * work keeps that order.
 */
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
            // Each operation overwrites the flag, so the check at the end reflects the last
            // operation to run.
            onQueue = queue->isCurrent() && !plat::RunLoop::isMainQueue();
        });
    // Nothing has run yet, so all three added operations are counted; after the world runs idle
    // the count falls to zero.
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
    // The lane is held before anything is added, so during advance(10) the hung queue's operation
    // cannot start at all.
    world.executor().hold(hung->lane());
    hung->add([&] { log.push_back("hung"); });
    healthy->add([&] { log.push_back("healthy"); });
    world.runLoop().after(5, [&] { log.push_back("main at 5"); });
    world.advance(10);
    // The healthy queue's work is due at 0 and runs before the main run loop's work at 5; nothing
    // from the held lane appears.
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
    // Only the first operation ran: adding 10 or 100 would have made the total 11 or 111.
    EXPECT_EQ(ran, 1);
}

TEST_F(SerialQueueTest, MainQueueWorkHopsBackFromAQueue)
{
    auto queue = plat::SerialQueue::create("q");
    std::vector<std::string> log;
    queue->add([&] {
        log.push_back("read");
        // Posted from inside the queue's operation, this runs on the main queue after "read" and
        // still ahead of the global work due at 0.1.
        world.runLoop().post([&] { log.push_back(plat::RunLoop::isMainQueue() ? "apply on main" : "wrong lane"); });
    });
    plat::GlobalQueue::after(plat::QoS::UserInteractive, 0.1, [&] { log.push_back("poll"); });
    world.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"read", "apply on main", "poll"}));
}

// Across queues, work starts by due time, then in the order it was scheduled: work
// added behind a queue's first operation, work due before it, and the cancellation
// of it each keep that order.
TEST_F(SerialQueueTest, QueuesStartTheirWorkByDueTimeThenInTheOrderItCame)
{
    auto a = plat::SerialQueue::create("a");
    auto b = plat::SerialQueue::create("b");
    std::vector<std::string> log;
    auto note = [&](std::string name) { return [&log, name] { log.push_back(name); }; };

    a->add(note("a1"));
    b->add(note("b1"));
    a->add(note("a2")); // behind a1
    b->add(note("b2"));
    world.runUntilIdle();
    // a2 was added after b1, so queues a and b take turns rather than a running both of its
    // operations back to back.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));

    log.clear();
    a->after(2, note("a at 2"));
    auto first = b->after(3, note("b at 3"));
    b->after(4, note("b at 4"));
    a->after(1, note("a at 1")); // before a's first
    // The cancel succeeds because "b at 3" has not started; with it gone, b's next work is the one
    // at 1.5.
    EXPECT_TRUE(first.cancel()); // b's first
    b->after(1.5, note("b at 1.5"));
    world.advance(10);
    // Sorted by due time: 1, 1.5, 2 and 4; the cancelled entry at 3 never runs.
    EXPECT_EQ(log, (std::vector<std::string>{"a at 1", "b at 1.5", "a at 2", "b at 4"}));
}

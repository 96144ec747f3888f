/*
 * Stress tests that run the threaded executor for real. Producer threads and serial queues add
 * work, and the main thread blocks in its run loop's runUntil until atomic counters reach their
 * totals. The tests then check that each serial queue ran one operation at a time, in the order
 * added, on no more threads than there are cores. Operations capture test locals by reference,
 * which only holds because every test waits for all its operations before returning.
 */
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Foundation/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Holds a context driven by a ThreadedExecutor; the tests reach the main run loop through it.
struct ThreadedWorld {
    plat::Context context{std::make_unique<plat::ThreadedExecutor>()};
};

} // namespace

// Four producer threads add 500 operations each to one queue. The counter inside holds how many
// operations are running, so any fetch_add that finds it nonzero counts an overlap.
TEST(ThreadedExecutorStress, ASerialQueueNeverRunsTwoOperationsAtOnce)
{
    ThreadedWorld world;
    auto queue = plat::SerialQueue::create("stress", plat::QoS::UserInitiated);
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    std::vector<int> order; // written only on the queue: TSan checks that claim
    constexpr int kOperations = 2000;

    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < kOperations / 4; ++i) {
                queue->add([&] {
                    if (inside.fetch_add(1) != 0)
                        overlaps.fetch_add(1);
                    // Records how many operations had finished when this one began; the vector has
                    // no lock, so two operations running at once would race here.
                    order.push_back(done.load());
                    inside.fetch_sub(1);
                    // done rises only after inside falls, so the main thread's wait on done cannot
                    // end while an operation is still inside.
                    done.fetch_add(1);
                });
            }
        });
    }
    // Joining first means all 2000 operations are queued before the wake-up operation below, which
    // the serial queue then runs after them.
    for (auto& producer : producers)
        producer.join();
    // The main thread waits on its run loop; the last operation wakes it.
    queue->add([&] { world.context.mainRunLoop().post([] {}); });
    world.context.mainRunLoop().runUntil([&] { return done.load() == kOperations; });
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(order.size(), static_cast<size_t>(kOperations));
}

// A thousand queues each get four operations at once and a fifth after one millisecond. Every
// operation checks for overlap, checks that its queue reports itself current, and records its
// thread id, so the set counts the workers that served all the queues.
TEST(ThreadedExecutorStress, AThousandSerialQueuesShareNoMoreWorkersThanCores)
{
    ThreadedWorld world;
    constexpr int kQueues = 1000;
    constexpr int kOperations = 5; // per queue: four now, then one after a delay
    struct Queue {
        std::shared_ptr<plat::SerialQueue> queue;
        std::atomic<int> inside{0};
        std::vector<int> order; // written only on the queue
    };
    std::vector<Queue> queues(kQueues);
    std::atomic<int> overlaps{0};
    std::atomic<int> notCurrent{0};
    std::atomic<int> done{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;

    // Builds the closure for queue q at position index; q is captured by reference, which holds
    // because queues is sized once and never grows.
    auto operation = [&](Queue& q, int index) {
        return [&, index] {
            if (q.inside.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            if (!q.queue->isCurrent())
                notCurrent.fetch_add(1);
            {
                std::lock_guard lock(threadsMutex);
                threads.insert(std::this_thread::get_id());
            }
            q.order.push_back(index);
            q.inside.fetch_sub(1);
            // fetch_add returns the old count, so +1 gives this operation's number; only the one
            // reaching 5000 (1000 × 5) posts the wake-up.
            if (done.fetch_add(1) + 1 == kQueues * kOperations)
                world.context.mainRunLoop().post([] {});
        };
    };
    for (int i = 0; i < kQueues; ++i)
        queues[i].queue = plat::SerialQueue::create("app." + std::to_string(i));
    for (auto& q : queues) {
        for (int index = 0; index < kOperations - 1; ++index)
            q.queue->add(operation(q, index));
        // The delayed fifth operation must still come last, as order is checked to be 0 through 4.
        q.queue->after(0.001, operation(q, kOperations - 1));
    }
    EXPECT_TRUE(world.context.mainRunLoop().runUntil([&] { return done.load() == kQueues * kOperations; }));

    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(notCurrent.load(), 0);
    // The floor of 2 covers hardware_concurrency, which may report 0 when the count is unknown.
    EXPECT_LE(threads.size(), static_cast<size_t>(std::max(2u, std::thread::hardware_concurrency())));
    std::vector<int> inOrder{0, 1, 2, 3, 4};
    for (auto& q : queues)
        ASSERT_EQ(q.order, inOrder) << q.queue->label();
}

// Eight queues each add 100 operations that post an increment to the main run loop, so counter is
// touched only on the main thread and needs no atomic. A repeating one-millisecond timer must also
// fire three times in the same run.
TEST(ThreadedExecutorStress, WorkFromManyThreadsReachesTheMainQueueAndTimersFire)
{
    ThreadedWorld world;
    auto& runLoop = world.context.mainRunLoop();
    int counter = 0; // main queue only
    std::atomic<int> posted{0};
    std::vector<std::shared_ptr<plat::SerialQueue>> queues;
    for (int q = 0; q < 8; ++q)
        queues.push_back(plat::SerialQueue::create("app." + std::to_string(q)));
    for (auto& queue : queues) {
        for (int i = 0; i < 100; ++i) {
            queue->add([&] {
                posted.fetch_add(1); // before the post, which may be the one that ends the run
                runLoop.post([&] { ++counter; });
            });
        }
    }
    int timerFires = 0;
    auto timer = plat::Timer::scheduled(0.001, true, [&](plat::Timer&) { ++timerFires; });
    bool done = runLoop.runUntil([&] { return counter == 800 && timerFires >= 3; });
    // Stops the repeating timer before timerFires and the run loop go out of scope.
    timer->invalidate();
    EXPECT_TRUE(done);
    EXPECT_EQ(posted.load(), 800);
}

TEST(ThreadedExecutorStress, AModalRunIsStoppedFromAnotherQueue)
{
    ThreadedWorld world;
    auto& runLoop = world.context.mainRunLoop();
    // Posted first so the stop comes from inside the modal run, from a global queue.
    runLoop.post([&] { plat::GlobalQueue::async(plat::QoS::UserInteractive, [&] { runLoop.stopModal(42); }); });
    // runModal returns the code passed to stopModal, here 42.
    EXPECT_EQ(runLoop.runModal(), 42);
}

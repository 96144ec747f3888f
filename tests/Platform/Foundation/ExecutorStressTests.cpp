#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Foundation/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct ThreadedWorld {
    plat::Context context{std::make_unique<plat::ThreadedExecutor>()};
};

} // namespace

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
                    order.push_back(done.load());
                    inside.fetch_sub(1);
                    done.fetch_add(1);
                });
            }
        });
    }
    for (auto& producer : producers)
        producer.join();
    // The main thread waits on its run loop; the last operation wakes it.
    queue->add([&] { world.context.mainRunLoop().post([] {}); });
    world.context.mainRunLoop().runUntil([&] { return done.load() == kOperations; });
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(order.size(), static_cast<size_t>(kOperations));
}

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
    EXPECT_EQ(runLoop.runModal(), 42);
}

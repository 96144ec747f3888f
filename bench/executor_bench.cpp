#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/ThreadedExecutor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

// The cost of the main queue's post-and-run cycle on the simulated executor,
// which every test and the demo session pay for each turn.
static void BM_SimulatedPostAndRun(benchmark::State& state)
{
    auto executor = std::make_unique<plat::SimulatedExecutor>();
    auto* simulated = executor.get();
    plat::Context context(std::move(executor));
    int counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            context.mainRunLoop().post([&counter] { ++counter; });
        simulated->runUntilIdle();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SimulatedPostAndRun)->Arg(1)->Arg(100);

// A thousand applications' serial queues on the threaded executor, each handed a
// short task at once: the queues share the pool's workers, so the process never
// holds more threads than the pool's limit beside the main thread.
static void BM_ThreadedSerialQueues(benchmark::State& state)
{
    const auto queues = static_cast<std::size_t>(state.range(0));
    auto threadCount = [] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    };
    const std::size_t threadsBefore = threadCount();
    std::size_t mostThreads = threadsBefore;
    for (auto _ : state) {
        plat::ThreadedExecutor executor;
        std::vector<plat::LaneRef> lanes;
        for (std::size_t i = 0; i < queues; ++i)
            lanes.push_back(executor.createSerialLane("queue " + std::to_string(i), plat::QoS::UserInitiated));
        std::latch done(static_cast<std::ptrdiff_t>(queues));
        for (const auto& lane : lanes) {
            executor.schedule(lane, 0, [&done] {
                // A little work, so that many tasks run at the same time.
                volatile unsigned sum = 0;
                for (unsigned i = 0; i < 20000; ++i)
                    sum = sum + i;
                done.count_down();
            });
        }
        mostThreads = std::max(mostThreads, threadCount());
        done.wait();
        mostThreads = std::max(mostThreads, threadCount());
        executor.shutdown();
    }
    state.counters["queues"] = double(queues);
    state.counters["worker_threads"] = double(mostThreads - threadsBefore);
    state.counters["worker_limit"] = double(plat::ThreadedExecutor::workerLimit());
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_ThreadedSerialQueues)->Arg(1000)->Unit(benchmark::kMillisecond);

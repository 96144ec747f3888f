#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SimulatedExecutor.h"

#include <benchmark/benchmark.h>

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

#pragma once

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace wftest {

// A fresh application world on the simulated executor: virtual clock, every queue
// a lane run on the test's thread, the user's folders in a temporary home, the
// text locale pinned to en_US. Each test gets its own and tears it down.
class SimulatedWorld {
public:
    SimulatedWorld();
    ~SimulatedWorld();

    plat::Context& context() { return *context_; }
    plat::SimulatedExecutor& executor() { return *executor_; }
    plat::RunLoop& runLoop() { return context_->mainRunLoop(); }
    const TemporaryHome& home() const { return home_; }
    double now() const { return executor_->clock().now(); }

    void runUntilIdle() { executor_->runUntilIdle(); }
    void advance(double seconds) { executor_->advance(seconds); }

private:
    TemporaryHome home_; // outlives the context, whose singletons may still write files
    plat::SimulatedExecutor* executor_;
    std::unique_ptr<plat::Context> context_;
};

// Base fixture for tests that need a world.
class WorldTest : public ::testing::Test {
protected:
    SimulatedWorld world;
};

} // namespace wftest

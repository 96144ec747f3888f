/*
 * Each Context makes itself the process-wide current one and puts back the one it replaced when
 * destroyed, so nested contexts unwind newest first.
 */
#include "Platform/Foundation/Context.h"

#include "Platform/Foundation/RunLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
std::atomic<Context*> gCurrent{nullptr};
} // namespace

Context::Context(std::unique_ptr<Executor> executor)
    : executor_(std::move(executor)), runLoop_(std::make_unique<RunLoop>(*executor_)), previous_(gCurrent.load())
{
    gCurrent.store(this);
}

Context::~Context()
{
    // Worker threads stop first so no task runs against a half-torn world.
    executor_->shutdown();
    // Singletons go before services, each newest first, then the run loop, all after the executor
    // has stopped running tasks.
    releaseNewestFirst(singletonMutex_, singletons_);
    releaseNewestFirst(serviceMutex_, services_);
    runLoop_.reset();
    gCurrent.store(previous_);
}

Context& Context::current()
{
    Context* context = gCurrent.load();
    if (!context) {
        // Aborts instead of returning a reference to nothing; currentOrNull is the call that may
        // find none.
        std::fprintf(stderr, "plat::Context::current(): no application context\n");
        std::abort();
    }
    return *context;
}

Context* Context::currentOrNull()
{
    return gCurrent.load();
}

} // namespace plat

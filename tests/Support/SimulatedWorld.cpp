#include "Support/SimulatedWorld.h"

namespace wftest {

SimulatedWorld::SimulatedWorld()
{
    auto executor = std::make_unique<plat::SimulatedExecutor>();
    executor_ = executor.get();
    context_ = std::make_unique<plat::Context>(std::move(executor));
}

SimulatedWorld::~SimulatedWorld() = default;

} // namespace wftest

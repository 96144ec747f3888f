/*
 * Pins the text locale to en_US and gives the simulated executor to a new context, keeping a raw
 * pointer to it for clock control.
 */
#include "Support/SimulatedWorld.h"

#include "Platform/Foundation/Text.h"

namespace wftest {

SimulatedWorld::SimulatedWorld()
{
    plat::text::setCurrentLocale("en_US");
    auto executor = std::make_unique<plat::SimulatedExecutor>();
    executor_ = executor.get();
    context_ = std::make_unique<plat::Context>(std::move(executor));
}

SimulatedWorld::~SimulatedWorld() = default;

} // namespace wftest

// Scenario files: any text parses or names its problem; a scenario that parses
// builds a desktop.
#include "FuzzSupport.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    auto scenario = plat::sim::Scenario::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!scenario) {
        if (scenario.error.empty())
            wffuzz::acceptedGarbage("a refused scenario without a reason");
        return 0;
    }
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    plat::sim::Desktop desktop;
    plat::sim::Scenario::apply(scenario, desktop);
    desktop.applications();
    return 0;
}

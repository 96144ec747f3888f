// Script files: any text parses or names its problem; a script that parses plays
// on a small desktop.
#include "FuzzSupport.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    // Parsed once per process and reused for every input; the script parser receives it, and each
    // input applies it to a new desktop.
    static const auto scenario = plat::sim::Scenario::parse(
        R"({"applications": [{"name": "Mail", "windows": [{"title": "Inbox"}, {"title": "Draft"}]},
                             {"name": "Notes", "windows": [{"title": "Groceries"}]}]})",
        "desk.json");
    auto script =
        plat::sim::Script::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", &scenario);
    if (!script) {
        if (script.error.empty())
            wffuzz::acceptedGarbage("a refused script without a reason");
        return 0;
    }
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    // Each input gets a fresh context and desktop, so one input's steps never carry over to the
    // next.
    plat::sim::Desktop desktop;
    plat::sim::Scenario::apply(scenario, desktop);
    // Starting at 0 also rejects a negative first time: a step at −1 fails the check at once.
    double previous = 0;
    for (const auto& step : *script.steps) {
        if (step.at < previous)
            wffuzz::acceptedGarbage("steps out of time order");
        previous = step.at;
        plat::sim::Script::perform(step, desktop);
    }
    return 0;
}

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// Opens the switcher panels over the demo desktop the way the keys do (a held
// Command-Tab, the number switcher, a Function-held search) and writes each, in
// the light and the dark appearance, as pictures of the screens to `outputFolder`.
void runPanelsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                   const std::filesystem::path& outputFolder);

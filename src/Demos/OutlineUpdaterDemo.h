#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// Shows a panel's outline following the desktop through its updater: a burst of
// new windows reloads it once, a renamed window changes its row in place, a
// hidden outline ignores the model until its owner changes the mode again.
// Writes the panel as "outline-updater.png" into `outputFolder`.
void runOutlineUpdaterDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                           const std::filesystem::path& outputFolder);

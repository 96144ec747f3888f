#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Follows the desktop's applications with the workspace root, prints the recent
// order after a few activations, and shows a Dock badge reaching an application.
void runRecentItemsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Builds workspace items for the desktop's applications and windows, prints them
// grouped and sorted, and shows a window pulled out from under a sidebar.
void runItemsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

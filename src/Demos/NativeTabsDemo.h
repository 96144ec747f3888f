#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Turns Finder's front window into a window with native tabs on the desktop and
// prints the model's tab group and tab bar for it, before and after another tab
// is selected.
void runNativeTabsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

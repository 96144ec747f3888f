#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Starts the workspace on the desktop, prints the applications it follows, then
// opens, retitles, minimizes and closes a window of the program itself and prints
// the model notifications each step posts.
void runWorkspaceDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

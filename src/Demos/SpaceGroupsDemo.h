#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Prints the workspace's space groups of the desktop: by desktop space across the
// displays, per screen, then all in one group, and a burst of space changes
// folded into one regroup.
void runSpaceGroupsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

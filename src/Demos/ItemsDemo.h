#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <vector>

// Builds workspace items for the desktop's applications and windows, prints them
// grouped and sorted, and shows a window pulled out from under a sidebar.
void runItemsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

// Items for every running application of the desktop and its windows, made the way
// the observers of the model will make them.
std::vector<WFSProcessItemRef> makeDemoItems(plat::sim::Desktop& desktop);

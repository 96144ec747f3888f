#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"

// Hands a row of global key events to the action dispatcher, with the default
// switcher definitions, left-Command number keys and Function search on, and
// prints for each whether it is swallowed and which panel it opens.
void runActionDispatcherDemo(plat::SimulatedExecutor& executor);

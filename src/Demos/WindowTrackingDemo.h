#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Starts the workspace model on the desktop and prints every application's windows
// as the model tracks them: after launch, after visiting the other spaces, and
// after windows are restored, renamed, moved and closed on the desktop.
void runWindowTrackingDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <memory>
#include <string>

// Activates a window that lies on another space while its application has a
// window on the shown one: the helper window switches space, the polling run waits
// for the switch, and the window is raised. Prints the steps and the journal.
void runActivationDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop);

// "active space N, in front: Application — "main window"" for the demo's timelines.
std::string describeDesktopFront(const plat::sim::Desktop& desktop);

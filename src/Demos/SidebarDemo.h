#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// An edge sidebar on the main screen of the demo desktop: it comes in collapsed,
// opens under the pointer, and a swipe towards its edge hides it until the
// pointer returns. Writes sidebar-collapsed.png and sidebar-expanded.png. Then
// sidebars on every screen, the area they leave the other windows, and a display
// unplugged and plugged in again.
void runSidebarDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                    const std::filesystem::path& outputFolder);

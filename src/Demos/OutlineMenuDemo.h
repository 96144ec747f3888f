#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"

#include <filesystem>

namespace plat::sim {
class Desktop;
}

// The outline's context menu and drag and drop on the desktop's custom groups,
// shown in a sidebar-styled outline in a plain window at the screen's left edge:
// a right click opens an item's menu (pictured while open), its reservation entry
// is chosen and chosen again, and a row is dragged to the end of its group
// (pictured on the way). Writes outline-context-menu.png and outline-drag.png to `outputFolder`.
void runOutlineMenuDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                        const std::filesystem::path& outputFolder);

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"

#include "Platform/UI/OutlineView.h"

#include <filesystem>
#include <memory>

class WFOutlineController;

// Shows the desktop's windows through one outline controller and its view in
// each outline mode (space groups on each screen, recent items with and without
// the other applications, a search, custom groups): the rows with their levels,
// the height the rows need and where the first item starts. The search choices
// are kept in `outputFolder`.
void runOutlineDemo(plat::SimulatedExecutor& executor, const std::filesystem::path& outputFolder);


#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// The Panel, Sidebar, Search and Rules panes in the preferences window: a
// picture of each, then an exclusion rule made in the Rules pane (the add menu,
// a title pattern typed into the table, a pattern that is no valid expression
// refused) taking windows out of a sidebar.
void runFeaturePanesDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                         const std::filesystem::path& outputFolder);

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// The General, Gestures, Appearance and About panes over a settings store:
// pictures of each, the keyboard layout pop-up rebuilt as layouts are enabled,
// and a panel and a sidebar redrawn as the Appearance pane's theme and text
// size change (light and dark, smallest and largest).
void runPreferencesPanesDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                             const std::filesystem::path& outputFolder);

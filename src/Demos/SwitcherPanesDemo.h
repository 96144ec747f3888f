#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// The Command-Tab and Number Switcher panes over a settings store wired to the
// event listener: a new switcher definition added, its shortcut recorded with
// the simulated keyboard, the new key opening the switcher (also for a store
// started again over the same defaults file), the definition removed; pictures
// of both panes and of the definition editor.
void runSwitcherPanesDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                          const std::filesystem::path& outputFolder);

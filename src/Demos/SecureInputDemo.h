#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// An application turns secure input on: the warning item comes into the menu
// bar, a click opens the panel naming the holder, and its quit button ends it.
// Writes secure-input.png (the screen) and secure-input-panel.png.
void runSecureInputDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                        const std::filesystem::path& outputFolder);

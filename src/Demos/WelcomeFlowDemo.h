#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>

// The welcome flow of a start without the accessibility permission, on the
// virtual clock: the welcome screen waiting, the user granting the permission
// in the system's settings, Continue enabled and pressed, then the preferences
// on the Welcome pane; and the accessibility alert of a permission lost later,
// stepping aside for the settings, then stopped and aborted. Pictures of each.
void runWelcomeFlowDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                        const std::filesystem::path& outputFolder);

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <filesystem>
#include <memory>

// Drives the switcher through the simulated keyboard and the event tap listener,
// as a user does: a held Command-Tab walked and released, Command-` within the
// active application, Escape alone and Escape held while typing, a paused
// application and the program's own click. Prints what each key did and which
// application received what, and writes the open switcher as pictures of the
// screens to `outputFolder`.
void runEventListenerDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop,
                          const std::filesystem::path& outputFolder);

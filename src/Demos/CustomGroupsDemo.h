#pragma once

#include "Platform/Sim/Desktop.h"

#include <filesystem>

// Arranges the desktop's applications and windows in custom groups, reserves a
// slot for one application, lets it quit and come back, and prints each step. The
// reservation is kept in the defaults file of `outputFolder`.
void runCustomGroupsDemo(plat::sim::Desktop& desktop, const std::filesystem::path& outputFolder);

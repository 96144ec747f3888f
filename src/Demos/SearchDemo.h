#pragma once

#include "Platform/Sim/Desktop.h"

#include <string>

// Types a few queries into Fast Search against the desktop's applications and
// windows and prints the groups with their scores, a remembered choice before and
// after a restart, and the key hints. The search-choice store goes to `outputFolder`.
void runSearchDemo(plat::sim::Desktop& desktop, const std::string& outputFolder);

#pragma once

#include "Platform/Sim/Desktop.h"

// Adds an exclusion rule with a title pattern for Mail and prints which of the
// desktop's windows the model tracks before and after.
void runRulesDemo(plat::sim::Desktop& desktop);

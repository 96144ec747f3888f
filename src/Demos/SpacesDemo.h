#pragma once

#include "Platform/Sim/Desktop.h"

// Prints the displays, their spaces and the windows on each, then shows a window's
// space at once through WFCoreGraphics.
void runSpacesDemo(plat::sim::Desktop& desktop);

#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

// Drives the selection of a recent-items outline the way the switcher's keys do
// (next, previous, wrapping at the ends, a number position, a fraction of the
// list), then activates the selected window as a panel does: the activation is
// queued while the panel hides, then reaches the desktop, which shows the
// window's space with the window in front.
void runOutlineActionsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop);

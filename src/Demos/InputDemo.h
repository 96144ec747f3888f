#pragma once

#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"

#include <memory>

// The simulated keyboard, trackpad and mouse wheel feeding an event tap, keyboard
// layouts with dead keys, and secure input.
void runInputDemo(plat::SimulatedExecutor& executor, const std::shared_ptr<plat::sim::Desktop>& desktop);

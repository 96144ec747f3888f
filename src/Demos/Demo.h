#pragma once

#include "Demos/DemoOptions.h"

// Runs the demo on a simulated desktop: the built-in scenario, or the one the
// options name. Answers the process's exit status (2 for an unreadable scenario).
int runDemo(const DemoOptions& options);

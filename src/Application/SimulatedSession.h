#pragma once

#include "Application/ProgramOptions.h"

// Runs the program on a simulated desktop: the scenario's applications and
// windows, the program started as it starts at login or from its icon, and the
// script's user at the keyboard, the mouse and the trackpad. Prints the run as
// a timeline and writes a picture of the screens after each step. Answers the
// process's exit status (2 for a scenario or script that cannot be used; 128
// plus its number for a run that SIGTERM, SIGINT or SIGHUP ended, after the same
// quit and writes as the user's quit).
int runSimulatedSession(const ProgramOptions& options);

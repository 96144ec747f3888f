#pragma once

#include "Application/ProgramOptions.h"

// Runs the program on a simulated desktop: the scenario's applications and
// windows, the program started as it starts at login or from its icon, and the
// script's user at the keyboard, the mouse and the trackpad. Prints the run as
// a timeline and writes a picture of the screens after each step. Answers the
// process's exit status (2 for a scenario or script that cannot be used; 128
// plus the number of the first SIGTERM, SIGINT or SIGHUP that came before the
// run's last write at exit was done: the run quits on it as on the user's quit,
// with the same writes).
int runSimulatedSession(const ProgramOptions& options);

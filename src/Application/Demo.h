#pragma once

#include <optional>
#include <string>

// Runs the demo on a simulated desktop: the built-in scenario, or the one in
// `scenarioPath`. Answers the process's exit status (2 for an unreadable scenario).
int runDemo(const std::optional<std::string>& scenarioPath);

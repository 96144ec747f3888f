#pragma once

#include <filesystem>

// Shows the log files (JSON lines, rolled by age on the virtual clock) in
// `folder`/logs, and update checks against a feed served on 127.0.0.1: the
// program's feed parameters, an update alert, a malformed and an unreachable feed.
void runLoggingAndUpdatesDemo(const std::filesystem::path& folder);

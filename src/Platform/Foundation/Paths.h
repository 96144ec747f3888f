#pragma once

#include <filesystem>
#include <string>

namespace plat {

// The program's folders, each overridable through its XDG variable (tests point
// all three at a temporary folder): settings under $XDG_CONFIG_HOME/wayfold,
// application data under $XDG_DATA_HOME/wayfold, logs under
// $XDG_STATE_HOME/wayfold/logs (crash reports beside them). The folder is created when missing.
std::string configDirectory();
std::string dataDirectory();
std::string logDirectory();
// Reports of crashes, kept beside the logs: $XDG_STATE_HOME/wayfold/crashes.
std::string crashReportDirectory();

// Points the three XDG variables at "config", "data" and "state" below `home`,
// so that a run keeps its settings, data and logs there.
void useFoldersUnder(const std::filesystem::path& home);
// The same for a run that starts as a new user: the three folders an earlier
// run left below `home` are removed first. A `home` that holds anything else is
// left as it is (it is not a run's folder) and the answer is false.
bool useFreshFoldersUnder(const std::filesystem::path& home);

} // namespace plat

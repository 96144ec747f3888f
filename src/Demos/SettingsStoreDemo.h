#pragma once

#include <filesystem>

// Shows the settings store over a defaults file of its own in `folder`: the first
// list of keyboard switchers, a few changed settings read back by the next launch,
// values read as stored, and a damaged archive kept aside in a backup file.
void runSettingsStoreDemo(const std::filesystem::path& folder);

#pragma once

#include <filesystem>

// Shows the platform foundation at work: settings written to a defaults file in
// `folder`, a keyed archive, text helpers, a regular expression and UUIDs.
void runFoundationDemo(const std::filesystem::path& folder);

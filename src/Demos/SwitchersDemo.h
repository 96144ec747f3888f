#pragma once

#include <filesystem>

namespace wfdemo {

// Prints the four switcher definitions a new user starts with, their shortcuts
// in a US and a German layout, a shortcut typed into the recorder step by step
// and the definitions archived and read back; writes a picture of the recorders
// to `folder`. Answers the exit status.
int runSwitchersDemo(const std::filesystem::path& folder);

} // namespace wfdemo

#pragma once

#include <filesystem>

namespace wfdemo {

// Writes pictures of a screen with base windows aligned on it, in the light and
// the dark appearance, to `folder`. Answers the process exit status.
int writeInterfaceKitPictures(const std::filesystem::path& folder);

} // namespace wfdemo

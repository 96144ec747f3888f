#pragma once

#include <filesystem>

namespace wfdemo {

// Writes pictures of the toolkit's outline with two groups, an open context
// menu over it, and a row being dragged to the other group, driven through
// the simulated mouse. Answers the exit status.
int writeToolkitGallery(const std::filesystem::path& folder);

} // namespace wfdemo

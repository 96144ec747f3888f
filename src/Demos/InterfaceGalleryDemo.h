#pragma once

#include <filesystem>

namespace wfdemo {

// Writes a picture of the kit's small views (labels, a badge, buttons, the
// search field with its caret, a table of rows) to `folder`. Answers the exit status.
int writeInterfaceGallery(const std::filesystem::path& folder);

} // namespace wfdemo

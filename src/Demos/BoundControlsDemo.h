#pragma once

#include <filesystem>

namespace wfdemo {

// Binds the kit's controls (checkbox, radio options, pop-up button, slider
// with tick labels) to a small settings model, works each one as a user would,
// prints what the model received, and writes a picture of them beside a source
// list of panes. Answers the exit status.
int writeBoundControlsGallery(const std::filesystem::path& folder);

} // namespace wfdemo

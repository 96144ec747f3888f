#pragma once

#include <filesystem>

namespace wfdemo {

// Writes pictures of the toolkit's outline with two groups, an open context
// menu over it, and a row being dragged to the other group, driven through
// the simulated mouse. Answers the exit status.
int writeToolkitGallery(const std::filesystem::path& folder);

// Writes pictures of the toolkit's controls (checkboxes with a mixed state,
// radio buttons, a pop-up button, a tick-mark slider, a segmented control, a
// box, a stack and a status item) and of an alert over them, answered by the script.
int writeControlsGallery(const std::filesystem::path& folder);

// Writes a picture of a window controller showing a view controller in a
// titled window whose toolbar centres the title, with a button item clicked.
int writeWindowChromePicture(const std::filesystem::path& folder);

} // namespace wfdemo

#pragma once

namespace wfdemo {

// Writes pictures of a screen with base windows aligned on it, in the light and
// the dark appearance, to the folder given by `--out DIR` (default ./out).
// Answers the process exit status.
int writeInterfaceKitPictures(int argc, char** argv);

} // namespace wfdemo

#pragma once

#include <string>

namespace plat::ui {

// Whether a path lies on a mounted disk image: the mount that holds it (the
// longest mount point that is a prefix of it) is a loop device or has an image
// file system (iso9660, udf, squashfs). Reads the mount table given.
bool isOnDiskImage(const std::string& path, const std::string& mountTable = "/proc/self/mounts");

} // namespace plat::ui

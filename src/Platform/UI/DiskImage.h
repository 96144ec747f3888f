#pragma once

#include <string>

namespace plat::ui {

// The running system's table of mounts.
inline constexpr const char* kSystemMountTable = "/proc/self/mounts";

// Whether a path lies on a mounted disk image: the mount that holds it (the
// longest mount point that is a prefix of it) is a loop device or has an image
// file system (iso9660, udf, squashfs). Reads the mount table given.
bool isOnDiskImage(const std::string& path, const std::string& mountTable = kSystemMountTable);

} // namespace plat::ui

#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

// Reads a whole file that the program takes as input. Only a regular file is
// read (a FIFO, a device or a folder would hang or never end), and only up to
// `maxBytes`: a larger one is refused before it is read. On refusal the answer
// is nothing and `error` says why ("cannot be read (No such file or directory)",
// "is not a regular file", "is larger than 8 MiB").
std::optional<std::string> readInputFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error);

// Where a damaged file is kept: "<file><suffix>", or "<file><suffix>-2", -3, ...
// when that is taken, so an earlier one is never replaced.
std::filesystem::path unusedAsidePath(const std::filesystem::path& file, const std::string& suffix);

// "8 MiB", "512 KiB", "300 bytes".
std::string describeSize(std::size_t bytes);

} // namespace plat

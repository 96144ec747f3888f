#pragma once

#include <filesystem>

namespace plat::ui {
class Screen;
class Window;
} // namespace plat::ui

namespace wfdemo {

// Write a picture at two pixels a point; false (said on stderr) when the file cannot be written.
bool writeWindowPicture(plat::ui::Window& window, const std::filesystem::path& path);
bool writeScreenPicture(const plat::ui::Screen& screen, const std::filesystem::path& path);

} // namespace wfdemo

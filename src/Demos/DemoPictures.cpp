/*
 * Wraps the renderer's two writes so that a failure is reported on stderr with its path, while the
 * result passes through unchanged.
 */
#include "Demos/DemoPictures.h"

#include "Platform/UI/Renderer.h"

#include <cstdio>

namespace wfdemo {

namespace {

bool written(bool ok, const std::filesystem::path& path)
{
    if (!ok)
        std::fprintf(stderr, "wayfold: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

bool writeWindowPicture(plat::ui::Window& window, const std::filesystem::path& path)
{
    return written(plat::ui::Renderer(2).writeWindow(window, path.string()), path);
}

bool writeScreenPicture(const plat::ui::Screen& screen, const std::filesystem::path& path)
{
    return written(plat::ui::Renderer(2).writeScreen(screen, path.string()), path);
}

} // namespace wfdemo

#pragma once

#include "Platform/Graphics/Bitmap.h"
#include "Platform/UI/Screen.h"

#include <memory>
#include <string>

namespace plat::gfx {
class GraphicsContext;
}

namespace plat::ui {

class View;
class Window;

// Draws what the application shows: one window, or a whole screen with its
// menu bar and every visible window on it at its level, order, frame and alpha.
class Renderer {
public:
    // `scale`: pixels per point of the pictures.
    explicit Renderer(double scale = 2) : scale_(scale) {}

    std::unique_ptr<gfx::Bitmap> renderWindow(Window& window) const;
    std::unique_ptr<gfx::Bitmap> renderScreen(const Screen& screen) const;
    bool writeWindow(Window& window, const std::string& path) const;
    bool writeScreen(const Screen& screen, const std::string& path) const;

private:
    // Draws the window with its top-left corner at the context's origin.
    void drawWindow(Window& window, gfx::GraphicsContext& context) const;
    void drawView(View& view, double windowHeight, gfx::GraphicsContext& context) const;

    double scale_;
};

} // namespace plat::ui

#pragma once

#include "Platform/UI/Screen.h"

#include <memory>
#include <optional>
#include <string>

namespace plat::gfx {
class GraphicsContext;
}

namespace plat::ui {

// What a screen shows under the application's own windows: the other
// applications' windows and the Dock, as the desktop that hosts the application
// draws them into screen pictures. Whoever models a desktop registers one as a
// service of the context; without one a picture shows the bare desktop.
class ScreenBackdrop {
public:
    virtual ~ScreenBackdrop() = default;

    // The backdrop of the current context; nullptr without one.
    static std::shared_ptr<ScreenBackdrop> shared();

    // Draws with the context's origin at the screen's top-left corner, y down.
    virtual void drawScreen(const Screen& screen, gfx::GraphicsContext& context) const = 0;
    // The name the menu bar shows: the active application's.
    virtual std::optional<std::string> menuBarTitle() const = 0;
    // True when the screen shows a full-screen window, whose display has no menu bar.
    virtual bool hidesMenuBar(const Screen& screen) const = 0;
};

} // namespace plat::ui

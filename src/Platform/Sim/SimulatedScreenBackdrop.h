#pragma once

#include "Platform/UI/ScreenBackdrop.h"

#include <memory>

namespace plat::sim {

class Desktop;

// The simulated desktop in screen pictures: the on-screen windows of the other
// applications in stacking order, each a framed rectangle with a title bar, and
// the Dock of the running applications along the bottom of the menu-bar screen,
// with the badges of the Dock's icons, shrunk to fit when it would not.
class SimulatedScreenBackdrop final : public ui::ScreenBackdrop {
public:
    static constexpr double kTitleBarHeight = 28;

    explicit SimulatedScreenBackdrop(std::weak_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    void drawScreen(const ui::Screen& screen, gfx::GraphicsContext& context) const override;
    std::optional<std::string> menuBarTitle() const override;
    bool hidesMenuBar(const ui::Screen& screen) const override;

private:
    std::weak_ptr<Desktop> desktop_;
};

} // namespace plat::sim

#pragma once

#include "Platform/UI/View.h"

namespace plat::ui {

// A backdrop view. Without a compositor to blur what lies behind, it draws a
// fixed fill chosen by its material and effective appearance: translucent
// within its window, frosted (nearly opaque) over what lies behind the window.
class VisualEffectView : public View {
public:
    // The least opacity of a fill over what lies behind the window: black text
    // on white behind it differs by no more than a few levels of 255.
    static constexpr double kFrostedOpacity = 0.99;

    // Numbered as the platform numbers them.
    enum class Material {
        Titlebar = 3,
        Selection = 4,
        Menu = 5,
        Popover = 6,
        Sidebar = 7,
        HeaderView = 10,
        Sheet = 11,
        WindowBackground = 12,
        HUDWindow = 13,
        FullScreenUI = 15,
        ToolTip = 17,
        ContentBackground = 18,
        UnderWindowBackground = 21,
        UnderPageBackground = 22,
    };
    enum class BlendingMode { BehindWindow, WithinWindow };
    enum class State { FollowsWindowActiveState, Active, Inactive };

    using View::View;

    Material material() const { return material_; }
    void setMaterial(Material material);
    BlendingMode blendingMode() const { return blendingMode_; }
    void setBlendingMode(BlendingMode mode) { blendingMode_ = mode; }
    State state() const { return state_; }
    void setState(State state) { state_ = state; }
    // The view's shape: the image's alpha stretched over the bounds with its cap insets.
    std::shared_ptr<const gfx::Image> maskImage() const { return layer().mask; }
    void setMaskImage(std::shared_ptr<const gfx::Image> image);

    static gfx::Color fillColor(Material material, gfx::Appearance appearance);

    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;

private:
    Material material_ = Material::WindowBackground;
    BlendingMode blendingMode_ = BlendingMode::BehindWindow;
    State state_ = State::FollowsWindowActiveState;
};

} // namespace plat::ui

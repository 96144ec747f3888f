#pragma once

#include "Platform/UI/Button.h"

#include <array>

// Draws the button, then a small chevron in `textColor` (the sidebar's menu and hide buttons).
class WFButtonCell : public plat::ui::ButtonCell {
public:
    WFButtonCell();

    plat::gfx::Color textColor() const { return textColor_; }
    void setTextColor(const plat::gfx::Color& color) { textColor_ = color; }

    // The chevron's three points in a frame of the given size: a V 7 points wide
    // and 3.5 high, its middle point lowest in a flipped view.
    static std::array<plat::Point, 3> menuIconPoints(plat::Size size);

    void drawWithFrame(const plat::Rect& frame, plat::ui::View& view, plat::gfx::GraphicsContext& context) override;

private:
    void drawMenuIconInFrame(const plat::Rect& frame, plat::gfx::GraphicsContext& context) const;

    plat::gfx::Color textColor_ = plat::gfx::Color::system(plat::gfx::SystemColor::ControlText);
};

// The borderless 16 by 12 point chevron button; it never takes the focus.
class WFButton : public plat::ui::Button {
public:
    WFButton();

    WFButtonCell* buttonCell() const { return static_cast<WFButtonCell*>(cell()); }
    bool acceptsFirstResponder() const override { return false; }
    plat::Size intrinsicContentSize() const override { return {16, 12}; }
};

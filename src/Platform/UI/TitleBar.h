#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace plat::ui {

class Window;

// The strip above a titled window's content: the close, minimize and zoom
// buttons its style offers, the title (centred; at the left beside a toolbar)
// and the toolbar's items, which are its subviews and take clicks like any view.
class TitleBarView : public View {
public:
    static constexpr double kHeight = 28;              // without a toolbar
    static constexpr double kHeightWithToolbar = 52;   // one row: buttons, title and items
    static constexpr double kButtonDiameter = 12;
    static constexpr double kFirstButtonCenterX = 14;
    static constexpr double kButtonSpacing = 20;       // from centre to centre
    static constexpr double kItemsMargin = 12;

    explicit TitleBarView(std::weak_ptr<Window> window) : window_(std::move(window)) {}

    bool isFlipped() const override { return true; }
    // Places the toolbar's item views in the row right of the buttons and title.
    void layout() override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    // A click on the close or minimize button acts when the button is let go
    // over it, as the platform's window buttons do.
    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;

    // The window buttons shown (close, minimize, zoom): none when the style
    // offers none of them, else all three, those it lacks dimmed.
    int buttonCount() const;
    // Where the title is drawn, in the bar's coordinates (empty when hidden).
    Rect titleRect() const;

private:
    enum class WindowButton { Close, Minimize, Zoom };
    // The circle of a window button, in the bar's coordinates.
    Rect buttonRect(WindowButton button) const;
    std::optional<WindowButton> buttonAt(Point pointInWindow) const;
    double leadingEdge() const; // right of the buttons
    double itemsLeft() const;   // right of the buttons and a title beside the toolbar

    std::weak_ptr<Window> window_;
    std::optional<WindowButton> pressed_;
};

} // namespace plat::ui

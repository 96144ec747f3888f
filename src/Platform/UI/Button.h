#pragma once

#include "Platform/Graphics/AttributedString.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace plat::ui {

enum class ButtonType { MomentaryLight, PushOnPushOff, Toggle, Switch, Radio };
enum class BezelStyle { Rounded, RegularSquare, Inline, Recessed };
enum class ControlState { Off, On, Mixed };

// How a button looks: title, type, bezel, state, and its drawing.
class ButtonCell {
public:
    virtual ~ButtonCell() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    gfx::Font font() const { return font_; }
    void setFont(gfx::Font font) { font_ = std::move(font); }
    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type) { type_ = type; }
    BezelStyle bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(BezelStyle style) { bezelStyle_ = style; }
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered) { bordered_ = bordered; }
    ControlState state() const { return state_; }
    void setState(ControlState state) { state_ = state; }
    // With a mixed state a click cycles on, off, mixed, on; without one a mixed
    // state set in code turns on at the next click.
    bool allowsMixedState() const { return allowsMixedState_; }
    void setAllowsMixedState(bool allows) { allowsMixedState_ = allows; }
    // The state a click moves to, by button type.
    ControlState nextState() const;
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // Drawn centred in place of the title when there is no title.
    std::shared_ptr<const gfx::Image> image() const { return image_; }
    void setImage(std::shared_ptr<const gfx::Image> image) { image_ = std::move(image); }
    std::optional<gfx::Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<gfx::Color> color) { backgroundColor_ = color; }

    virtual Size cellSize() const;
    // Where the title is drawn in `bounds` (flipped): the whole of it, or the
    // part beside the mark of a checkbox or radio button. Centred inside it.
    virtual Rect titleRectForBounds(const Rect& bounds) const;
    // Background, bezel (when bordered), the switch or radio mark, the title.
    virtual void drawWithFrame(const Rect& frame, View& view, gfx::GraphicsContext& context);

private:
    std::string title_ = "Button";
    gfx::Font font_ = gfx::Font::systemFont(gfx::Font::systemFontSize());
    std::optional<gfx::Color> backgroundColor_;
    std::shared_ptr<const gfx::Image> image_;
    ButtonType type_ = ButtonType::MomentaryLight;
    BezelStyle bezelStyle_ = BezelStyle::Rounded;
    ControlState state_ = ControlState::Off;
    bool bordered_ = true;
    bool highlighted_ = false;
    bool allowsMixedState_ = false;
};

// A push button, checkbox (switch) or radio button. A click (mouse down, then up
// inside) flips the state of switches, radios and on/off buttons and sends the action.
class Button : public Control {
public:
    explicit Button(std::unique_ptr<ButtonCell> cell = nullptr);

    ButtonCell* cell() const { return cell_.get(); }
    const std::string& title() const { return cell_->title(); }
    void setTitle(const std::string& title);
    void setButtonType(ButtonType type);
    void setBezelStyle(BezelStyle style) { cell_->setBezelStyle(style); }
    bool isBordered() const { return cell_->isBordered(); }
    void setBordered(bool bordered) { cell_->setBordered(bordered); }
    ControlState state() const { return cell_->state(); }
    void setState(ControlState state);
    bool allowsMixedState() const { return cell_->allowsMixedState(); }
    void setAllowsMixedState(bool allows) { cell_->setAllowsMixedState(allows); }

    // What a click does: the state change and the action, when enabled. A radio
    // button that turns on turns off the other radio buttons of its superview,
    // before the action runs.
    void performClick();

    // The key that clicks the button (keyEquivalent: "\r" for Return, "\x1b" for
    // Escape, else the characters typed with the modifier mask).
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    std::uint32_t keyEquivalentModifierMask() const { return keyEquivalentModifiers_; }
    void setKeyEquivalentModifierMask(std::uint32_t mask) { keyEquivalentModifiers_ = mask; }

    bool acceptsFirstResponder() const override { return true; }
    bool performKeyEquivalent(const Event& event) override;
    Size intrinsicContentSize() const override { return cell_->cellSize(); }
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;

private:
    void turnOffSiblingRadios();

    std::unique_ptr<ButtonCell> cell_;
    std::string keyEquivalent_;
    std::uint32_t keyEquivalentModifiers_ = 0;
};

// The button of a status item in the menu bar: borderless, showing its image,
// with a rounded light behind it while highlighted. It acts on mouse-up like
// any button.
class StatusBarButton : public Button {
public:
    StatusBarButton();

    void setImage(std::shared_ptr<const gfx::Image> image);
    bool isHighlighted() const { return cell()->isHighlighted(); }
    void highlight(bool flag);
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
};

} // namespace plat::ui

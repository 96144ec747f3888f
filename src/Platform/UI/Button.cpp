/*
 * ButtonCell measures and draws a button according to its type: a checkbox or radio mark with a
 * title beside it, or a bezel with a centred title. Button owns a cell and turns mouse and key
 * input into `performClick`, which moves the state with `nextState`, turns off sibling radios and
 * then sends the action. A mouse down only highlights the button. A mouse up clicks only if that
 * highlight was set, so a disabled button never clicks by mouse. StatusBarButton is borderless and
 * shows its image, shading a rounded rectangle behind it while highlighted.
 */
#include "Platform/UI/Button.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Window.h"

#include <cmath>

namespace plat::ui {

namespace {

constexpr double kMarkSize = 14;    // the square of a checkbox, the circle of a radio button
constexpr double kMarkSpacing = 4;  // between the mark and the title
constexpr double kBezelPadding = 12; // on each side of a push button's title

bool hasMark(ButtonType type) { return type == ButtonType::Switch || type == ButtonType::Radio; }

// A view that is not a Control counts as enabled.
bool isEnabled(const View& view)
{
    const auto* control = dynamic_cast<const Control*>(&view);
    return !control || control->isEnabled();
}

// The push button that Return presses in its window.
bool isDefaultButton(const View& view)
{
    const auto window = view.window();
    const auto button = window ? window->defaultButton() : nullptr;
    return button && static_cast<const View*>(button.get()) == &view;
}

} // namespace

Size ButtonCell::cellSize() const
{
    // For marked buttons the height is not rounded up. For example, a 40x15 title gives a checkbox
    // of ceil(14 + 4 + 40) = 58 by 15. The same title on a bordered push button gives 40 + 24 = 64
    // by 15 + 6 = 21.
    const Size text = title_.empty() ? Size{0, 0} : gfx::TextMeasurer::current().sizeOf(title_, font_);
    if (hasMark(type_))
        return {std::ceil(kMarkSize + (title_.empty() ? 0 : kMarkSpacing + text.width)), std::max(kMarkSize, text.height)};
    if (!bordered_)
        return {std::ceil(text.width), std::ceil(text.height)};
    return {std::ceil(text.width + 2 * kBezelPadding), std::ceil(text.height + 6)};
}

Rect ButtonCell::titleRectForBounds(const Rect& bounds) const
{
    if (!hasMark(type_))
        return bounds;
    // The title starts 18 points in, past the 14-point mark and 4 points of spacing. Its width is
    // clamped at zero.
    const double inset = kMarkSize + kMarkSpacing;
    return Rect(bounds.minX() + inset, bounds.minY(), std::max(0.0, bounds.width() - inset), bounds.height());
}

ControlState ButtonCell::nextState() const
{
    switch (type_) {
    case ButtonType::MomentaryLight:
        // A momentary button keeps whatever state it has; a click only sends the action.
        return state_;
    case ButtonType::Radio:
        // A radio button turns on even when it is already on; clicking never turns it off.
        return ControlState::On;
    case ButtonType::PushOnPushOff:
    case ButtonType::Toggle:
    case ButtonType::Switch:
        break;
    }
    // The cycle runs On to Off, Off to Mixed when allowed, and every other case to On.
    if (state_ == ControlState::On)
        return ControlState::Off;
    if (state_ == ControlState::Off && allowsMixedState_)
        return ControlState::Mixed;
    return ControlState::On;
}

void ButtonCell::drawWithFrame(const Rect& frame, View& view, gfx::GraphicsContext& context)
{
    using gfx::Color;
    using gfx::SystemColor;
    if (backgroundColor_)
        context.fill(frame, *backgroundColor_);
    const bool on = state_ == ControlState::On;
    const Color accent = Color::system(SystemColor::Blue);
    const Color line = Color::system(SystemColor::SecondaryLabel);
    if (hasMark(type_)) {
        // The mark is centred vertically. The 0.5 offset and the size reduced by 1 keep its 1-wide
        // outline inside the 14-point square.
        const Rect mark(frame.minX() + 0.5, frame.minY() + (frame.height() - kMarkSize) / 2 + 0.5, kMarkSize - 1,
                        kMarkSize - 1);
        const auto shape = type_ == ButtonType::Radio ? gfx::BezierPath::roundedRect(mark, mark.width() / 2)
                                                      : gfx::BezierPath::roundedRect(mark, 3);
        const bool mixed = state_ == ControlState::Mixed;
        if (on || mixed)
            context.fill(shape, accent);
        else
            context.stroke(shape, line, 1);
        if (mixed) {
            gfx::BezierPath dash;
            dash.moveTo({mark.minX() + 3, mark.midY()});
            dash.lineTo({mark.maxX() - 3, mark.midY()});
            context.stroke(dash, Color::system(SystemColor::White), 2);
        } else if (on && type_ == ButtonType::Radio) {
            // Inset by 4 on each side, the dot's diameter is width - 8, so a radius of half that
            // makes it a circle.
            context.fill(gfx::BezierPath::roundedRect(mark.insetBy(4, 4), (mark.width() - 8) / 2),
                         Color::system(SystemColor::White));
        } else if (on) {
            gfx::BezierPath check;
            check.moveTo({mark.minX() + 3, mark.midY()});
            check.lineTo({mark.minX() + 5.5, mark.maxY() - 3.5});
            check.lineTo({mark.maxX() - 3, mark.minY() + 3});
            context.stroke(check, Color::system(SystemColor::White), 1.5);
        }
    }
    // A disabled button greys its title; an enabled default button shows in the accent colour.
    const bool enabled = isEnabled(view);
    // Only bordered push buttons light up: while pressed, while on (momentary buttons excepted),
    // or as an enabled default button.
    const bool lit = !hasMark(type_) && bordered_ &&
                     (highlighted_ || (on && type_ != ButtonType::MomentaryLight) || (enabled && isDefaultButton(view)));
    if (!hasMark(type_) && bordered_) {
        const auto bezel = gfx::BezierPath::roundedRect(frame.insetBy(0.5, 0.5), bezelStyle_ == BezelStyle::Rounded ? 6 : 2);
        context.fill(bezel, lit ? accent : Color::system(SystemColor::WindowBackground));
        context.stroke(bezel, line, 1);
    }
    if (title_.empty()) {
        if (image_) {
            const Size size = image_->size();
            context.drawImage(*image_, Rect(frame.midX() - size.width / 2, frame.midY() - size.height / 2, size.width,
                                            size.height));
        }
        return;
    }
    const Size text = gfx::TextMeasurer::current().sizeOf(title_, font_);
    const Color color = lit        ? Color::system(SystemColor::White)
                        : !enabled ? Color::system(SystemColor::TertiaryLabel)
                                   : Color::system(SystemColor::ControlText);
    const Rect titleRect = titleRectForBounds(frame);
    const double x = hasMark(type_) ? titleRect.minX() : titleRect.minX() + (titleRect.width() - text.width) / 2;
    const double y = titleRect.minY() + (titleRect.height() - text.height) / 2;
    // A context that is not flipped gets the top-based offset mirrored from the frame's bottom
    // edge.
    context.drawText(title_, font_, color, {x, context.isFlipped() ? y : frame.maxY() - y - text.height});
}

// A null cell is replaced by a default ButtonCell, so `cell_` is never null.
Button::Button(std::unique_ptr<ButtonCell> cell) : cell_(cell ? std::move(cell) : std::make_unique<ButtonCell>()) {}

void Button::setTitle(const std::string& title)
{
    cell_->setTitle(title);
    // A new title or type changes `cellSize`, so the intrinsic size is invalidated. A state change
    // only needs a redraw.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Button::setButtonType(ButtonType type)
{
    cell_->setButtonType(type);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Button::setState(ControlState state)
{
    cell_->setState(state);
    setNeedsDisplay();
}

bool Button::performKeyEquivalent(const Event& event)
{
    // Only these four modifier bits are compared, and they must equal the mask exactly. Return and
    // Escape match by key code, other keys by the typed characters, and an empty key equivalent
    // never matches.
    constexpr std::uint32_t kModifiers = ModifierShift | ModifierControl | ModifierOption | ModifierCommand;
    const bool named = (keyEquivalent_ == "\r" && event.keyCode == KeyCode::Return) ||
                       (keyEquivalent_ == "\x1b" && event.keyCode == KeyCode::Escape);
    if (keyEquivalent_.empty() || !isEnabled() || isHiddenOrHasHiddenAncestor() ||
        (!named && event.characters != keyEquivalent_) || (event.modifierFlags & kModifiers) != keyEquivalentModifiers_)
        return false;
    performClick();
    return true;
}

void Button::performClick()
{
    if (!isEnabled())
        return;
    setState(cell_->nextState());
    // The button's own state is already set here, so the siblings are turned off before the action
    // sees the new state.
    if (cell_->buttonType() == ButtonType::Radio)
        turnOffSiblingRadios();
    sendAction();
}

void Button::turnOffSiblingRadios()
{
    const auto parent = superview();
    if (!parent)
        return;
    // A radio group is simply every radio Button sharing this superview.
    for (const auto& sibling : parent->subviews()) {
        auto* radio = dynamic_cast<Button*>(sibling.get());
        if (radio && radio != this && radio->cell()->buttonType() == ButtonType::Radio)
            radio->setState(ControlState::Off);
    }
}

void Button::draw(const Rect&, gfx::GraphicsContext& context) { cell_->drawWithFrame(bounds(), *this, context); }

void Button::mouseDown(const Event&)
{
    // Without the highlight, the next `mouseUp` returns early and no click happens.
    if (!isEnabled())
        return;
    cell_->setHighlighted(true);
    setNeedsDisplay();
}

void Button::mouseUp(const Event&)
{
    if (!cell_->isHighlighted())
        return;
    cell_->setHighlighted(false);
    setNeedsDisplay();
    performClick();
}

StatusBarButton::StatusBarButton()
{
    // An empty title makes the cell draw its image centred instead of text.
    setBordered(false);
    setTitle({});
}

void StatusBarButton::setImage(std::shared_ptr<const gfx::Image> image)
{
    cell()->setImage(std::move(image));
    setNeedsDisplay();
}

void StatusBarButton::highlight(bool flag)
{
    cell()->setHighlighted(flag);
    setNeedsDisplay();
}

void StatusBarButton::draw(const Rect& dirtyRect, gfx::GraphicsContext& context)
{
    // The shading is drawn before the cell so the image lies on top of it.
    if (isHighlighted())
        context.fill(gfx::BezierPath::roundedRect(bounds().insetBy(1, 2), 4), gfx::Color::calibratedRGB(0, 0, 0, 0.15));
    Button::draw(dirtyRect, context);
}

} // namespace plat::ui

/*
 * Draws and edits a text field whose value lives in a TextFieldCell. The cell builds its
 * attributed string from its own font, colour and alignment unless an attributed value was set,
 * fits that string to a width by truncating or wrapping, and draws the border, background,
 * placeholder and text. TextField passes its setters on to the cell, asks for a redraw, and, where
 * the size may change, invalidates its intrinsic size. Editing runs through keyDown, which splices
 * typed text into the cell's value at the UTF-16 selection, and ends in abortEditing, which tells
 * the delegate.
 */
#include "Platform/UI/TextField.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"

#include <cmath>

namespace plat::ui {

gfx::AttributedString TextFieldCell::attributedStringValue() const
{
    // An attributed value wins until setStringValue resets it; after that, each call builds the
    // string fresh with the cell's current attributes.
    if (attributed_)
        return *attributed_;
    gfx::TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    attributes.alignment = alignment_;
    return gfx::AttributedString(string_, attributes);
}

gfx::AttributedString TextFieldCell::displayedStringForWidth(double width) const
{
    auto value = attributedStringValue();
    const bool truncates = lineBreakMode_ == LineBreakMode::TruncatingTail ||
                           lineBreakMode_ == LineBreakMode::TruncatingMiddle ||
                           lineBreakMode_ == LineBreakMode::TruncatingHead;
    // Truncation happens only in single-line mode, and wrapping only in multi-line mode with
    // wraps_ set; every other case returns the value unchanged.
    if (singleLine_ && truncates)
        return value.truncatedToWidth(width, font_);
    if (!singleLine_ && wraps_)
        return value.wrappedToWidth(width, font_);
    return value;
}

Size TextFieldCell::cellSize() const
{
    const Size text = attributedStringValue().size(font_);
    // The width is rounded up and padded on both sides: a text 37.2 wide gives 38 + 4 = 42. The
    // height gets no padding.
    return {std::ceil(text.width) + 2 * kTextPadding, text.height};
}

void TextFieldCell::drawWithFrame(const Rect& frame, View& view, gfx::GraphicsContext& context)
{
    if (bezeled_ || bordered_) {
        context.fill(frame, gfx::Color::system(gfx::SystemColor::WindowBackground));
        context.stroke(gfx::BezierPath::rect(frame.insetBy(0.5, 0.5)), gfx::Color::system(gfx::SystemColor::Separator));
    }
    drawInteriorWithFrame(frame, view, context);
}

void TextFieldCell::drawInteriorWithFrame(const Rect& frame, View&, gfx::GraphicsContext& context)
{
    if (drawsBackground_)
        context.fill(frame, backgroundColor_);
    const Rect textRect = frame.insetBy(kTextPadding, 0);
    // The placeholder is used only while the plain value is empty. It is always truncated to the
    // width, whatever the line-break mode, and drawn in the tertiary label colour.
    if (string_.empty() && !placeholder_.empty()) {
        const gfx::Color dimmed = gfx::Color::system(gfx::SystemColor::TertiaryLabel);
        gfx::AttributedString(placeholder_).truncatedToWidth(textRect.width(), font_).draw(textRect, context, font_, dimmed);
        return;
    }
    displayedStringForWidth(textRect.width()).draw(textRect, context, font_, textColor_);
}

std::shared_ptr<TextField> TextField::wrappingLabel(const std::string& text, const gfx::Font& font)
{
    auto label = View::create<TextField>();
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setFont(font);
    // setWraps goes straight to the cell, which neither redraws nor invalidates anything;
    // setStringValue, called last, does both.
    label->cell()->setWraps(true);
    label->setStringValue(text);
    return label;
}

TextField::TextField(std::unique_ptr<TextFieldCell> cell)
    : cell_(cell ? std::move(cell) : std::make_unique<TextFieldCell>())
{
}

void TextField::setStringValue(const std::string& value)
{
    cell_->setStringValue(value);
    // A new value drops the selection, whose UTF-16 offsets could lie past the new end.
    selection_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextField::setAttributedStringValue(const gfx::AttributedString& value)
{
    cell_->setAttributedStringValue(value);
    selection_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextField::setFont(const gfx::Font& font)
{
    cell_->setFont(font);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextField::setTextColor(const gfx::Color& color)
{
    cell_->setTextColor(color);
    setNeedsDisplay();
}

void TextField::setAlignment(gfx::TextAlignment alignment)
{
    cell_->setAlignment(alignment);
    setNeedsDisplay();
}

void TextField::setBackgroundColor(const gfx::Color& color)
{
    cell_->setBackgroundColor(color);
    setNeedsDisplay();
}

void TextField::setDrawsBackground(bool draws)
{
    cell_->setDrawsBackground(draws);
    setNeedsDisplay();
}

void TextField::setEditable(bool editable)
{
    editable_ = editable;
    // Ending editing here does not call textDidEndEditing, so the delegate is not told.
    if (!editable)
        editing_ = false;
    setNeedsDisplay();
}

void TextField::selectText()
{
    if (!isSelectable())
        return;
    selection_ = text::Utf16Range{0, text::utf16Length(stringValue())};
    // Every field that passes the check gets the selection, but only an editable field starts
    // editing; a selectable-only field shows the highlight while keyDown hands its keys to
    // Control.
    editing_ = editable_;
    setNeedsDisplay();
}

Size TextField::intrinsicContentSize() const
{
    // A single-line or non-wrapping field, or one without a preferred width, uses the one-line
    // cellSize. Otherwise the text wraps at the preferred width minus the padding: at 200 it wraps
    // at 196, and the result is the wrapped width rounded up, plus 4.
    if (cell_->usesSingleLineMode() || !cell_->wraps() || preferredMaxLayoutWidth_ <= 0)
        return cell_->cellSize();
    // Multi-line text wraps at the preferred width.
    const double padding = 2 * TextFieldCell::kTextPadding;
    const Size text = cell_->displayedStringForWidth(preferredMaxLayoutWidth_ - padding).size(cell_->font());
    return {std::ceil(text.width) + padding, text.height};
}

void TextField::draw(const Rect&, gfx::GraphicsContext& context)
{
    const Rect frame = bounds();
    if (selection_ && selection_->length > 0) {
        // The selection behind the text, in the one-line layout the cell draws.
        const auto font = cell_->font();
        const auto& measurer = gfx::TextMeasurer::current();
        // The highlight starts after the left padding plus the width of the text before the
        // selection, and is as tall as the selected text.
        const double start = measurer.sizeOf(text::utf16Substring(stringValue(), {0, selection_->location}), font).width;
        const Size selected = measurer.sizeOf(text::utf16Substring(stringValue(), *selection_), font);
        context.fill(Rect(frame.minX() + TextFieldCell::kTextPadding + start, frame.minY(), selected.width, selected.height),
                     gfx::Color::calibratedRGB(0.7, 0.82, 1));
    }
    cell_->drawWithFrame(frame, *this, context);
}

void TextField::keyDown(const Event& event)
{
    if (!editing_) {
        Control::keyDown(event);
        return;
    }
    // Return sends the action before editing ends. Tab and Escape end editing without sending it,
    // and none of the three restores the old value.
    if (event.keyCode == KeyCode::Return || event.keyCode == KeyCode::Tab || event.keyCode == KeyCode::Escape) {
        if (event.keyCode == KeyCode::Return)
            sendAction();
        abortEditing();
        return;
    }
    const std::string value = stringValue();
    // With no selection, the caret is at the end of the value.
    text::Utf16Range selection = selection_.value_or(text::Utf16Range{text::utf16Length(value), 0});
    std::string inserted;
    if (event.keyCode == KeyCode::Delete) {
        // Delete with a caret removes the last composed character before it: in "ab" with the
        // caret at 2, the range becomes {1,1}. With the caret at 0, nothing is removed. With a
        // selection, the selection is removed.
        if (selection.length == 0 && selection.location > 0) {
            const auto characters = text::composedCharacters(text::utf16Substring(value, {0, selection.location}));
            selection = {characters.back().range.location, selection.location - characters.back().range.location};
        }
    } else if (!event.characters.empty() && (event.modifierFlags & (ModifierCommand | ModifierControl)) == 0) {
        inserted = event.characters;
    } else {
        Control::keyDown(event);
        return;
    }
    const std::size_t total = text::utf16Length(value);
    // The new value is the prefix, then the typed text, then what follows the selection; the min
    // gives an empty suffix when the selection ends past the value. For "hello" with {1,3} and "X"
    // typed, the value becomes "hXo" with the caret at 2. This drops any attributed value.
    cell_->setStringValue(text::utf16Substring(value, {0, selection.location}) + inserted +
                          text::utf16Substring(value, {selection.end(), total - std::min(total, selection.end())}));
    selection_ = text::Utf16Range{selection.location + text::utf16Length(inserted), 0};
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

bool TextField::resignFirstResponder()
{
    // The field always gives up the focus.
    abortEditing();
    return true;
}

void TextField::abortEditing()
{
    // Returns at once when no edit is under way, so the delegate hears the end of each edit only
    // once.
    if (!editing_)
        return;
    editing_ = false;
    selection_.reset();
    setNeedsDisplay();
    textDidEndEditing();
}

void TextField::textDidEndEditing()
{
    // The delegate is held weakly; once it is gone, nobody is told.
    if (auto listener = delegate_.lock())
        listener->controlTextDidEndEditing(*this);
}

void TextField::setPlaceholderString(const std::string& placeholder)
{
    cell_->setPlaceholderString(placeholder);
    // The intrinsic size is left alone here, because cellSize measures only the value.
    setNeedsDisplay();
}

} // namespace plat::ui

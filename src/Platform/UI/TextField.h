#pragma once

#include "Platform/Graphics/AttributedString.h"
#include "Platform/UI/Control.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace plat::ui {

class View;

enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// What a text field shows and how: its value (plain or attributed), the text
// attributes for a plain value, and the drawing of the text into a frame.
class TextFieldCell {
public:
    // Horizontal room the cell leaves on each side of its text.
    static constexpr double kTextPadding = 2;

    virtual ~TextFieldCell() = default;

    const std::string& stringValue() const { return string_; }
    // A plain value replaces an attributed one.
    void setStringValue(std::string value)
    {
        string_ = std::move(value);
        attributed_.reset();
    }
    // The attributed value, or the plain value in the cell's font, colour and alignment.
    gfx::AttributedString attributedStringValue() const;
    void setAttributedStringValue(gfx::AttributedString value)
    {
        string_ = value.string();
        attributed_ = std::move(value);
    }

    gfx::Font font() const { return font_; }
    void setFont(gfx::Font font) { font_ = std::move(font); }
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(gfx::Color color) { textColor_ = color; }
    gfx::TextAlignment alignment() const { return alignment_; }
    void setAlignment(gfx::TextAlignment alignment) { alignment_ = alignment; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool wraps() const { return wraps_; }
    void setWraps(bool wraps) { wraps_ = wraps; }
    bool usesSingleLineMode() const { return singleLine_; }
    void setUsesSingleLineMode(bool singleLine) { singleLine_ = singleLine; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
    gfx::Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(gfx::Color color) { backgroundColor_ = color; }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled) { bezeled_ = bezeled; }
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered) { bordered_ = bordered; }
    // Shown, dimmed, while the value is empty.
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string placeholder) { placeholder_ = std::move(placeholder); }

    // The size the value needs, padding included.
    virtual Size cellSize() const;
    // The border (when bezeled or bordered), then the interior.
    virtual void drawWithFrame(const Rect& frame, View& view, gfx::GraphicsContext& context);
    // The background (when drawn) and the text, padded and, in single-line mode
    // with a truncating line break, cut to fit with "…".
    virtual void drawInteriorWithFrame(const Rect& frame, View& view, gfx::GraphicsContext& context);

    // The value as drawn into `width` (truncated when the line break asks for it).
    gfx::AttributedString displayedStringForWidth(double width) const;

private:
    std::string string_;
    std::string placeholder_;
    std::optional<gfx::AttributedString> attributed_;
    gfx::Font font_ = gfx::Font::systemFont(gfx::Font::systemFontSize());
    gfx::Color textColor_ = gfx::Color::system(gfx::SystemColor::ControlText);
    gfx::Color backgroundColor_ = gfx::Color::system(gfx::SystemColor::WindowBackground);
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
    bool wraps_ = false;
    bool singleLine_ = false;
    bool drawsBackground_ = false;
    bool bezeled_ = true;
    bool bordered_ = false;
};

class TextField;

// Hears a text field's editing end (Return, Tab, Escape or focus lost).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidEndEditing(TextField& field) = 0;
};

// A view showing one text field cell; editable fields take typed text while
// they are being edited, and end editing on Return, Tab or Escape.
class TextField : public Control {
public:
    explicit TextField(std::unique_ptr<TextFieldCell> cell = nullptr);
    // A label of text that wraps: not editable, not selectable, without a bezel.
    static std::shared_ptr<TextField> wrappingLabel(const std::string& text, const gfx::Font& font);

    TextFieldCell* cell() const { return cell_.get(); }

    const std::string& stringValue() const { return cell_->stringValue(); }
    virtual void setStringValue(const std::string& value);
    gfx::AttributedString attributedStringValue() const { return cell_->attributedStringValue(); }
    virtual void setAttributedStringValue(const gfx::AttributedString& value);

    gfx::Font font() const { return cell_->font(); }
    virtual void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return cell_->textColor(); }
    virtual void setTextColor(const gfx::Color& color);
    gfx::TextAlignment alignment() const { return cell_->alignment(); }
    virtual void setAlignment(gfx::TextAlignment alignment);
    gfx::Color backgroundColor() const { return cell_->backgroundColor(); }
    void setBackgroundColor(const gfx::Color& color);
    bool drawsBackground() const { return cell_->drawsBackground(); }
    void setDrawsBackground(bool draws);
    void setLineBreakMode(LineBreakMode mode) { cell_->setLineBreakMode(mode); }
    void setBezeled(bool bezeled) { cell_->setBezeled(bezeled); }
    void setBordered(bool bordered) { cell_->setBordered(bordered); }

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool allowsEditingTextAttributes() const { return allowsEditingTextAttributes_; }
    void setAllowsEditingTextAttributes(bool allows) { allowsEditingTextAttributes_ = allows; }
    const std::string& placeholderString() const { return cell_->placeholderString(); }
    void setPlaceholderString(const std::string& placeholder);
    // Whatever the owner wants the field to carry (a row's record, say).
    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    // The selected UTF-16 range while the field shows a selection.
    std::optional<text::Utf16Range> selectedRange() const { return selection_; }
    void selectText(); // selects all of it
    bool isEditing() const { return editing_; }

    bool acceptsFirstResponder() const override { return isSelectable(); }
    // Losing the focus ends editing, keeping what was typed.
    bool resignFirstResponder() override;
    Size intrinsicContentSize() const override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    void keyDown(const Event& event) override;

    // Runs when editing ends (Return, Tab, Escape, or `abortEditing`), after the
    // value is final; tells the delegate. Overrides call their base.
    virtual void textDidEndEditing();
    void abortEditing();

private:
    std::unique_ptr<TextFieldCell> cell_;
    std::any representedObject_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::optional<text::Utf16Range> selection_;
    double preferredMaxLayoutWidth_ = 0;
    bool editable_ = true;
    bool selectable_ = true;
    bool editing_ = false;
    bool allowsEditingTextAttributes_ = false;
};

} // namespace plat::ui

#pragma once

#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace plat::ui {

class TextView;

// Told about edits; may take over commands before the view performs them.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual void textDidChange(TextView&) {}
    // True when the delegate handled `command` itself.
    virtual bool textViewDoCommandBySelector(TextView&, const std::string& /*command*/) { return false; }
};

// Editable text with a caret. Keys go through the key bindings to editing
// commands ("deleteBackward:", ...) or are inserted as text. The text lays out in
// a container; one that does not track the view's width keeps its own width.
class TextView : public View {
public:
    // Room between the container's edge and the text, on each side.
    static constexpr double kLineFragmentPadding = 5;

    using View::View;

    bool isFlipped() const override { return true; }

    const std::string& string() const { return string_; }
    void setString(const std::string& text);
    text::Utf16Range selectedRange() const { return selection_; }
    void setSelectedRange(text::Utf16Range range);

    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    gfx::Color insertionPointColor() const { return insertionPointColor_; }
    void setInsertionPointColor(const gfx::Color& color) { insertionPointColor_ = color; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
    gfx::Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& color) { backgroundColor_ = color; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    // The text container: its size, whether its width follows the view's, and
    // the inset of the container in the view.
    Size containerSize() const;
    void setContainerSize(Size size) { containerSize_ = size; }
    bool widthTracksTextView() const { return widthTracksTextView_; }
    void setWidthTracksTextView(bool tracks) { widthTracksTextView_ = tracks; }
    Size textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(Size inset) { textContainerInset_ = inset; }

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Key handling: bindings first, then typed characters.
    void keyDown(const Event& event) override;
    void interpretKeyEvent(const Event& event);
    // Offers the command to the delegate, then performs it; unknown commands are ignored.
    virtual void doCommandBySelector(const std::string& command);
    // Performs an editing command on the view itself; false for an unknown one.
    bool performCommand(const std::string& command);
    void insertText(const std::string& text);

    // Where the caret is drawn for the current selection.
    Rect insertionPointRect() const;
    // True while the view is its window's first responder (or told to show the caret anyway).
    bool showsInsertionPoint() const;
    void setShowsInsertionPoint(bool shows) { showsInsertionPoint_ = shows; }

    bool acceptsFirstResponder() const override { return true; }
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    virtual void drawInsertionPoint(const Rect& rect, const gfx::Color& color, bool turnedOn,
                                    gfx::GraphicsContext& context);

private:
    // The position one character before or after `index`.
    std::size_t previousBoundary(std::size_t index) const;
    std::size_t nextBoundary(std::size_t index) const;
    std::size_t lineStart(std::size_t index) const;
    std::size_t lineEnd(std::size_t index) const;
    void replace(text::Utf16Range range, const std::string& text);
    void moveTo(std::size_t index) { setSelectedRange({index, 0}); }
    double xOffset(std::size_t index) const;

    std::string string_;
    text::Utf16Range selection_;
    gfx::Font font_ = gfx::Font::systemFont(gfx::Font::systemFontSize());
    gfx::Color textColor_ = gfx::Color::system(gfx::SystemColor::Text);
    gfx::Color insertionPointColor_ = gfx::Color::system(gfx::SystemColor::Text);
    gfx::Color backgroundColor_ = gfx::Color::system(gfx::SystemColor::WindowBackground);
    Size containerSize_;
    Size textContainerInset_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool drawsBackground_ = true;
    bool editable_ = true;
    bool widthTracksTextView_ = true;
    bool showsInsertionPoint_ = false;
};

} // namespace plat::ui

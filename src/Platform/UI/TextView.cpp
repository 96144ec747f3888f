/*
 * Edits a plain UTF-8 string whose selection is counted in UTF-16 units. A key event becomes a
 * command through the standard key bindings, and the delegate may claim the command first.
 * Otherwise a table of handlers moves the caret by composed characters or lines, or deletes text;
 * other printable keys are inserted. Every edit goes through replace, which splices the string,
 * leaves a caret after the new text and tells the delegate. Drawing splits the string at newlines
 * into lines of one fixed height, and places the highlight and the caret by measuring text from
 * the start of their line.
 */
#include "Platform/UI/TextView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/KeyBindings.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <functional>
#include <map>

namespace plat::ui {

namespace {

// Word deletion counts only these three characters as space.
bool isSpace(const std::string& character) { return character == " " || character == "\t" || character == "\n"; }

} // namespace

void TextView::setString(const std::string& text)
{
    string_ = text;
    const std::size_t length = text::utf16Length(string_);
    // New text keeps the caret's location, clamped to the new length, and drops any selection.
    selection_ = {std::min(selection_.location, length), 0};
    setNeedsDisplay();
}

void TextView::setSelectedRange(text::Utf16Range range)
{
    const std::size_t length = text::utf16Length(string_);
    range.location = std::min(range.location, length);
    // Both ends are clamped into the string: with a length of 5, {7,3} becomes {5,0} and {3,10}
    // becomes {3,2}.
    range.length = std::min(range.length, length - range.location);
    selection_ = range;
    setNeedsDisplay();
}

void TextView::setFont(const gfx::Font& font)
{
    font_ = font;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

Size TextView::containerSize() const
{
    // When the width tracks the view, it is the frame width minus the inset on both sides; the
    // stored height is kept.
    if (widthTracksTextView_)
        return {frame().width() - 2 * textContainerInset_.width, containerSize_.height};
    return containerSize_;
}

void TextView::keyDown(const Event& event) { interpretKeyEvent(event); }

void TextView::interpretKeyEvent(const Event& event)
{
    // A bound command takes precedence over inserting the key's characters.
    if (auto command = KeyBindings::standard().commandFor(event)) {
        doCommandBySelector(*command);
        return;
    }
    // Only the first byte is checked. Control characters and DEL that no command claims are
    // dropped, while UTF-8 lead bytes (0x80 and above) pass. Keys with Command or Control are
    // never inserted.
    const bool typed = !event.characters.empty() && static_cast<unsigned char>(event.characters[0]) >= 0x20 &&
                       event.characters[0] != 0x7f && (event.modifierFlags & (ModifierCommand | ModifierControl)) == 0;
    if (typed)
        insertText(event.characters);
}

void TextView::doCommandBySelector(const std::string& command)
{
    // A delegate that returns true has handled the command. Unknown commands fall through to
    // performCommand and are dropped there.
    if (auto delegate = delegate_.lock(); delegate && delegate->textViewDoCommandBySelector(*this, command))
        return;
    if (command == "cancelOperation:") {
        cancelOperation();
        return;
    }
    performCommand(command);
}

bool TextView::performCommand(const std::string& command)
{
    using Handler = std::function<void(TextView&)>;
    // The table is built once for all views, and each handler receives the view. Left and right
    // collapse a selection to its start or end; with a caret, they step one composed character. Up
    // and down go to the start and end of the document.
    static const std::map<std::string, Handler> handlers{
        {"moveLeft:", [](TextView& v) { v.moveTo(v.selection_.length ? v.selection_.location : v.previousBoundary(v.selection_.location)); }},
        {"moveBackward:", [](TextView& v) { v.moveTo(v.selection_.length ? v.selection_.location : v.previousBoundary(v.selection_.location)); }},
        {"moveRight:", [](TextView& v) { v.moveTo(v.selection_.length ? v.selection_.end() : v.nextBoundary(v.selection_.end())); }},
        {"moveForward:", [](TextView& v) { v.moveTo(v.selection_.length ? v.selection_.end() : v.nextBoundary(v.selection_.end())); }},
        {"moveToLeftEndOfLine:", [](TextView& v) { v.moveTo(v.lineStart(v.selection_.location)); }},
        {"moveToBeginningOfParagraph:", [](TextView& v) { v.moveTo(v.lineStart(v.selection_.location)); }},
        {"moveToRightEndOfLine:", [](TextView& v) { v.moveTo(v.lineEnd(v.selection_.end())); }},
        {"moveToEndOfParagraph:", [](TextView& v) { v.moveTo(v.lineEnd(v.selection_.end())); }},
        {"moveToBeginningOfDocument:", [](TextView& v) { v.moveTo(0); }},
        {"moveToEndOfDocument:", [](TextView& v) { v.moveTo(text::utf16Length(v.string_)); }},
        {"moveUp:", [](TextView& v) { v.moveTo(0); }},
        {"moveDown:", [](TextView& v) { v.moveTo(text::utf16Length(v.string_)); }},
        {"selectAll:", [](TextView& v) { v.setSelectedRange({0, text::utf16Length(v.string_)}); }},
        {"deleteBackward:",
         [](TextView& v) {
             const auto at = v.selection_;
             // With a caret, this deletes the composed character before it. At 0, previousBoundary
             // gives 0, so the range is empty.
             v.replace(at.length ? at : text::Utf16Range{v.previousBoundary(at.location), at.location - v.previousBoundary(at.location)}, {});
         }},
        {"deleteForward:",
         [](TextView& v) {
             const auto at = v.selection_;
             // At the end of the string, nextBoundary returns the length, so the range is empty.
             v.replace(at.length ? at : text::Utf16Range{at.location, v.nextBoundary(at.location) - at.location}, {});
         }},
        {"deleteBackwardByDecomposingPreviousCharacter:",
         [](TextView& v) {
             const auto at = v.selection_;
             // With a selection, or at the start of the string, this works like deleteBackward.
             if (at.length || at.location == 0) {
                 v.performCommand("deleteBackward:");
                 return;
             }
             // Drops the last code point of the decomposed character ("é" becomes "e").
             const std::size_t start = v.previousBoundary(at.location);
             const auto previous = text::decomposed(text::utf16Substring(v.string_, {start, at.location - start}));
             const auto parts = text::utf16Length(previous);
             std::string kept;
             // Keeps every UTF-16 unit of the decomposed form but the last: "é" decomposes into
             // "e" and a combining accent, and only "e" is kept.
             for (std::size_t i = 0; i + 1 < parts; ++i)
                 kept += text::utf16Substring(previous, {i, 1});
             v.replace({start, at.location - start}, kept);
         }},
        {"deleteWordBackward:",
         [](TextView& v) {
             if (v.selection_.length) {
                 v.replace(v.selection_, {});
                 return;
             }
             std::size_t start = v.selection_.location;
             auto characterBefore = [&](std::size_t index) {
                 const std::size_t previous = v.previousBoundary(index);
                 return text::utf16Substring(v.string_, {previous, index - previous});
             };
             // Spaces before the caret go first, then the word before them: "foo bar  " with the
             // caret at the end leaves "foo ".
             while (start > 0 && isSpace(characterBefore(start)))
                 start = v.previousBoundary(start);
             while (start > 0 && !isSpace(characterBefore(start)))
                 start = v.previousBoundary(start);
             v.replace({start, v.selection_.location - start}, {});
         }},
        {"deleteToBeginningOfLine:",
         [](TextView& v) {
             const std::size_t start = v.lineStart(v.selection_.location);
             // A selection is deleted whole; a caret deletes back to the start of its line, which
             // is an empty range when it already sits there.
             v.replace(v.selection_.length ? v.selection_ : text::Utf16Range{start, v.selection_.location - start}, {});
         }},
        {"deleteToEndOfParagraph:",
         [](TextView& v) {
             const std::size_t end = v.lineEnd(v.selection_.end());
             // Deletes up to, but not including, the next newline.
             v.replace(v.selection_.length ? v.selection_ : text::Utf16Range{v.selection_.location, end - v.selection_.location}, {});
         }},
        {"insertNewline:", [](TextView& v) { v.insertText("\n"); }},
        {"insertTab:", [](TextView& v) { v.insertText("\t"); }},
    };
    // Unknown commands return false and change nothing.
    auto found = handlers.find(command);
    if (found == handlers.end())
        return false;
    found->second(*this);
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (editable_)
        replace(selection_, text);
}

void TextView::replace(text::Utf16Range range, const std::string& text)
{
    // This check is needed as well as insertText's, because the command handlers call replace
    // directly.
    if (!editable_)
        return;
    const std::size_t length = text::utf16Length(string_);
    const std::size_t end = std::min(range.end(), length);
    // The end is clamped to the length. For "hello", replacing {1,3} with "XY" gives "hXYo", with
    // the caret at 3.
    string_ = text::utf16Substring(string_, {0, range.location}) + text + text::utf16Substring(string_, {end, length - end});
    selection_ = {range.location + text::utf16Length(text), 0};
    setNeedsDisplay();
    // The delegate is told after every replace, even one that removes an empty range.
    if (auto delegate = delegate_.lock())
        delegate->textDidChange(*this);
}

std::size_t TextView::previousBoundary(std::size_t index) const
{
    // Returns the start of the last composed character that begins before index, or 0 when there
    // is none. It scans the whole string on each call.
    std::size_t previous = 0;
    for (const auto& character : text::composedCharacters(string_)) {
        if (character.range.location >= index)
            break;
        previous = character.range.location;
    }
    return previous;
}

std::size_t TextView::nextBoundary(std::size_t index) const
{
    for (const auto& character : text::composedCharacters(string_)) {
        // Returns the end of the first character that ends past index, so an index inside a
        // character moves to that character's end. When no character qualifies, it returns the
        // length.
        if (character.range.end() > index)
            return character.range.end();
    }
    return text::utf16Length(string_);
}

std::size_t TextView::lineStart(std::size_t index) const
{
    // Walks back one UTF-16 unit at a time to just after the previous newline, or to 0. lineEnd,
    // by contrast, stops on the newline itself.
    while (index > 0 && text::utf16Substring(string_, {index - 1, 1}) != "\n")
        --index;
    return index;
}

std::size_t TextView::lineEnd(std::size_t index) const
{
    const std::size_t length = text::utf16Length(string_);
    while (index < length && text::utf16Substring(string_, {index, 1}) != "\n")
        ++index;
    return index;
}

double TextView::xOffset(std::size_t index) const
{
    const std::size_t start = lineStart(index);
    return gfx::TextMeasurer::current().sizeOf(text::utf16Substring(string_, {start, index - start}), font_).width;
}

Rect TextView::insertionPointRect() const
{
    const std::size_t index = selection_.location;
    double lines = 0;
    // The caret's line is the number of newlines before it. The line height is the measured height
    // of a fixed sample string in the view's font.
    for (std::size_t i = 0; i < index; ++i)
        lines += text::utf16Substring(string_, {i, 1}) == "\n" ? 1 : 0;
    const double lineHeight = gfx::TextMeasurer::current().sizeOf("Atq", font_).height;
    return Rect(textContainerInset_.width + kLineFragmentPadding + xOffset(index),
                textContainerInset_.height + lines * lineHeight, 1, lineHeight);
}

bool TextView::showsInsertionPoint() const
{
    // The caret shows when the flag is set or when the view is its window's first responder.
    if (showsInsertionPoint_)
        return true;
    auto owner = window();
    return owner && owner->firstResponder().get() == this;
}

void TextView::draw(const Rect&, gfx::GraphicsContext& context)
{
    if (drawsBackground_)
        context.fill(bounds(), backgroundColor_);
    const double left = textContainerInset_.width + kLineFragmentPadding;
    const double lineHeight = gfx::TextMeasurer::current().sizeOf("Atq", font_).height;
    // The highlight is drawn only when the selection starts and ends on one line; a selection over
    // several lines gets none.
    if (selection_.length > 0 && lineStart(selection_.location) == lineStart(selection_.end())) {
        const double start = xOffset(selection_.location);
        const Rect caret = insertionPointRect();
        context.fill(Rect(left + start, caret.minY(), xOffset(selection_.end()) - start, lineHeight),
                     gfx::Color::calibratedRGB(0.7, 0.82, 1));
    }
    double y = textContainerInset_.height;
    std::size_t begin = 0;
    // find works on bytes, which is fine for '\n'. A trailing newline yields one last empty line,
    // which is skipped when drawing.
    while (begin <= string_.size()) {
        const std::size_t newline = string_.find('\n', begin);
        const std::string line = string_.substr(begin, newline == std::string::npos ? std::string::npos : newline - begin);
        // Line tops are counted from the top; an unflipped view measures from the bottom instead.
        const double top = isFlipped() ? y : bounds().height() - y - lineHeight;
        if (!line.empty())
            context.drawText(line, font_, textColor_, {left, top});
        if (newline == std::string::npos)
            break;
        begin = newline + 1;
        y += lineHeight;
    }
    // The caret is drawn only while nothing is selected.
    if (selection_.length == 0 && showsInsertionPoint())
        drawInsertionPoint(insertionPointRect(), insertionPointColor_, true, context);
}

void TextView::drawInsertionPoint(const Rect& rect, const gfx::Color& color, bool turnedOn,
                                  gfx::GraphicsContext& context)
{
    if (!turnedOn)
        return;
    // The rect is given top-down. A flipped view uses it as it is; otherwise it is mirrored: with
    // a bounds height of 100, y 10 and height 15 become y 75.
    const Rect drawn = isFlipped() ? rect : Rect(rect.minX(), bounds().height() - rect.maxY(), rect.width(), rect.height());
    context.fill(drawn, color);
}

} // namespace plat::ui

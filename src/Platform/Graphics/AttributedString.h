#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace plat::gfx {

class GraphicsContext;

enum class TextAlignment { Left, Right, Center, Justified, Natural };
enum class UnderlineStyle { None, Single };
enum class Cursor { Arrow, IBeam, PointingHand };

// The attributes of a stretch of text; an unset one falls back to the drawer's default.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<TextAlignment> alignment; // the paragraph style's alignment
    std::optional<std::string> link;
    std::optional<Cursor> cursor;
    std::optional<UnderlineStyle> underline;

    // Sets every attribute that `other` sets.
    void merge(const TextAttributes& other);
    bool operator==(const TextAttributes&) const = default;
};

// UTF-8 text with attributes over UTF-16 ranges, measured and drawn line by
// line ('\n' breaks lines), each run in its own font and colour.
class AttributedString {
public:
    struct Run {
        text::Utf16Range range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }

    // Merges `attributes` into the part of the text in `range` (clamped to the text).
    void addAttributes(const TextAttributes& attributes, text::Utf16Range range);
    void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, {0, length_}); }
    TextAttributes attributesAt(std::size_t index) const;
    // Maximal runs of equal attributes, covering the text in order.
    const std::vector<Run>& runs() const { return runs_; }

    // The part in `range` (clamped to the text), with its attributes.
    AttributedString substring(text::Utf16Range range) const;
    // The text up to `length` UTF-16 units, followed by `suffix` in the last kept attributes.
    AttributedString prefix(std::size_t length, const std::string& suffix = {}) const;
    // Lines broken at spaces so that each fits `width` where a space allows
    // (a space at a break becomes the line break).
    AttributedString wrappedToWidth(double width, const Font& defaultFont = Font{}) const;
    // Cut at the end, whole characters at a time, with "…" until it fits `width`.
    AttributedString truncatedToWidth(double width, const Font& defaultFont = Font{}) const;

    // Measured with the current text measurer; runs without a font use `defaultFont`.
    Size size(const Font& defaultFont = Font{}) const;
    // Draws the lines from the top of `rect`, aligned within its width by the
    // first run's alignment.
    void draw(const Rect& rect, GraphicsContext& context, const Font& defaultFont = Font{},
              const Color& defaultColor = Color::system(SystemColor::Label)) const;

    bool operator==(const AttributedString&) const = default;

private:
    struct Piece {
        std::string text;
        const TextAttributes* attributes;
        double width;
        double height;
    };
    struct Line {
        std::vector<Piece> pieces;
        double width = 0;
        double height = 0;
    };
    std::vector<Line> lines(const Font& defaultFont) const;
    void splitAt(std::size_t index);
    void coalesce();

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;
};

} // namespace plat::gfx

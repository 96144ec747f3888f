/*
 * Keeps text as UTF-8 with runs over UTF-16 unit ranges that are in order, adjacent, cover the
 * text and are maximal. addAttributes splits runs at the range edges, merges into the runs inside
 * and coalesces neighbours. substring and prefix rebuild runs relative to their new start. The
 * wrapping and truncation methods measure candidates through size, which goes through lines. lines
 * cuts runs at '\n' into measured pieces that point into runs_, so its result is valid only while
 * the string is unchanged.
 */
#include "Platform/Graphics/AttributedString.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"

#include <algorithm>

namespace plat::gfx {

void TextAttributes::merge(const TextAttributes& other)
{
    if (other.font)
        font = other.font;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.alignment)
        alignment = other.alignment;
    if (other.link)
        link = other.link;
    if (other.cursor)
        cursor = other.cursor;
    if (other.underline)
        underline = other.underline;
}

AttributedString::AttributedString(std::string text, const TextAttributes& attributes)
    : text_(std::move(text)), length_(text::utf16Length(text_))
{
    // An empty text gets no run at all; attributesAt, lines and draw then fall back to default
    // attributes.
    if (length_ > 0)
        runs_.push_back({{0, length_}, attributes});
}

void AttributedString::splitAt(std::size_t index)
{
    // Only a run that strictly contains the index is split: a run {0,10} split at 4 becomes {0,4}
    // and {4,6}. An index on a boundary or past the end changes nothing.
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        if (index > run.range.location && index < run.range.end()) {
            Run tail{{index, run.range.end() - index}, run.attributes};
            run.range.length = index - run.range.location;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return;
        }
    }
}

void AttributedString::coalesce()
{
    // Runs are in order and adjacent, so adding lengths keeps the ranges contiguous.
    std::vector<Run> merged;
    for (const Run& run : runs_) {
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(run);
    }
    runs_ = std::move(merged);
}

void AttributedString::addAttributes(const TextAttributes& attributes, text::Utf16Range range)
{
    const std::size_t start = std::min(range.location, length_);
    const std::size_t end = std::min(range.end(), length_);
    if (start >= end)
        return;
    // Splitting at both edges first leaves every run wholly inside or wholly outside [start, end),
    // so the loop only needs a containment test.
    splitAt(start);
    splitAt(end);
    for (Run& run : runs_) {
        if (run.range.location >= start && run.range.end() <= end)
            run.attributes.merge(attributes);
    }
    // Merging can make a run equal to its neighbour; this restores maximal runs.
    coalesce();
}

TextAttributes AttributedString::attributesAt(std::size_t index) const
{
    for (const Run& run : runs_) {
        if (index >= run.range.location && index < run.range.end())
            return run.attributes;
    }
    return {};
}

AttributedString AttributedString::substring(text::Utf16Range range) const
{
    const std::size_t start = std::min(range.location, length_);
    const std::size_t end = std::min(range.end(), length_);
    // The constructor gives the new string a single default run, which is cleared so that runs are
    // rebuilt shifted by start. Runs {0,3} and {3,5} cut at {2,4} give {0,1} and {1,3}.
    AttributedString result(text::utf16Substring(text_, {start, end - start}));
    result.runs_.clear();
    for (const Run& run : runs_) {
        const std::size_t from = std::max(run.range.location, start);
        const std::size_t to = std::min(run.range.end(), end);
        if (from < to)
            result.runs_.push_back({{from - start, to - from}, run.attributes});
    }
    return result;
}

AttributedString AttributedString::wrappedToWidth(double width, const Font& defaultFont) const
{
    AttributedString result = *this;
    std::size_t lineStart = 0;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t lastSpace = kNone; // where the current line may break
    const auto characters = text::composedCharacters(text_);
    for (std::size_t index = 0; index < characters.size(); ++index) {
        const auto& character = characters[index];
        // A newline ends the line by itself, so the next line is measured from just after it, with
        // no break point yet.
        if (character.text == "\n") {
            lineStart = character.range.end();
            lastSpace = kNone;
            continue;
        }
        // A line can only break at its last space, and it does so when the word
        // after that space runs past the width: measuring at the words' ends is enough.
        const bool wordEnds = index + 1 == characters.size() || characters[index + 1].text == " " ||
                              characters[index + 1].text == "\n";
        // Measures the line so far with its own runs, so each run's font counts. A line with no
        // earlier space is never broken, however wide.
        const bool overflows =
            wordEnds && lastSpace != kNone && character.text != " " &&
            result.substring({lineStart, character.range.end() - lineStart}).size(defaultFont).width > width;
        if (overflows) {
            // A space and a line break are both one byte and one UTF-16 unit: the runs stay valid.
            result.text_[text::utf16Substring(result.text_, {0, lastSpace}).size()] = '\n';
            // lastSpace is a UTF-16 location, and the space is one unit, so the next line begins
            // right after it.
            lineStart = lastSpace + 1;
            lastSpace = kNone;
        }
        if (character.text == " ")
            lastSpace = character.range.location;
    }
    return result;
}

AttributedString AttributedString::prefix(std::size_t length, const std::string& suffix) const
{
    length = std::min(length, length_);
    AttributedString result = substring({0, length});
    result.text_ += suffix;
    result.length_ += text::utf16Length(suffix);
    const std::size_t suffixLength = text::utf16Length(suffix);
    if (suffixLength > 0) {
        // The suffix takes the last kept character's attributes. With nothing kept it takes the
        // first character's, or the defaults when the text is empty.
        const TextAttributes last = length > 0 ? attributesAt(length - 1) : attributesAt(0);
        result.runs_.push_back({{length, suffixLength}, last});
    }
    result.coalesce();
    return result;
}

AttributedString AttributedString::truncatedToWidth(double width, const Font& defaultFont) const
{
    if (size(defaultFont).width <= width)
        return *this;
    const auto characters = text::composedCharacters(text_);
    // Drops one composed character at a time from the end and adds the ellipsis. When count
    // reaches 0, the bare ellipsis is returned even if it does not fit.
    for (std::size_t count = characters.size(); count-- > 0;) {
        AttributedString candidate = prefix(characters[count].range.location, "\xE2\x80\xA6");
        if (candidate.size(defaultFont).width <= width || count == 0)
            return candidate;
    }
    // Reached only when there are no characters, for example an empty text measured against a
    // negative width.
    return prefix(0, "\xE2\x80\xA6");
}

std::vector<AttributedString::Line> AttributedString::lines(const Font& defaultFont) const
{
    const TextMeasurer& measurer = TextMeasurer::current();
    // Starts with one line, and each '\n' starts another, so n newlines give n + 1 lines.
    std::vector<Line> result(1);
    auto addPiece = [&](std::string piece, const TextAttributes* attributes) {
        const Font font = attributes && attributes->font ? *attributes->font : defaultFont;
        // An empty piece is measured as a space for its height only, so a blank line or an empty
        // text still takes a line's height.
        const double height = measurer.sizeOf(piece.empty() ? std::string(" ") : piece, font).height;
        const double width = piece.empty() ? 0 : measurer.sizeOf(piece, font).width;
        Line& line = result.back();
        line.width += width;
        line.height = std::max(line.height, height);
        if (!piece.empty())
            line.pieces.push_back({std::move(piece), attributes, width, height});
    };
    if (runs_.empty())
        addPiece({}, nullptr);
    for (const Run& run : runs_) {
        const std::string part = text::utf16Substring(text_, run.range);
        std::size_t begin = 0;
        while (true) {
            const std::size_t newline = part.find('\n', begin);
            // A newline at the start or end of a run gives an empty piece here, which adds height
            // to the line but no piece.
            addPiece(part.substr(begin, newline == std::string::npos ? std::string::npos : newline - begin),
                     &run.attributes);
            if (newline == std::string::npos)
                break;
            result.emplace_back();
            begin = newline + 1;
        }
    }
    return result;
}

Size AttributedString::size(const Font& defaultFont) const
{
    Size total;
    for (const Line& line : lines(defaultFont)) {
        total.width = std::max(total.width, line.width);
        total.height += line.height;
    }
    return total;
}

void AttributedString::draw(const Rect& rect, GraphicsContext& context, const Font& defaultFont,
                            const Color& defaultColor) const
{
    // Only the first run's alignment is used, for every line.
    const TextAlignment alignment =
        runs_.empty() ? TextAlignment::Left : runs_.front().attributes.alignment.value_or(TextAlignment::Left);
    double top = 0;
    for (const Line& line : lines(defaultFont)) {
        double x = rect.minX();
        if (alignment == TextAlignment::Center)
            x += (rect.width() - line.width) / 2;
        else if (alignment == TextAlignment::Right)
            x += rect.width() - line.width;
        for (const Piece& piece : line.pieces) {
            const Font font = piece.attributes->font.value_or(defaultFont);
            const Color color = piece.attributes->foregroundColor.value_or(defaultColor);
            // Pieces of one line share its baseline: smaller fonts sit lower.
            const double y = top + line.height - piece.height;
            const Point origin = context.isFlipped() ? Point{x, rect.minY() + y}
                                                     : Point{x, rect.maxY() - y - piece.height};
            context.drawText(piece.text, font, color, origin);
            if (piece.attributes->underline.value_or(UnderlineStyle::None) == UnderlineStyle::Single) {
                // Either way the underline sits one unit above the bottom edge of the piece.
                const double underlineY = context.isFlipped() ? origin.y + piece.height - 1 : origin.y + 1;
                BezierPath path;
                path.moveTo({x, underlineY});
                path.lineTo({x + piece.width, underlineY});
                context.stroke(path, color, 1);
            }
            x += piece.width;
        }
        // Lines stack by their tallest piece.
        top += line.height;
    }
}

} // namespace plat::gfx

/*
 * Keeps a row of segment records (label, image, fixed width, enabled flag) plus a selected index
 * and turns them into geometry, drawing and clicks. Segment widths come from widthForSegment,
 * which rectForSegment adds up from the left edge; segmentAtPoint, intrinsicContentSize and draw
 * all build on those rectangles, so a change to any width input must invalidate the intrinsic size
 * and redraw. Every per-segment setter and getter checks the index first and ignores or answers
 * neutrally for one out of range.
 */
#include "Platform/UI/SegmentedControl.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

namespace {

// A fitted segment is its widest content plus 16, rounded up: a label 37.3 wide gives ceil(53.3) =
// 54.
constexpr double kPadding = 8; // on each side of a fitted segment's content
constexpr double kHeight = 22;

// The same font measures labels in widthForSegment and draws them in draw, so the text fits the
// width it was measured for.
gfx::Font segmentFont() { return gfx::Font::systemFont(gfx::Font::systemFontSize()); }

} // namespace

void SegmentedControl::setSegmentCount(int count)
{
    // A negative count empties the control; resizing keeps the settings of surviving segments and
    // gives new ones defaults.
    segments_.resize(static_cast<std::size_t>(std::max(0, count)));
    // A selection in a segment that was cut off is dropped.
    if (!valid(selected_))
        selected_ = -1;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::setLabel(const std::string& label, int segment)
{
    if (!valid(segment))
        return;
    segments_[static_cast<std::size_t>(segment)].label = label;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::string SegmentedControl::labelForSegment(int segment) const
{
    return valid(segment) ? segments_[static_cast<std::size_t>(segment)].label : std::string();
}

void SegmentedControl::setImage(std::shared_ptr<const gfx::Image> image, int segment)
{
    if (!valid(segment))
        return;
    segments_[static_cast<std::size_t>(segment)].image = std::move(image);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::setWidth(double width, int segment)
{
    if (!valid(segment))
        return;
    // Negative widths become 0, which means the segment is fitted to its content again.
    segments_[static_cast<std::size_t>(segment)].width = std::max(0.0, width);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

double SegmentedControl::widthForSegment(int segment) const
{
    if (!valid(segment))
        return 0;
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    if (s.width > 0)
        return s.width;
    // The content is the wider of the image and the label, although draw shows only the image when
    // both are set.
    double content = s.image ? s.image->size().width : 0;
    if (!s.label.empty())
        content = std::max(content, gfx::TextMeasurer::current().sizeOf(s.label, segmentFont()).width);
    return std::ceil(content + 2 * kPadding);
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (!valid(segment))
        return;
    segments_[static_cast<std::size_t>(segment)].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    return valid(segment) && segments_[static_cast<std::size_t>(segment)].enabled;
}

void SegmentedControl::setSelectedSegment(int segment)
{
    // An index out of range clears the selection instead of being ignored.
    selected_ = valid(segment) ? segment : -1;
    setNeedsDisplay();
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    // In momentary mode no segment ever reports selected, so draw lights none; the range check
    // keeps −1 from matching an empty selection.
    return trackingMode_ == SegmentTrackingMode::SelectOne && segment == selected_ && valid(segment);
}

Rect SegmentedControl::rectForSegment(int segment) const
{
    if (!valid(segment))
        return {};
    // Segments run left to right from x = 0: with widths 40, 54 and 30, segment 2 starts at 94.
    double x = 0;
    for (int i = 0; i < segment; ++i)
        x += widthForSegment(i);
    // Segments take the full bounds height, not the 22-point intrinsic height.
    return {x, 0, widthForSegment(segment), bounds().height()};
}

int SegmentedControl::segmentAtPoint(Point point) const
{
    for (int i = 0; i < segmentCount(); ++i)
        if (rectForSegment(i).contains(point))
            return i;
    return -1;
}

Size SegmentedControl::intrinsicContentSize() const
{
    double width = 0;
    for (int i = 0; i < segmentCount(); ++i)
        width += widthForSegment(i);
    // The width is the sum of all segment widths; the height is fixed.
    return {width, kHeight};
}

void SegmentedControl::draw(const Rect&, gfx::GraphicsContext& context)
{
    using gfx::Color;
    using gfx::SystemColor;
    const Color line = Color::system(SystemColor::SecondaryLabel);
    for (int i = 0; i < segmentCount(); ++i) {
        const Segment& s = segments_[static_cast<std::size_t>(i)];
        const Rect r = rectForSegment(i);
        const bool lit = isSelectedForSegment(i);
        context.fill(r, lit ? Color::system(SystemColor::Blue) : Color::system(SystemColor::WindowBackground));
        // Insetting by half a point puts the 1-point stroke on whole pixels inside the segment.
        context.stroke(gfx::BezierPath::rect(r.insetBy(0.5, 0.5)), line, 1);
        const bool usable = isEnabled() && s.enabled;
        // An image wins over a label; it is centred at its own size and is not dimmed when the
        // segment is disabled.
        if (s.image) {
            const Size size = s.image->size();
            context.drawImage(*s.image, Rect(r.midX() - size.width / 2, r.midY() - size.height / 2, size.width, size.height));
        } else if (!s.label.empty()) {
            const Size text = gfx::TextMeasurer::current().sizeOf(s.label, segmentFont());
            const Color color = lit ? Color::system(SystemColor::White)
                                    : Color::system(usable ? SystemColor::ControlText : SystemColor::TertiaryLabel);
            context.drawText(s.label, segmentFont(), color, {r.midX() - text.width / 2, r.midY() - text.height / 2});
        }
    }
}

void SegmentedControl::mouseDown(const Event& event)
{
    if (!isEnabled())
        return;
    const int segment = segmentAtPoint(convertPointFromView(event.locationInWindow, nullptr));
    // A click outside every segment gives −1, which fails this check just like a disabled segment,
    // so neither changes anything.
    if (!isEnabledForSegment(segment))
        return;
    // The selection is set directly in either tracking mode and before the action is sent, so the
    // action's target reads the clicked segment.
    selected_ = segment;
    setNeedsDisplay();
    sendAction();
}

} // namespace plat::ui

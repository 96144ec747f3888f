/*
 * Lays out one preferences row by hand. The setters create the title and help labels once, swap in
 * the controls view, and mark layout as stale; where the row's height can change, they also mark
 * the intrinsic size as stale. framesForWidth is the only place positions are worked out.
 * intrinsicContentSize calls it with the frame's width and layout calls it with the bounds' width,
 * so at the same width the reported height and the frames set agree. It also sets the help label's
 * wrapping width, which is why the label's height follows the row's width.
 */
#include "Preferences/WFPreferencesSectionView.h"

#include "Interface/WFLabel.h"
#include "Interface/WFViewProtocol.h"

#include <algorithm>

using plat::Rect;
using plat::Size;
using plat::ui::View;

namespace {

// The view's intrinsic size where it has one, else its frame's.
Size naturalSize(const View& view)
{
    const Size intrinsic = view.intrinsicContentSize();
    const Size frame = view.frame().size;
    // Each axis is chosen separately. A view with an intrinsic height of 22 but no intrinsic width
    // gets its frame's width and 22.
    return {intrinsic.width == View::kNoIntrinsicMetric ? frame.width : intrinsic.width,
            intrinsic.height == View::kNoIntrinsicMetric ? frame.height : intrinsic.height};
}

} // namespace

std::shared_ptr<WFPreferencesSectionView> WFPreferencesSectionView::newWithTitle(std::optional<std::string> title,
                                                                                 std::optional<std::string> details,
                                                                                 std::shared_ptr<View> controlsView,
                                                                                 bool stretchContentView,
                                                                                 bool indentDetailsLabelView)
{
    // A new row is filled through the same setters a caller would use later, so it behaves the
    // same as one configured after creation.
    auto row = View::create<WFPreferencesSectionView>();
    row->setTitle(std::move(title));
    row->setDetails(std::move(details));
    row->setControlsView(std::move(controlsView));
    row->setStretchContentView(stretchContentView);
    row->setIndentDetailsLabelView(indentDetailsLabelView);
    return row;
}

void WFPreferencesSectionView::setTitle(std::optional<std::string> title)
{
    title_ = std::move(title);
    // Only the first title makes a label. Passing nullopt later clears title_ but keeps the label,
    // and layout still places it.
    if (title_ && !titleLabel_) {
        titleLabel_ = WFLabel::labelWithString(*title_);
        addSubview(titleLabel_);
        // Only layout is marked stale, because the row's height comes from the controls and help
        // text, never from the title.
        setNeedsLayout();
    }
}

void WFPreferencesSectionView::setDetails(std::optional<std::string> details)
{
    details_ = std::move(details);
    if (details_ && !detailsLabel_) {
        detailsLabel_ = WFLabel::helpLabelWithString(*details_);
        // The text wraps rather than widening the row, and is never cut vertically.
        detailsLabel_->setContentCompressionResistancePriority(plat::ui::LayoutPriorityDefaultLow,
                                                               plat::ui::Orientation::Horizontal);
        detailsLabel_->setContentCompressionResistancePriority(plat::ui::LayoutPriorityRequired,
                                                               plat::ui::Orientation::Vertical);
        addSubview(detailsLabel_);
        // The help text adds to the row's height, so the cached intrinsic size is now stale.
        invalidateIntrinsicContentSize();
        setNeedsLayout();
    }
}

void WFPreferencesSectionView::setControlsView(std::shared_ptr<View> controlsView)
{
    // The old view leaves the row only when a different one replaces it; passing nullptr removes
    // it and leaves no controls.
    if (controlsView_ && controlsView_ != controlsView)
        controlsView_->removeFromSuperview();
    controlsView_ = std::move(controlsView);
    if (controlsView_)
        addSubview(controlsView_);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void WFPreferencesSectionView::setStretchContentView(bool stretch)
{
    // Stretching changes only the controls' width, not any height or the help text's y, so the
    // intrinsic size stays valid.
    stretchContentView_ = stretch;
    setNeedsLayout();
}

void WFPreferencesSectionView::setIndentDetailsLabelView(bool indent)
{
    indentDetailsLabelView_ = indent;
    // Indenting narrows the help text, which can wrap to more lines and change the height.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

WFPreferencesSectionView::Frames WFPreferencesSectionView::framesForWidth(double width) const
{
    Frames frames;
    const auto* aligned = dynamic_cast<const WFViewProtocol*>(controlsView_.get());
    // Views that report where their visible content starts shift left by that amount; all others
    // count as 0.
    const double inset = aligned ? aligned->leadingInset() : 0;

    // Without controls the title and help text line up as if an empty control stood at the top.
    const double controlsX = kControlsX - inset;
    frames.controls = Rect(controlsX, 0, 0, 0);
    if (controlsView_) {
        const Size size = naturalSize(*controlsView_);
        // Example: a row 600 wide with inset 0 gives stretched controls 600 − 32 − 164 = 404
        // points. At widths below 196 they get 0 instead of a negative width.
        const double controlsWidth = stretchContentView_ ? std::max(0.0, width - kTrailingMargin - controlsX) : size.width;
        frames.controls = Rect(controlsX, 0, controlsWidth, size.height);
    }
    frames.height = frames.controls.maxY();

    if (titleLabel_) {
        const Size size = titleLabel_->intrinsicContentSize();
        // Example: inset 0 gives right = 164 − 8 = 156, so a title 60 wide spans 96 to 156. Its
        // left edge can go below 0.
        const double right = frames.controls.minX() + inset - kTitleSpacing;
        frames.title = Rect(right - size.width, frames.controls.minY(), size.width, size.height);
    }

    if (detailsLabel_) {
        const double x = indentDetailsLabelView_ ? kIndentedDetailsX : kControlsX;
        const double detailsWidth = std::max(0.0, width - kTrailingMargin - x);
        // The label measures its wrapped height at the width it is given.
        detailsLabel_->setPreferredMaxLayoutWidth(detailsWidth);
        // With no controls the help text starts at the top; otherwise it starts 5 points below
        // them, for example at y = 27 under controls 22 high.
        const double y = controlsView_ ? frames.controls.maxY() + kDetailsSpacing : 0;
        frames.details = Rect(x, y, detailsWidth, detailsLabel_->intrinsicContentSize().height);
        frames.height = frames.details.maxY();
    }
    return frames;
}

Size WFPreferencesSectionView::intrinsicContentSize() const
{
    // Measured at the frame's current width. A row not yet given a width measures its help text at
    // width 0.
    return {kNoIntrinsicMetric, framesForWidth(frame().width()).height};
}

void WFPreferencesSectionView::layout()
{
    const Frames frames = framesForWidth(bounds().width());
    if (controlsView_)
        controlsView_->setFrame(frames.controls);
    if (titleLabel_)
        titleLabel_->setFrame(frames.title);
    if (detailsLabel_)
        detailsLabel_->setFrame(frames.details);
}

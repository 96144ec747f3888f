#include "Platform/UI/StackView.h"

#include <algorithm>

namespace plat::ui {

void StackView::setOrientation(Orientation orientation)
{
    orientation_ = orientation;
    setNeedsLayout();
}

void StackView::setAlignment(LayoutAttribute alignment)
{
    alignment_ = alignment;
    setNeedsLayout();
}

void StackView::setSpacing(double spacing)
{
    spacing_ = spacing;
    setNeedsLayout();
}

void StackView::setEdgeInsets(const EdgeInsets& insets)
{
    edgeInsets_ = insets;
    setNeedsLayout();
}

void StackView::setViews(const std::vector<std::shared_ptr<View>>& views, StackGravity gravity)
{
    for (auto& view : views_)
        view->removeFromSuperview();
    views_.clear();
    for (const auto& view : views)
        addView(view, gravity);
}

void StackView::addView(const std::shared_ptr<View>& view, StackGravity gravity)
{
    if (!view)
        return;
    gravity_ = gravity;
    views_.push_back(view);
    addSubview(view);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

Size StackView::sizeOf(const View& view)
{
    const Size intrinsic = view.intrinsicContentSize();
    const Size frame = view.frame().size;
    return {intrinsic.width == kNoIntrinsicMetric ? frame.width : intrinsic.width,
            intrinsic.height == kNoIntrinsicMetric ? frame.height : intrinsic.height};
}

Size StackView::fittingSize() const
{
    double along = 0;
    double across = 0;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const Size size = sizeOf(*views_[i]);
        const bool vertical = orientation_ == Orientation::Vertical;
        along += (vertical ? size.height : size.width) + (i > 0 ? spacing_ : 0);
        across = std::max(across, vertical ? size.width : size.height);
    }
    if (orientation_ == Orientation::Vertical)
        return {across + edgeInsets_.left + edgeInsets_.right, along + edgeInsets_.top + edgeInsets_.bottom};
    return {along + edgeInsets_.left + edgeInsets_.right, across + edgeInsets_.top + edgeInsets_.bottom};
}

void StackView::layout()
{
    const bool vertical = orientation_ == Orientation::Vertical;
    const Rect box = bounds().insetBy(edgeInsets_);
    const Size fitting = fittingSize();
    const double extra = vertical ? bounds().height() - fitting.height : bounds().width() - fitting.width;
    double position = (vertical ? box.minY() : box.minX()) +
                      (gravity_ == StackGravity::Center ? extra / 2 : gravity_ == StackGravity::Bottom ? extra : 0);
    for (const auto& view : views_) {
        const Size size = sizeOf(*view);
        Rect frame;
        if (vertical) {
            double x = box.minX();
            if (alignment_ == LayoutAttribute::CenterX)
                x = box.midX() - size.width / 2;
            else if (alignment_ == LayoutAttribute::Trailing || alignment_ == LayoutAttribute::Right)
                x = box.maxX() - size.width;
            // Top-down positions, mirrored when the stack is not flipped.
            const double top = isFlipped() ? position : bounds().height() - position - size.height;
            frame = Rect(x, top, size.width, size.height);
            position += size.height + spacing_;
        } else {
            double y = box.minY() + (box.height() - size.height) / 2;
            if (alignment_ == LayoutAttribute::Top)
                y = isFlipped() ? box.minY() : box.maxY() - size.height;
            else if (alignment_ == LayoutAttribute::Bottom)
                y = isFlipped() ? box.maxY() - size.height : box.minY();
            frame = Rect(position, y, size.width, size.height);
            position += size.width + spacing_;
        }
        view->setFrame(frame);
    }
}

} // namespace plat::ui

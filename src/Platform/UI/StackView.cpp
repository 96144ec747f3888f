/*
 * Keeps three gravity areas of views, plus custom spacings keyed by view address, and lays out
 * their visible members along one axis with explicit arithmetic. fittingSize sums natural lengths
 * and spacings; lengthsFitting starts from those lengths and, when the room is short, takes length
 * from the least compression-resistant views first; layout places the top run at the start, the
 * bottom run at the end and the centre run between them. Every change to views, spacing or insets
 * invalidates the intrinsic size and asks for layout, because fittingSize is the intrinsic size.
 */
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
    // Spacing is part of the fitting size, so the intrinsic size changes too.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void StackView::setEdgeInsets(const EdgeInsets& insets)
{
    edgeInsets_ = insets;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

std::vector<std::shared_ptr<View>> StackView::views() const
{
    std::vector<std::shared_ptr<View>> all;
    for (const auto& area : areas_)
        all.insert(all.end(), area.begin(), area.end());
    return all;
}

const std::vector<std::shared_ptr<View>>& StackView::viewsInGravity(StackGravity gravity) const
{
    return areas_[index(gravity)];
}

void StackView::setViews(const std::vector<std::shared_ptr<View>>& views, StackGravity gravity)
{
    // The area is copied because removeView erases from it during the loop.
    for (const auto& view : std::vector(areas_[index(gravity)]))
        removeView(view);
    for (const auto& view : views)
        addView(view, gravity);
}

void StackView::addView(const std::shared_ptr<View>& view, StackGravity gravity)
{
    if (!view)
        return;
    // Removing first means re-adding a view moves it to the end of the chosen area instead of
    // listing it twice.
    removeView(view); // a view stands in one place only
    areas_[index(gravity)].push_back(view);
    addSubview(view);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void StackView::removeView(const std::shared_ptr<View>& view)
{
    // Every area is searched, so a view is found wherever it stands.
    for (auto& area : areas_) {
        const auto found = std::find(area.begin(), area.end(), view);
        if (found == area.end())
            continue;
        area.erase(found);
        // The custom spacing goes with the view, so a stale address cannot give its spacing to a
        // later view.
        customSpacing_.erase(view.get());
        view->removeFromSuperview();
        invalidateIntrinsicContentSize();
        setNeedsLayout();
    }
}

void StackView::setCustomSpacing(double spacing, const View& view)
{
    // Keyed by address; the view need not be in the stack yet.
    customSpacing_[&view] = spacing;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

double StackView::customSpacingAfterView(const View& view) const { return spacingAfter(&view); }

double StackView::spacingAfter(const View* view) const
{
    const auto found = customSpacing_.find(view);
    return found == customSpacing_.end() ? spacing_ : found->second;
}

Size StackView::sizeOf(const View& view)
{
    // Each axis falls back to the frame on its own, so a view may have an intrinsic height but no
    // intrinsic width.
    const Size intrinsic = view.intrinsicContentSize();
    const Size frame = view.frame().size;
    return {intrinsic.width == kNoIntrinsicMetric ? frame.width : intrinsic.width,
            intrinsic.height == kNoIntrinsicMetric ? frame.height : intrinsic.height};
}

std::vector<View*> StackView::visibleViews(StackGravity gravity) const
{
    std::vector<View*> visible;
    for (const auto& view : areas_[index(gravity)])
        if (!view->isHidden())
            visible.push_back(view.get());
    return visible;
}

double StackView::lengthOf(const std::vector<View*>& run, const std::map<const View*, double>& lengths) const
{
    double length = 0;
    for (std::size_t i = 0; i < run.size(); ++i)
        length += lengths.at(run[i]) + (i + 1 < run.size() ? spacingAfter(run[i]) : 0);
    return length;
}

std::map<const View*, double> StackView::lengthsFitting(double room) const
{
    std::map<const View*, double> lengths;
    std::vector<const View*> all;
    for (StackGravity gravity : {StackGravity::Top, StackGravity::Center, StackGravity::Bottom})
        for (View* view : visibleViews(gravity)) {
            lengths[view] = along(sizeOf(*view));
            all.push_back(view);
        }
    // The natural length of all visible views and their spacings, without the insets, to compare
    // with the room inside them.
    const double needed = along(fittingSize()) - (orientation_ == Orientation::Vertical
                                                      ? edgeInsets_.top + edgeInsets_.bottom
                                                      : edgeInsets_.left + edgeInsets_.right);
    // A negative deficit means spare room, which no view grows into; the loop below does nothing
    // then.
    double deficit = needed - room;
    // The least resistant views give up room first; equal priorities in proportion to their length.
    std::stable_sort(all.begin(), all.end(), [&](const View* a, const View* b) {
        return a->contentCompressionResistancePriority(orientation_) < b->contentCompressionResistancePriority(orientation_);
    });
    // Each pass takes one priority group; with lengths 100 and 50 and a deficit of 30, they lose
    // 20 and 10 to become 80 and 40, and any deficit left moves on to the next, more resistant,
    // group.
    for (std::size_t first = 0; first < all.size() && deficit > 0;) {
        const LayoutPriority priority = all[first]->contentCompressionResistancePriority(orientation_);
        std::size_t last = first;
        double available = 0;
        while (last < all.size() && all[last]->contentCompressionResistancePriority(orientation_) == priority)
            available += lengths[all[last++]];
        // A group never loses more than it has, so its views shrink to zero at most.
        const double take = std::min(deficit, available);
        for (std::size_t i = first; i < last && available > 0; ++i)
            lengths[all[i]] -= take * lengths[all[i]] / available;
        deficit -= take;
        first = last;
    }
    return lengths;
}

Size StackView::fittingSize() const
{
    double length = 0;
    double thickness = 0;
    const View* previous = nullptr;
    for (StackGravity gravity : {StackGravity::Top, StackGravity::Center, StackGravity::Bottom})
        for (const View* view : visibleViews(gravity)) {
            const Size size = sizeOf(*view);
            length += along(size) + (previous ? spacingAfter(previous) : 0);
            thickness = std::max(thickness, across(size));
            previous = view;
        }
    if (orientation_ == Orientation::Vertical)
        return {thickness + edgeInsets_.left + edgeInsets_.right, length + edgeInsets_.top + edgeInsets_.bottom};
    return {length + edgeInsets_.left + edgeInsets_.right, thickness + edgeInsets_.top + edgeInsets_.bottom};
}

void StackView::layout()
{
    const bool vertical = orientation_ == Orientation::Vertical;
    const Rect box = bounds().insetBy(edgeInsets_);
    const double room = vertical ? box.height() : box.width();
    const auto lengths = lengthsFitting(room);
    const auto top = visibleViews(StackGravity::Top);
    const auto centre = visibleViews(StackGravity::Center);
    const auto bottom = visibleViews(StackGravity::Bottom);

    // Start of each area, measured from the box's start along the stack.
    const double topEnd = lengthOf(top, lengths);
    // The bottom run ends at the end of the room.
    const double bottomStart = room - lengthOf(bottom, lengths);
    const double centreLength = lengthOf(centre, lengths);
    // The centre run is centred in the whole room, then pushed off the bottom run and, with the
    // final say, off the top run; with room 200, runs of 50, 40 and 60 and spacing 8, it stays at
    // 80, since 92 and 58 do not bind.
    double centreStart = (room - centreLength) / 2;
    if (!bottom.empty() && !centre.empty())
        centreStart = std::min(centreStart, bottomStart - spacingAfter(centre.back()) - centreLength);
    if (!top.empty() && !centre.empty())
        centreStart = std::max(centreStart, topEnd + spacingAfter(top.back()));

    auto place = [&](const std::vector<View*>& run, double position) {
        for (View* view : run) {
            const Size natural = sizeOf(*view);
            const double length = lengths.at(view);
            const Size size = vertical ? Size{natural.width, length} : Size{length, natural.height};
            Rect frame;
            if (vertical) {
                double x = box.minX();
                if (alignment_ == LayoutAttribute::CenterX)
                    x = box.midX() - size.width / 2;
                else if (alignment_ == LayoutAttribute::Trailing || alignment_ == LayoutAttribute::Right)
                    x = box.maxX() - size.width;
                // Top-down positions, mirrored when the stack is not flipped.
                const double fromTop = edgeInsets_.top + position;
                // Unflipped y grows upward: in a stack 100 high with top inset 10, a 20-high view
                // at position 0 gets y = 70.
                const double y = isFlipped() ? fromTop : bounds().height() - fromTop - size.height;
                frame = Rect(x, y, size.width, size.height);
            } else {
                // The insets' top is at the top whether or not the stack is flipped.
                const double low = isFlipped() ? edgeInsets_.top : edgeInsets_.bottom;
                // low and high bound the area inside the insets, in the view's own coordinate
                // direction.
                const double high = bounds().height() - (isFlipped() ? edgeInsets_.bottom : edgeInsets_.top);
                double y = low + (high - low - size.height) / 2;
                if (alignment_ == LayoutAttribute::Top)
                    y = isFlipped() ? low : high - size.height;
                else if (alignment_ == LayoutAttribute::Bottom)
                    y = isFlipped() ? high - size.height : low;
                frame = Rect(box.minX() + position, y, size.width, size.height);
            }
            view->setFrame(frame);
            // Each view's custom spacing, or the default, separates it from the next view in the
            // same run.
            position += length + spacingAfter(view);
        }
    };
    place(top, 0);
    place(centre, centreStart);
    place(bottom, bottomStart);
}

} // namespace plat::ui

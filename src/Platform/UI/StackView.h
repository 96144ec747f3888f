#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/View.h"

#include <map>
#include <memory>
#include <vector>

namespace plat::ui {

// Where the views of a stack line up across its direction.
enum class LayoutAttribute { Leading, Trailing, Left, Right, Top, Bottom, CenterX, CenterY };
enum class StackGravity { Top, Center, Bottom }; // leading, centre, trailing for rows

// Lines up its views in a row or column inside the edge insets. Layout is
// explicit code, no constraint solver; sizes are decided like this:
// - every visible view gets its intrinsic size (its frame size where it has no
//   intrinsic metric); hidden views take no room and no spacing;
// - views stand `spacing` apart, or the custom spacing set after a view;
// - the three gravity areas are kept apart: the top (leading) views start at the
//   start, the bottom (trailing) views end at the end, and the centre views are
//   centred in the room between them, `spacing` away from either;
// - when the stack is shorter than its views need, the views with the lowest
//   compression resistance along the stack's direction give up room first
//   (down to nothing); views of equal priority shrink alike;
// - the stack's own intrinsic size is its fitting size, so a stack with high
//   hugging priority is as large as its views need and no larger.
class StackView : public View {
public:
    static constexpr double kDefaultSpacing = 8;

    using View::View;

    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation);
    LayoutAttribute alignment() const { return alignment_; }
    void setAlignment(LayoutAttribute alignment);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    EdgeInsets edgeInsets() const { return edgeInsets_; }
    void setEdgeInsets(const EdgeInsets& insets);

    // Every view, the top area's first, then the centre's, then the bottom's.
    std::vector<std::shared_ptr<View>> views() const;
    const std::vector<std::shared_ptr<View>>& viewsInGravity(StackGravity gravity) const;
    // Replaces the views of one gravity area.
    void setViews(const std::vector<std::shared_ptr<View>>& views, StackGravity gravity);
    void addView(const std::shared_ptr<View>& view, StackGravity gravity);
    void removeView(const std::shared_ptr<View>& view);

    // The space after `view` in place of `spacing`.
    void setCustomSpacing(double spacing, const View& view);
    double customSpacingAfterView(const View& view) const; // `spacing` when none was set

    // The size that holds every visible view with its spacing and the insets.
    Size fittingSize() const;
    Size intrinsicContentSize() const override { return fittingSize(); }
    void layout() override;

private:
    static Size sizeOf(const View& view);
    static std::size_t index(StackGravity gravity) { return static_cast<std::size_t>(gravity); }
    double along(Size size) const { return orientation_ == Orientation::Vertical ? size.height : size.width; }
    double across(Size size) const { return orientation_ == Orientation::Vertical ? size.width : size.height; }
    std::vector<View*> visibleViews(StackGravity gravity) const;
    // The length of a run of views with the spacing between them.
    double lengthOf(const std::vector<View*>& run, const std::map<const View*, double>& lengths) const;
    double spacingAfter(const View* view) const;
    std::map<const View*, double> lengthsFitting(double room) const;

    std::vector<std::shared_ptr<View>> areas_[3];
    std::map<const View*, double> customSpacing_;
    Orientation orientation_ = Orientation::Horizontal;
    LayoutAttribute alignment_ = LayoutAttribute::CenterY;
    double spacing_ = kDefaultSpacing;
    EdgeInsets edgeInsets_;
};

} // namespace plat::ui

#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/View.h"

#include <memory>
#include <vector>

namespace plat::ui {

enum class Orientation { Horizontal, Vertical };
// Where the views of a stack line up across its direction.
enum class LayoutAttribute { Leading, Trailing, Left, Right, Top, Bottom, CenterX, CenterY };
enum class StackGravity { Top, Center, Bottom }; // leading, centre, trailing for rows

// Lines up its views in a row or column, each at its intrinsic size (or its
// frame size when it has none), `spacing` apart, inside the edge insets.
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

    const std::vector<std::shared_ptr<View>>& views() const { return views_; }
    void setViews(const std::vector<std::shared_ptr<View>>& views, StackGravity gravity);
    void addView(const std::shared_ptr<View>& view, StackGravity gravity);

    // The size that holds every view with its spacing and the insets.
    Size fittingSize() const;
    Size intrinsicContentSize() const override { return fittingSize(); }
    void layout() override;

private:
    static Size sizeOf(const View& view);

    std::vector<std::shared_ptr<View>> views_;
    Orientation orientation_ = Orientation::Horizontal;
    LayoutAttribute alignment_ = LayoutAttribute::CenterY;
    StackGravity gravity_ = StackGravity::Center;
    double spacing_ = kDefaultSpacing;
    EdgeInsets edgeInsets_;
};

} // namespace plat::ui

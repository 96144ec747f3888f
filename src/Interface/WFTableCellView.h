#pragma once

#include "Interface/WFLabel.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/View.h"

#include <memory>

// A cell of the source list: an icon and a title (item rows) or a small
// secondary title (group headers).
class WFTableCellView : public plat::ui::View {
public:
    enum Style { ItemRow = 0, GroupHeader = 1 };

    static constexpr double kLabelHeight = 17;
    static constexpr double kSmallSystemFontSize = 11;

    explicit WFTableCellView(long style);
    void didInit() override;

    long style() const { return style_; }
    // Stores the style and, for the two known ones, adds and styles the subviews.
    void setStyle(long style);

    std::shared_ptr<plat::ui::ImageView> imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<plat::ui::ImageView> view) { imageView_ = std::move(view); }
    std::shared_ptr<WFLabel> label() const { return label_; }
    void setLabel(std::shared_ptr<WFLabel> label) { label_ = std::move(label); }

    void layout() override;

private:
    // A frame given from the top left, in this view's coordinates.
    plat::Rect fromTop(double x, double top, double width, double height) const;

    std::shared_ptr<plat::ui::ImageView> imageView_;
    std::shared_ptr<WFLabel> label_;
    long style_;
};

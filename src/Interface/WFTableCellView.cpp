/*
 * Lays out a source-list cell by hand: setStyle picks which subviews are added and how the label
 * looks, and layout places them measured from the top, whether or not the view is flipped.
 */
#include "Interface/WFTableCellView.h"

#include <algorithm>

using plat::gfx::Color;
using plat::gfx::Font;
using plat::gfx::SystemColor;

WFTableCellView::WFTableCellView(long style) : style_(style) {}

void WFTableCellView::didInit()
{
    plat::ui::View::didInit();
    imageView_ = plat::ui::View::create<plat::ui::ImageView>();
    // Both subviews exist whatever the style; setStyle decides which of them are added.
    label_ = WFLabel::labelWithString({});
    setStyle(style_);
}

void WFTableCellView::setStyle(long style)
{
    style_ = style;
    // A style other than the two is stored but adds nothing, and layout then leaves any subviews
    // where they are.
    if (style == ItemRow) {
        addSubview(imageView_);
        addSubview(label_);
        label_->setFont(Font::systemFont(Font::systemFontSize()));
        label_->setTextColor(Color::system(SystemColor::Label));
    } else if (style == GroupHeader) {
        addSubview(label_);
        label_->setFont(Font::systemFont(kSmallSystemFontSize));
        label_->setTextColor(Color::system(SystemColor::SecondaryLabel));
    }
    setNeedsLayout();
}

plat::Rect WFTableCellView::fromTop(double x, double top, double width, double height) const
{
    // In an unflipped view the top is measured down from the bounds' top edge: top 3 and height 18
    // in a 24-point cell give y = 3 either way.
    const double y = isFlipped() ? top : bounds().height() - top - height;
    return plat::Rect(x, y, width, height);
}

void WFTableCellView::layout()
{
    const double width = bounds().width();
    const double height = bounds().height();
    if (style_ == ItemRow) {
        // The icon: 3 points from the top and the bottom, square, at the left edge.
        const double side = std::max(0.0, height - 6);
        imageView_->setFrame(fromTop(0, 3, side, side));
        const double labelX = side + 4;
        label_->setFrame(fromTop(labelX, 3, std::max(0.0, width - labelX), kLabelHeight));
    } else if (style_ == GroupHeader) {
        // The label sits at the bottom of the header: in a 30-point group row its top is at 13.
        label_->setFrame(fromTop(0, height - kLabelHeight, width, kLabelHeight));
    }
}

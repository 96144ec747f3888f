/*
 * Keeps every view of a vertical stack as wide as the stack inside its left and right insets,
 * setting that width when the frame's width changes, before the stack is measured and on both
 * sides of each layout pass.
 */
#include "Preferences/WFFullWidthStackView.h"

#include <algorithm>

std::shared_ptr<WFFullWidthStackView> WFFullWidthStackView::stackWithViews(const Views& views, double spacing)
{
    return verticalStackViewWithViews<WFFullWidthStackView>(views, spacing, true, plat::ui::LayoutAttribute::Leading);
}

void WFFullWidthStackView::giveViewsTheWidth(double stackWidth)
{
    // Clamped at zero so insets wider than the stack give no negative width; e.g. a stack 300 wide
    // with insets of 20 and 20 gives views 260 wide.
    const double width = std::max(0.0, stackWidth - edgeInsets().left - edgeInsets().right);
    for (const auto& view : views())
        view->setFrameSize({width, view->frame().height()});
}

plat::Size WFFullWidthStackView::fittingSizeForWidth(double width)
{
    giveViewsTheWidth(width);
    return {width, fittingSize().height};
}

void WFFullWidthStackView::setFrame(const plat::Rect& frame)
{
    const bool resized = frame.width() != this->frame().width();
    WFStackView::setFrame(frame);
    if (resized) {
        giveViewsTheWidth(frame.width());
        invalidateIntrinsicContentSize();
    }
}

void WFFullWidthStackView::layout()
{
    giveViewsTheWidth(bounds().width());
    WFStackView::layout();
    // Views with a width of their own were given it back by the stack.
    giveViewsTheWidth(bounds().width());
}

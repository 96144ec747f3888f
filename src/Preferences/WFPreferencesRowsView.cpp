/*
 * Builds a leading-aligned vertical stack and keeps each of its views as wide as the stack's frame
 * less its left and right insets. It does this when setFrame changes the width, and again after
 * every layout pass.
 */
#include "Preferences/WFPreferencesRowsView.h"

#include <algorithm>

std::shared_ptr<WFPreferencesRowsView> WFPreferencesRowsView::rowsViewWithViews(const Views& views, double spacing)
{
    auto rows = WFStackView::verticalStackViewWithViews<WFPreferencesRowsView>(views, spacing, true,
                                                                               plat::ui::LayoutAttribute::Leading);
    return rows;
}

void WFPreferencesRowsView::setFrame(const plat::Rect& frame)
{
    // Read before the base call replaces the frame, so a change of height alone skips the stretch
    // and the fitting-size reset.
    const bool widthChanged = frame.width() != this->frame().width();
    WFStackView::setFrame(frame);
    if (widthChanged) {
        stretchViews();
        invalidateIntrinsicContentSize();
    }
}

void WFPreferencesRowsView::layout()
{
    WFStackView::layout();
    stretchViews(); // the stack placed each view at its own width
}

void WFPreferencesRowsView::stretchViews()
{
    const plat::EdgeInsets insets = edgeInsets();
    // Clamped at zero: a 10-point frame with 8-point insets on each side gives width 0, not -6.
    const double width = std::max(0.0, frame().width() - insets.left - insets.right);
    for (const auto& view : views())
        view->setFrameSize({width, view->frame().height()});
}

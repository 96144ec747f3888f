#pragma once

#include "Interface/WFStackView.h"

#include <memory>

// A vertical stack whose views are all as wide as the stack inside its insets,
// leading-aligned. Rows whose height depends on their width (a section row's
// help text wraps) are given the width before they are measured.
class WFFullWidthStackView : public WFStackView {
public:
    static std::shared_ptr<WFFullWidthStackView> stackWithViews(const Views& views, double spacing);

    // The size the views need when the stack is `width` wide.
    plat::Size fittingSizeForWidth(double width);
    // A new width reaches the views at once, so the stack's fitting height is
    // right before it is laid out (a pane measures its rows that way).
    void setFrame(const plat::Rect& frame) override;
    void layout() override;

private:
    void giveViewsTheWidth(double stackWidth);
};

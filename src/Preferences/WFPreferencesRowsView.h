#pragma once

#include "Interface/WFStackView.h"

#include <memory>
#include <vector>

// A column of views each as wide as the column: the groups of reference rows of
// the Panel pane and the rows of modifier boxes of the Search pane. A plain stack
// gives each view its own width, so rows of different content would not line up.
// Rows whose height depends on their width (section rows with a help text) get
// the column's width as soon as the column gets its own, so the column's fitting
// height is right before it is laid out.
class WFPreferencesRowsView : public WFStackView {
public:
    static std::shared_ptr<WFPreferencesRowsView> rowsViewWithViews(const Views& views, double spacing);

    void setFrame(const plat::Rect& frame) override;
    void layout() override;

private:
    void stretchViews();
};

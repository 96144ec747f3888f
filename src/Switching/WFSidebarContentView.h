#pragma once

#include "Interface/WFButton.h"
#include "Interface/WFScrollView.h"
#include "Switching/WFOutlineView.h"
#include "Windows/WFWindowContentView.h"

#include <memory>

// The sidebar's content: a small toolbar with the menu button (and a hide
// button nothing shows) over the scrolling list of windows. The list is as wide
// as `contentWidth`, the expanded width, also while the window is narrower:
// the collapsed strip shows the left part of the rows, their icons. Make it
// with `plat::ui::View::create<WFSidebarContentView>()`.
class WFSidebarContentView : public WFWindowContentView {
public:
    static constexpr double kMinimumHeight = 60;
    static constexpr double kMenuButtonRightInset = 3;

    explicit WFSidebarContentView(const plat::Rect& frame = {});
    void didInit() override;

    const std::shared_ptr<WFOutlineView>& outlineView() const { return outlineView_; }
    // Also makes it the scroll view's document view.
    void setOutlineView(std::shared_ptr<WFOutlineView> outlineView);
    const std::shared_ptr<plat::ui::View>& toolbarView() const { return toolbarView_; }
    const std::shared_ptr<WFButton>& hideOnDeactivateButton() const { return hideOnDeactivateButton_; }
    const std::shared_ptr<WFButton>& menuButton() const { return menuButton_; }
    const std::shared_ptr<WFScrollView>& scrollView() const { return scrollView_; }

    // Below the top edge: the top border inset plus 11 points plus half the content size.
    double toolbarViewTopInset() const;
    // The two distances the layout keeps, as last computed by `updateConstraints`.
    double toolbarViewTopInsetConstraint() const { return toolbarViewTopInsetConstraint_; }
    double scrollViewWidthConstraint() const { return scrollViewWidthConstraint_; }
    // Takes the two distances from `toolbarViewTopInset` and `contentWidth` and lays out again.
    void updateConstraints();

    // The outline's height within the border insets, at least 60 points.
    double height() const override;
    // The base style, then the buttons' chevron colours from the appearance.
    void updateStyle() override;
    void layout() override;

private:
    std::shared_ptr<WFOutlineView> outlineView_;
    std::shared_ptr<plat::ui::View> toolbarView_;
    std::shared_ptr<WFButton> hideOnDeactivateButton_;
    std::shared_ptr<WFButton> menuButton_;
    std::shared_ptr<WFScrollView> scrollView_;
    double toolbarViewTopInsetConstraint_ = 0;
    double scrollViewWidthConstraint_ = 0;
};

/*
 * Builds the sidebar's view tree once in `didInit` and then lays it out by hand in `layout`,
 * without a constraint engine. `layout` reads two distances stored by `updateConstraints`, and
 * `updateStyle` calls `updateConstraints`, so a change of appearance refreshes colours, distances
 * and frames together. The scroll view and the toolbar are both subviews of the content view, and
 * the toolbar, added last, sits over the list.
 */
#include "Switching/WFSidebarContentView.h"

#include "Interface/WFAppearance.h"

#include <algorithm>
#include <cmath>

WFSidebarContentView::WFSidebarContentView(const plat::Rect& frame) : WFWindowContentView(frame) {}

void WFSidebarContentView::didInit()
{
    WFWindowContentView::didInit();
    // The insets are (top, left, bottom, right). A top of -5 is what lets the list reach above the
    // window's top edge.
    setCornerRadius(8);
    // The list starts 5 points above the window's top edge and ends 5 points above its bottom.
    setBorderInsets({-5, 0, 5, 0});

    scrollView_ = plat::ui::View::create<WFScrollView>();
    scrollView_->setForwardsHorizontalScrollEvents(true); // swipes go on to the window
    scrollView_->setHasVerticalScroller(true);
    contentView()->addSubview(scrollView_);

    hideOnDeactivateButton_ = plat::ui::View::create<WFButton>();
    hideOnDeactivateButton_->setHidden(true); // the menu's "Hide For Now" offers its action
    menuButton_ = plat::ui::View::create<WFButton>();
    toolbarView_ = std::make_shared<plat::ui::View>();
    toolbarView_->addSubview(menuButton_);
    toolbarView_->addSubview(hideOnDeactivateButton_);
    contentView()->addSubview(toolbarView_); // over the list

    // `updateStyle` also runs `updateConstraints`, so the distances are set before the first
    // `layout`.
    updateStyle();
    updateConstraints();
}

void WFSidebarContentView::setOutlineView(std::shared_ptr<WFOutlineView> outlineView)
{
    outlineView_ = std::move(outlineView);
    scrollView_->setDocumentView(outlineView_);
    setNeedsLayout();
}

double WFSidebarContentView::toolbarViewTopInset() const
{
    const auto contentSize = WFAppearance::currentAppearence()->contentSize();
    // For a content size of 13, this gives -5 + 11 + floor(6.5) = 12 points below the top edge.
    return borderInsets().top + 11 + std::floor(static_cast<double>(contentSize) / 2);
}

void WFSidebarContentView::updateConstraints()
{
    toolbarViewTopInsetConstraint_ = toolbarViewTopInset();
    scrollViewWidthConstraint_ = contentWidth();
    setNeedsLayout();
}

double WFSidebarContentView::height() const
{
    const auto insets = borderInsets();
    const double outline = outlineView_ ? outlineView_->height() : 0;
    // With an outline 40 points tall, -5 + 40 + 5 = 40, so the floor of 60 applies.
    return std::max(kMinimumHeight, insets.top + outline + insets.bottom);
}

void WFSidebarContentView::updateStyle()
{
    WFWindowContentView::updateStyle();
    auto appearance = WFAppearance::currentAppearence();
    // The buttons stay null until `didInit` creates them, so a style update that comes earlier
    // skips them.
    if (hideOnDeactivateButton_) {
        hideOnDeactivateButton_->buttonCell()->setTextColor(appearance->controlTextLabelColor());
        hideOnDeactivateButton_->setNeedsDisplay();
    }
    if (menuButton_) {
        menuButton_->buttonCell()->setTextColor(appearance->outlineRowViewSecondaryLabelColor());
        menuButton_->setNeedsDisplay();
    }
    updateConstraints();
}

void WFSidebarContentView::layout()
{
    WFWindowContentView::layout();
    // `layout` may run before `didInit` has created the subviews.
    if (!scrollView_)
        return;
    // The inner view is not flipped: y grows upwards from its bottom edge.
    const double height = contentView()->bounds().height();
    const auto insets = borderInsets();
    const double width = scrollViewWidthConstraint_;
    // For a bounds height of 300, the frame starts at y 5 and is 300 - (-5) - 5 = 300 tall, so it
    // reaches 5 points above the top.
    scrollView_->setFrame(plat::Rect(0, insets.bottom, width, height - insets.top - insets.bottom));
    if (outlineView_) {
        // The document fills the visible width and is as tall as its rows.
        outlineView_->setFrame(plat::Rect(0, 0, width, std::max(outlineView_->height(), scrollView_->frame().height())));
    }

    const plat::Size button = menuButton_->intrinsicContentSize();
    // In these unflipped coordinates, subtracting the inset and the button's height from the
    // height places the toolbar's bottom edge below the top.
    toolbarView_->setFrame(
        plat::Rect(0, height - toolbarViewTopInsetConstraint_ - button.height, width, button.height));
    const double menuX = width - kMenuButtonRightInset - button.width;
    menuButton_->setFrame(plat::Rect(menuX, 0, button.width, button.height));
    // The hide button takes a slot one button wide to the left of the menu button.
    hideOnDeactivateButton_->setFrame(plat::Rect(menuX - button.width, 0, button.width, button.height));
}

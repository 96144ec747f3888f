/*
 * Lays out a switcher panel's inner view as a one-line command text view stacked above a scroll
 * view whose document is the outline view, and reports the panel's height from the same parts.
 * didInit creates both subviews and only then calls updateStyle, which returns early while the
 * command text view does not yet exist. height and layout add up the same pieces: the top border
 * inset, the command text height plus spacing when it is shown, and the outline.
 */
#include "Switching/WFPanelContentView.h"

#include "Interface/WFAppearance.h"
#include "Switching/WFOutlineView.h"

#include <algorithm>
#include <cmath>

void WFPanelContentView::didInit()
{
    WFWindowContentView::didInit();
    setCornerRadius(kCornerRadius);
    commandTextView_ = plat::ui::View::create<WFSingleLineTextView>();
    commandTextView_->setHidden(true);
    scrollView_ = plat::ui::View::create<WFScrollView>();
    contentView()->addSubview(commandTextView_);
    contentView()->addSubview(scrollView_);
    updateStyle();
}

void WFPanelContentView::setOutlineView(std::shared_ptr<WFOutlineView> outlineView)
{
    outlineView_ = std::move(outlineView);
    scrollView_->setDocumentView(outlineView_);
    setNeedsLayout();
}

void WFPanelContentView::setShowCommandTextView(bool show)
{
    showCommandTextView_ = show;
    commandTextView_->setHidden(!show);
    setNeedsLayout();
}

double WFPanelContentView::commandTextHeight() const
{
    // A hidden text view adds nothing; a shown one with an intrinsic height of 30 adds 31.
    return showCommandTextView_ ? commandTextView_->intrinsicContentSize().height + kCommandTextSpacing : 0;
}

double WFPanelContentView::height() const
{
    const plat::EdgeInsets insets = borderInsets();
    const double outline = outlineView_ ? outlineView_->height() : 0;
    // Example: top and bottom insets of 6 with no command text and an outline of height 0 give 12,
    // which is raised to 34.
    return std::max(kMinimumHeight, insets.top + commandTextHeight() + outline + insets.bottom);
}

void WFPanelContentView::updateStyle()
{
    WFWindowContentView::updateStyle();
    if (!commandTextView_)
        return;
    auto appearance = WFAppearance::currentAppearence();
    // Content size 2 gives 24 points, so the text insets below become 12 wide and 8 high.
    const double size = commandTextSizeForContentSize(appearance->contentSize());
    commandTextView_->setTextColor(appearance->commandTextViewTextColor());
    commandTextView_->setInsertionPointColor(appearance->commandTextViewTextColor());
    commandTextView_->setFont(appearance->uiFontOfSize(size));
    // The insets are rounded up: size 22 gives 11 and ceil(7.33) = 8.
    commandTextView_->setTextContainerInset({std::ceil(size / 2), std::ceil(size / 3)});
    setNeedsLayout();
}

void WFPanelContentView::layout()
{
    WFWindowContentView::layout();
    // The inner view keeps the platform's bottom-left origin: place from the top.
    const plat::Rect inner = contentView()->bounds();
    const plat::EdgeInsets insets = borderInsets();
    double top = insets.top;
    if (showCommandTextView_) {
        const double textHeight = commandTextView_->intrinsicContentSize().height;
        // Y counts up from the bottom, so the text view's origin is the inner height minus the top
        // inset and its own height.
        commandTextView_->setFrame(plat::Rect(0, inner.height() - top - textHeight, inner.width(), textHeight));
        top += textHeight + kCommandTextSpacing;
    }
    // The inset outline style leaves its own room at the bottom.
    scrollView_->setFrame(plat::Rect(0, 0, inner.width(), std::max(0.0, inner.height() - top)));
    // The outline is never shorter than the visible area; a taller one scrolls. Example: inner
    // height 300 and top 37 leave 263, so an outline of height 120 is framed at 263.
    if (outlineView_)
        outlineView_->setFrameSize({inner.width(), std::max(outlineView_->height(), inner.height() - top)});
}

void WFPanelContentView::mouseMoved(const plat::ui::Event& event)
{
    // Mouse movement over the panel is passed on to the outline; with no outline it is dropped.
    if (outlineView_)
        outlineView_->mouseMoved(event);
}

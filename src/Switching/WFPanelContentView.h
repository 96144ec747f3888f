#pragma once

#include "Interface/WFScrollView.h"
#include "Interface/WFSingleLineTextView.h"
#include "Windows/WFWindowContentView.h"

#include <cstdint>
#include <memory>

class WFOutlineView;

// A switcher panel's content: the one-line command text view (the number or
// search text) above the scroll view that holds the outline. Make it with
// `plat::ui::View::create<WFPanelContentView>()`.
class WFPanelContentView : public WFWindowContentView {
public:
    // A panel is never lower than this, even with nothing to list.
    static constexpr double kMinimumHeight = 34;
    static constexpr double kCornerRadius = 12;
    // Between the command text view and the outline.
    static constexpr double kCommandTextSpacing = 1;

    using WFWindowContentView::WFWindowContentView;
    void didInit() override;

    // 20, 22, 24, 26 and 28 points for the content sizes 0 to 4.
    static double commandTextSizeForContentSize(std::int64_t contentSize) { return 2.0 * double(contentSize) + 20; }

    const std::shared_ptr<WFSingleLineTextView>& commandTextView() const { return commandTextView_; }
    const std::shared_ptr<WFScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<WFOutlineView>& outlineView() const { return outlineView_; }
    // Also makes it the scroll view's document.
    void setOutlineView(std::shared_ptr<WFOutlineView> outlineView);

    bool showCommandTextView() const { return showCommandTextView_; }
    // Hides the command text view and lets the outline start at the top, or the reverse.
    void setShowCommandTextView(bool show);

    // The top inset, the command text when shown, the outline's rows and the bottom inset.
    double height() const override;
    // Colour, font and insets of the command text follow the appearance's content size.
    void updateStyle() override;
    void layout() override;
    void mouseMoved(const plat::ui::Event& event) override;

private:
    double commandTextHeight() const;

    std::shared_ptr<WFSingleLineTextView> commandTextView_;
    std::shared_ptr<WFScrollView> scrollView_;
    std::shared_ptr<WFOutlineView> outlineView_;
    bool showCommandTextView_ = false;
};

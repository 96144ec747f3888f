#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

class WFLabel;

// One row of a preferences pane: a right-aligned title in a fixed left column,
// the controls starting at a fixed x in every row, and an optional help text
// below them.
//
// Layout is explicit. With L the controls view's `leadingInset` (where its
// visible content starts; 0 for views that do not say):
// - the controls stand at the top, their frame at x = 164 − L so that what the
//   user sees starts at 164 in every row; stretched, they end 32 points inside
//   the row's right edge;
// - the title's top is the controls' top and its right edge 8 points before
//   their visible content (x = 156); its left edge is free;
// - the help text starts 5 points under the controls, at 164 (182 indented),
//   ends 32 points inside the right edge and wraps at that width;
// - the row is as high as its controls and help text. It has no width of its
//   own: the pane gives it the width of its stack.
class WFPreferencesSectionView : public plat::ui::View {
public:
    // The x at which every row's controls show their content.
    static constexpr double kControlsX = 164;
    static constexpr double kIndentedDetailsX = 182;
    static constexpr double kTitleSpacing = 8;    // between the title and the controls' content
    static constexpr double kDetailsSpacing = 5;  // between the controls and the help text
    static constexpr double kTrailingMargin = 32; // kept free at the right of stretched controls and help texts

    static std::shared_ptr<WFPreferencesSectionView> newWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> details,
                                                                   std::shared_ptr<plat::ui::View> controlsView,
                                                                   bool stretchContentView = false,
                                                                   bool indentDetailsLabelView = false);

    bool isFlipped() const override { return true; }

    const std::optional<std::string>& title() const { return title_; }
    // Makes the title label the first time a title is given; a later title
    // leaves the label's text as it is.
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& details() const { return details_; }
    // The same for the help label.
    void setDetails(std::optional<std::string> details);
    const std::shared_ptr<plat::ui::View>& controlsView() const { return controlsView_; }
    void setControlsView(std::shared_ptr<plat::ui::View> controlsView);
    bool stretchContentView() const { return stretchContentView_; }
    void setStretchContentView(bool stretch);
    bool indentDetailsLabelView() const { return indentDetailsLabelView_; }
    void setIndentDetailsLabelView(bool indent);

    const std::shared_ptr<WFLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<WFLabel>& detailsLabel() const { return detailsLabel_; }

    // No intrinsic width; the height the row needs at its present width.
    plat::Size intrinsicContentSize() const override;
    void layout() override;

private:
    struct Frames {
        plat::Rect title;
        plat::Rect controls;
        plat::Rect details;
        double height = 0;
    };
    Frames framesForWidth(double width) const;

    std::optional<std::string> title_;
    std::optional<std::string> details_;
    std::shared_ptr<WFLabel> titleLabel_;
    std::shared_ptr<WFLabel> detailsLabel_;
    std::shared_ptr<plat::ui::View> controlsView_;
    bool stretchContentView_ = false;
    bool indentDetailsLabelView_ = false;
};

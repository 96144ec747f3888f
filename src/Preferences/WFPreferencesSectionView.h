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
// Only the interface is declared so far; the row comes with the preferences window.
class WFPreferencesSectionView : public plat::ui::View {
public:
    // The x at which every row's controls show their content.
    static constexpr double kControlsX = 164;

    static std::shared_ptr<WFPreferencesSectionView> newWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> details,
                                                                   std::shared_ptr<plat::ui::View> controlsView,
                                                                   bool stretchContentView = false,
                                                                   bool indentDetailsLabelView = false);

    const std::shared_ptr<WFLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<WFLabel>& detailsLabel() const { return detailsLabel_; }
    const std::shared_ptr<plat::ui::View>& controlsView() const { return controlsView_; }

private:
    std::shared_ptr<WFLabel> titleLabel_;
    std::shared_ptr<WFLabel> detailsLabel_;
    std::shared_ptr<plat::ui::View> controlsView_;
};

#pragma once

#include "Platform/UI/OutlineView.h"

#include <memory>

class WFOutlineController;

namespace wfdemo {

// Row views from the controller's provider with the controller's styles, the way
// the outline's updater hands them to its views.
class DemoRowViews : public plat::ui::OutlineViewDelegate {
public:
    explicit DemoRowViews(std::weak_ptr<WFOutlineController> controller) : controller_(std::move(controller)) {}

    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(plat::ui::OutlineView&,
                                                           const plat::ui::OutlineItem& item) override;
    double heightOfRowByItem(plat::ui::OutlineView&, const plat::ui::OutlineItem& item) override;
    void didRemoveRowView(plat::ui::OutlineView&, plat::ui::TableRowView& rowView, int) override;

private:
    std::weak_ptr<WFOutlineController> controller_;
};

} // namespace wfdemo

/*
 * Defines an outline delegate, inline, that takes row views, heights and reuse from an outline
 * controller's row-view provider using the controller's current styles. Every method locks the
 * weak controller first, so the delegate does not keep the controller alive, and each degrades to
 * a no-op answer when it has gone. Groups are matched before plain items. Row views that the
 * outline removes go back into the provider's reuse queue, and the provider can hand them out on
 * later requests.
 */
#pragma once

#include "Interface/WFAppearance.h"
#include "Platform/UI/OutlineView.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Workspace/Items/WFSGroup.h"

#include <memory>

// Row views from the controller's provider with the controller's styles, the way
// the outline's updater hands them to its views.
class DemoRowViews : public plat::ui::OutlineViewDelegate {
public:
    // The controller is held weakly, so this delegate never extends its lifetime.
    explicit DemoRowViews(std::weak_ptr<WFOutlineController> controller) : controller_(std::move(controller)) {}

    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(plat::ui::OutlineView&, const plat::ui::OutlineItem& item) override
    {
        auto controller = controller_.lock();
        if (!controller)
            return nullptr;
        // A group gets only the group style; key type and status apply just to item rows below.
        if (auto group = item.as<WFSGroup>())
            return controller->rowViewProvider()->rowViewForGroup(group, controller->groupRowViewStyle());
        return controller->rowViewProvider()->rowViewForItem(item.as<WFSItem>(), controller->itemRowViewStyle(),
                                                             controller->itemKeyType(),
                                                             controller->showWorkspaceItemsStatus());
    }
    double heightOfRowByItem(plat::ui::OutlineView&, const plat::ui::OutlineItem& item) override
    {
        auto controller = controller_.lock();
        // The content size is fetched before the controller check, and the row height depends on
        // both the style and this size.
        const auto size = WFAppearance::currentAppearence()->contentSize();
        // A vanished controller yields height 0, not a default height.
        if (!controller)
            return 0;
        return WFOutlineRowView::rowHeightForStyle(
            item.as<WFSGroup>() ? controller->groupRowViewStyle() : controller->itemRowViewStyle(), size);
    }
    void didRemoveRowView(plat::ui::OutlineView&, plat::ui::TableRowView& rowView, int) override
    {
        auto controller = controller_.lock();
        auto* row = dynamic_cast<WFOutlineRowView*>(&rowView);
        // Only rows of the provider's own class are recycled, and only while the controller lives;
        // shared_from_this needs the row to be shared-owned.
        if (controller && row)
            controller->rowViewProvider()->enqueueReusableRowView(
                std::static_pointer_cast<WFOutlineRowView>(row->shared_from_this()));
    }

private:
    // A weak reference, locked afresh in every call.
    std::weak_ptr<WFOutlineController> controller_;
};

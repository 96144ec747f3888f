/*
 * Implements the outline delegate that takes row views, row heights and row reuse from a weakly
 * held outline controller. Each method first locks the controller; once it is gone there is no row
 * view, the height is 0 and a removed row is not recycled. Group items get the controller's group
 * style, and every other item gets the item style with the controller's key type and status flag.
 * Removed rows go back to the provider's reuse queue, from which later row-view requests can be
 * served.
 */
#include "Application/DemoOutlineRows.h"

#include "Interface/WFAppearance.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Workspace/Items/WFSGroup.h"

namespace wfdemo {

std::shared_ptr<plat::ui::TableRowView> DemoRowViews::rowViewForItem(plat::ui::OutlineView&,
                                                                     const plat::ui::OutlineItem& item)
{
    auto controller = controller_.lock();
    if (!controller)
        return nullptr;
    // Groups are tested first, so an item that is a group never reaches the item path below.
    if (auto group = item.as<WFSGroup>())
        return controller->rowViewProvider()->rowViewForGroup(group, controller->groupRowViewStyle());
    return controller->rowViewProvider()->rowViewForItem(item.as<WFSItem>(), controller->itemRowViewStyle(),
                                                         controller->itemKeyType(),
                                                         controller->showWorkspaceItemsStatus());
}

double DemoRowViews::heightOfRowByItem(plat::ui::OutlineView&, const plat::ui::OutlineItem& item)
{
    auto controller = controller_.lock();
    // The appearance's content size is read even when the controller has gone, but it is only used
    // when a style can be chosen.
    const auto size = WFAppearance::currentAppearence()->contentSize();
    if (!controller)
        return 0;
    return WFOutlineRowView::rowHeightForStyle(
        item.as<WFSGroup>() ? controller->groupRowViewStyle() : controller->itemRowViewStyle(), size);
}

void DemoRowViews::didRemoveRowView(plat::ui::OutlineView&, plat::ui::TableRowView& rowView, int)
{
    auto controller = controller_.lock();
    // Rows that are not WFOutlineRowView are skipped, and so is every row once the controller is
    // gone.
    auto* row = dynamic_cast<WFOutlineRowView*>(&rowView);
    if (controller && row)
        controller->rowViewProvider()->enqueueReusableRowView(
            std::static_pointer_cast<WFOutlineRowView>(row->shared_from_this()));
}

} // namespace wfdemo

#include "Switching/WFOutlineUpdater.h"

#include "Platform/UI/ScrollView.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineView.h"

void WFOutlineUpdater::reloadOutline()
{
    auto controller = controller_.lock();
    if (!controller)
        return;
    for (const auto& view : controller->outlineViews()) {
        view->reloadItem({}, true);
        view->expandItem({}, true);
    }
    controller->actions()->selectFirstItemIfSelectedItemStale();
    for (const auto& view : controller->outlineViews()) {
        if (auto clip = std::dynamic_pointer_cast<plat::ui::ClipView>(view->superview()))
            clip->scrollToPoint({0, 0});
    }
}

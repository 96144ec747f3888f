#include "Switching/WFOutlineDragDropCoordinator.h"

// Moving rows by dragging comes with the drag-and-drop work itself; until then
// no row can be dragged and every drop is refused.

bool WFOutlineDragDropCoordinator::canDragRowsWithIndexes(WFOutlineView&, const std::set<int>&, plat::Point)
{
    return false;
}

bool WFOutlineDragDropCoordinator::writeItems(WFOutlineView&, const std::vector<plat::ui::OutlineItem>&,
                                              plat::ui::Pasteboard&)
{
    return false;
}

std::shared_ptr<const plat::gfx::Image> WFOutlineDragDropCoordinator::dragImageForRowsWithIndexes(
    WFOutlineView&, const std::set<int>&, const plat::ui::Event&, plat::Point&)
{
    return nullptr;
}

void WFOutlineDragDropCoordinator::draggingSessionEnded(WFOutlineView&, plat::ui::DraggingSession&, plat::Point,
                                                        plat::ui::DragOperation)
{
}

plat::ui::DragOperation WFOutlineDragDropCoordinator::validateDrop(WFOutlineView&, plat::ui::DraggingInfo&,
                                                                   const plat::ui::OutlineItem&, int)
{
    return plat::ui::DragOperationNone;
}

bool WFOutlineDragDropCoordinator::acceptDrop(WFOutlineView&, plat::ui::DraggingInfo&, const plat::ui::OutlineItem&,
                                              int)
{
    return false;
}

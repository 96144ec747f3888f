#pragma once

#include "Platform/UI/OutlineView.h"

#include <memory>
#include <set>
#include <vector>

class WFOutlineController;
class WFOutlineView;

// The drag type of outline rows: the outline views accept only drops of it.
inline constexpr char WFOutlineRowPasteboardType[] = "org.wayfold.outline-row";

// Lets the user drag an item row to another place of the same outline. Answers
// the drag questions that the outline views pass on, with the view itself as the
// outline. Main thread only.
class WFOutlineDragDropCoordinator {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    bool canDragRowsWithIndexes(WFOutlineView& outlineView, const std::set<int>& rows, plat::Point point);
    bool writeItems(WFOutlineView& outlineView, const std::vector<plat::ui::OutlineItem>& items,
                    plat::ui::Pasteboard& pasteboard);
    std::shared_ptr<const plat::gfx::Image> dragImageForRowsWithIndexes(WFOutlineView& outlineView,
                                                                         const std::set<int>& rows,
                                                                         const plat::ui::Event& event,
                                                                         plat::Point& offset);
    void draggingSessionEnded(WFOutlineView& outlineView, plat::ui::DraggingSession& session, plat::Point point,
                              plat::ui::DragOperation operation);
    plat::ui::DragOperation validateDrop(WFOutlineView& outlineView, plat::ui::DraggingInfo& info,
                                         const plat::ui::OutlineItem& item, int childIndex);
    bool acceptDrop(WFOutlineView& outlineView, plat::ui::DraggingInfo& info, const plat::ui::OutlineItem& item,
                    int childIndex);

private:
    std::weak_ptr<WFOutlineController> controller_;
};

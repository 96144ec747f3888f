#pragma once

#include "Platform/Foundation/Value.h"
#include "Platform/UI/OutlineView.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItem.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class WFOutlineController;
class WFOutlineDataSource;
class WFOutlineView;

// The drag type of outline rows: the outline views accept only drops of it.
inline constexpr char WFOutlineRowPasteboardType[] = "org.wayfold.outline-row";

// Lets the user drag an item row to another place of the same outline: in the
// custom groups to any slot the list accepts, in the space groups only next to
// another entry of the same application within the same group. Answers the drag
// questions that the outline views pass on, with the view itself as the outline.
// The lists post the changes; the outline reloads on them. Main thread only.
class WFOutlineDragDropCoordinator {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    // The rows' objects while a drag from this outline is under way; empty between drags.
    const std::vector<plat::ui::OutlineItem>& itemsBeingDragged() const { return itemsBeingDragged_; }

    // The drag payload: a keyed archive of an array with one string per dragged
    // row, "Group" for a group and the title for an item; other objects are left out.
    static plat::Value::Data pasteboardData(const std::vector<plat::ui::OutlineItem>& items);

    // Rows move only in the outline modes that allow it.
    bool canDragRowsWithIndexes(WFOutlineView& outlineView, const std::set<int>& rows, plat::Point point);
    bool writeItems(WFOutlineView& outlineView, const std::vector<plat::ui::OutlineItem>& items,
                    plat::ui::Pasteboard& pasteboard);
    // The first row's drag image, placed so that the row stays under the pointer
    // where it was grabbed.
    std::shared_ptr<const plat::gfx::Image> dragImageForRowsWithIndexes(WFOutlineView& outlineView,
                                                                         const std::set<int>& rows,
                                                                         const plat::ui::Event& event,
                                                                         plat::Point& offset);
    void draggingSessionEnded(WFOutlineView& outlineView, plat::ui::DraggingSession& session, plat::Point point,
                              plat::ui::DragOperation operation);
    // Move or none; a drop past a group's end, or among a window's tab rows, is
    // first retargeted to the group's end or just below the window.
    plat::ui::DragOperation validateDrop(WFOutlineView& outlineView, plat::ui::DraggingInfo& info,
                                         const plat::ui::OutlineItem& item, int childIndex);
    bool acceptDrop(WFOutlineView& outlineView, plat::ui::DraggingInfo& info, const plat::ui::OutlineItem& item,
                    int childIndex);

private:
    // Where the dragged item is now.
    struct Origin {
        WFSItemRef item;
        WFSGroupRef group;
        std::size_t index = 0;
    };
    std::shared_ptr<WFOutlineDataSource> dataSource() const;
    // The first dragged object, when it is an item still shown in a group and the
    // drag is this outline's own, carrying a payload that reads back; else nothing.
    std::optional<Origin> dragOrigin(const WFOutlineView& outlineView, const plat::ui::DraggingInfo& info,
                                     const WFOutlineDataSource& dataSource) const;

    std::weak_ptr<WFOutlineController> controller_;
    std::vector<plat::ui::OutlineItem> itemsBeingDragged_;
};

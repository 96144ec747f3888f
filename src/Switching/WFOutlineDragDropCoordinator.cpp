/*
 * Carries one drag of outline rows from writing the pasteboard to the drop. `writeItems` records
 * the dragged rows and writes an archive of their titles; `validateDrop` and `acceptDrop` each
 * rebuild the dragged item's current place through `dragOrigin` and check the target against the
 * data source's groups list; `draggingSessionEnded` clears the record, so a drop that comes
 * without a fresh write is refused. A custom groups list takes the move as a slot in the target
 * group, while a space groups list with the reorder interface takes it as a move above or below a
 * neighbour of the same application.
 */
#include "Switching/WFOutlineDragDropCoordinator.h"

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSWindowItemInterface.h"

#include <algorithm>

using plat::ui::DragOperation;
using plat::ui::DragOperationMove;
using plat::ui::DragOperationNone;
using plat::ui::OutlineItem;

namespace {

// The payload entry for every group row; the payload is only checked to read back, never matched
// against rows.
constexpr char kGroupRowTitle[] = "Group";

std::optional<std::size_t> indexOfItem(const std::vector<WFSItemRef>& items, const WFSItemRef& item)
{
    auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? std::nullopt : std::optional<std::size_t>(found - items.begin());
}

bool sameApplication(const WFSItemRef& item, const WFSItemRef& other)
{
    // An item with no process never counts as the same application, not even beside another item
    // with none.
    auto process = item->process();
    return process && process == other->process();
}

// Within a space group an entry moves right above the entry now at `to` (when
// `to` lies before it) or right below the one at `to` - 1 (when `to` lies past
// the slot just after it); the two places beside it are no move at all.
struct Neighbour {
    WFSItemRef item;
    bool below = false;
};
// Example with items A B C D and B dragged (from 1): to 0 gives above A; to 1 or 2 is B's own
// place, so nothing; to 3 gives below C; to 4 gives below D; to 5 is past the end, so nothing.
std::optional<Neighbour> neighbourInGroup(const std::vector<WFSItemRef>& items, std::size_t from, std::size_t to)
{
    if (to < from && to < items.size())
        return Neighbour{items[to], false};
    if (to > from + 1 && to - 1 < items.size())
        return Neighbour{items[to - 1], true};
    return std::nullopt;
}

// The payload this outline wrote reads back as a non-empty array of strings.
bool payloadReadsBack(const plat::ui::Pasteboard& pasteboard)
{
    const auto data = pasteboard.dataForType(WFOutlineRowPasteboardType);
    if (!data)
        return false;
    const auto root = plat::KeyedUnarchiver::unarchivedObject(*data);
    // Data of the row type that does not unarchive to an array fails here, as does an empty array
    // or one holding any non-string.
    const auto* titles = root ? root->asArray() : nullptr;
    return titles && !titles->empty() &&
           std::all_of(titles->begin(), titles->end(), [](const auto& title) { return title.asString() != nullptr; });
}

} // namespace

std::shared_ptr<WFOutlineDataSource> WFOutlineDragDropCoordinator::dataSource() const
{
    auto owner = controller();
    return owner ? owner->dataSource() : nullptr;
}

plat::Value::Data WFOutlineDragDropCoordinator::pasteboardData(const std::vector<OutlineItem>& items)
{
    plat::ArchiveObject::Array titles;
    for (const auto& object : items) {
        if (object.as<WFSGroup>())
            titles.emplace_back(kGroupRowTitle);
        else if (auto item = object.as<WFSItem>())
            titles.emplace_back(item->title());
    }
    return plat::KeyedArchiver::archivedData(plat::ArchiveObject(std::move(titles)));
}

bool WFOutlineDragDropCoordinator::canDragRowsWithIndexes(WFOutlineView&, const std::set<int>&, plat::Point)
{
    auto source = dataSource();
    return source && source->allowMove();
}

bool WFOutlineDragDropCoordinator::writeItems(WFOutlineView&, const std::vector<OutlineItem>& items,
                                              plat::ui::Pasteboard& pasteboard)
{
    auto source = dataSource();
    if (!source || !source->allowMove())
        return false;
    // Kept so the later drop callbacks know which item moves: the pasteboard carries only titles.
    itemsBeingDragged_ = items;
    pasteboard.clearContents();
    pasteboard.setData(pasteboardData(items), WFOutlineRowPasteboardType);
    return true;
}

std::shared_ptr<const plat::gfx::Image> WFOutlineDragDropCoordinator::dragImageForRowsWithIndexes(
    WFOutlineView& outlineView, const std::set<int>& rows, const plat::ui::Event& event, plat::Point& offset)
{
    if (rows.empty())
        return nullptr;
    // Only the first of the dragged rows is drawn in the image.
    auto rowView = std::dynamic_pointer_cast<WFOutlineRowView>(outlineView.rowViewAtRow(*rows.begin(), true));
    if (!rowView)
        return nullptr;
    std::shared_ptr<const plat::gfx::Bitmap> bitmap = rowView->dragImage();
    // The bitmap holds `kDragImageScale` pixels per point, so dividing gives its size in points:
    // at scale 2, 600 by 80 pixels gives 300 by 40.
    const plat::Size size{bitmap->pixelsWide() / WFOutlineRowView::kDragImageScale,
                          bitmap->pixelsHigh() / WFOutlineRowView::kDragImageScale};
    const plat::Point grab = rowView->convertPointFromView(event.locationInWindow, nullptr);
    // Offset from the image's centre to the grab point: a 300 by 40 image grabbed at (50, 10)
    // gives (100, 10), keeping that spot under the pointer.
    offset = {size.width / 2 - grab.x, size.height / 2 - grab.y};
    return plat::gfx::Image::withSize(size, true, [bitmap](const plat::Rect& rect, plat::gfx::GraphicsContext& context) {
        context.drawBitmap(*bitmap, rect);
        return true;
    });
}

void WFOutlineDragDropCoordinator::draggingSessionEnded(WFOutlineView&, plat::ui::DraggingSession&, plat::Point,
                                                        plat::ui::DragOperation)
{
    // After this `dragOrigin` finds no dragged items and refuses every drop until the next
    // `writeItems`.
    itemsBeingDragged_.clear();
}

std::optional<WFOutlineDragDropCoordinator::Origin> WFOutlineDragDropCoordinator::dragOrigin(
    const WFOutlineView& outlineView, const plat::ui::DraggingInfo& info, const WFOutlineDataSource& source) const
{
    // Drags from other panels, sidebars or applications are never taken.
    if (info.draggingSource().get() != &outlineView || itemsBeingDragged_.empty())
        return std::nullopt;
    // Only the first dragged object counts; a group row gives no item and so no drop.
    auto item = itemsBeingDragged_.front().as<WFSItem>();
    if (!item || !payloadReadsBack(info.draggingPasteboard()))
        return std::nullopt;
    // An item that left the outline during the drag has no place to move from.
    auto group = source.groupForItem(item);
    auto index = group ? indexOfItem(source.itemsOfGroup(group), item) : std::nullopt;
    if (!index)
        return std::nullopt;
    return Origin{std::move(item), std::move(group), *index};
}

DragOperation WFOutlineDragDropCoordinator::validateDrop(WFOutlineView& outlineView, plat::ui::DraggingInfo& info,
                                                         const OutlineItem& item, int childIndex)
{
    auto source = dataSource();
    const auto origin = source ? dragOrigin(outlineView, info, *source) : std::nullopt;
    if (!origin || childIndex < 0) // drops onto a row are refused
        return DragOperationNone;

    auto group = item.as<WFSGroup>();
    auto index = static_cast<std::size_t>(childIndex);
    if (group) {
        const std::size_t count = source->itemsOfGroup(group).size();
        // Past the group's end: with 3 items an index of 7 becomes 3, and the view is told to show
        // the drop there.
        if (index > count) {
            index = count;
            outlineView.setDropItem(group, static_cast<int>(index));
        }
    } else if (auto window = item.as<WFSItem>(); dynamic_cast<WFSWindowItemInterface*>(window.get())) {
        // Among a window's tab rows: just below the window instead.
        if (auto windowGroup = source->groupForItem(window)) {
            group = windowGroup;
            // The window was just found in this group's items by `groupForItem`, so its index is
            // present; the drop goes to the slot right after it.
            index = *indexOfItem(source->itemsOfGroup(group), window) + 1;
            outlineView.setDropItem(group, static_cast<int>(index));
        }
    }
    // Any other target, such as the root, takes no drop.
    if (!group)
        return DragOperationNone;

    // The custom groups list alone decides whether the item may go to that slot, in any group.
    if (auto custom = std::dynamic_pointer_cast<WFSCustomGroupsList>(source->groupsList()))
        return custom->canMoveItem(origin->item, group, static_cast<std::int64_t>(index)) ? DragOperationMove
                                                                                          : DragOperationNone;
    auto reorder = std::dynamic_pointer_cast<WFSGroupsListReorder>(source->groupsList());
    // In the space groups a move stays inside the item's own group, and only a list with the
    // reorder interface takes it.
    if (!reorder || group != origin->group)
        return DragOperationNone;
    const auto neighbour = neighbourInGroup(source->itemsOfGroup(group), origin->index, index);
    return neighbour && sameApplication(origin->item, neighbour->item) ? DragOperationMove : DragOperationNone;
}

bool WFOutlineDragDropCoordinator::acceptDrop(WFOutlineView& outlineView, plat::ui::DraggingInfo& info,
                                              const OutlineItem& item, int childIndex)
{
    auto source = dataSource();
    const auto origin = source ? dragOrigin(outlineView, info, *source) : std::nullopt;
    auto group = item.as<WFSGroup>();
    // Only a group target is taken here; a window target is not retargeted in this method as it is
    // in `validateDrop`.
    if (!origin || childIndex < 0 || !group)
        return false;
    const auto index = static_cast<std::size_t>(childIndex);
    const bool withinGroup = group == origin->group;

    if (auto custom = std::dynamic_pointer_cast<WFSCustomGroupsList>(source->groupsList())) {
        // Taking the item out first moves the slots below it up by one.
        const std::size_t slot = withinGroup && origin->index < index ? index - 1 : index;
        custom->moveItem(origin->item, group, static_cast<std::int64_t>(slot));
        return true;
    }
    auto reorder = std::dynamic_pointer_cast<WFSGroupsListReorder>(source->groupsList());
    if (!reorder || !withinGroup)
        return false;
    const auto neighbour = neighbourInGroup(source->itemsOfGroup(group), origin->index, index);
    if (!neighbour)
        return false;
    // A drop past the item goes below the entry just before the drop point; one before it goes
    // above the entry at the drop point.
    if (neighbour->below)
        reorder->moveItemBelow(origin->item, neighbour->item);
    else
        reorder->moveItemAbove(origin->item, neighbour->item);
    return true;
}

/*
 * Adapts the platform outline view into the switcher's row list. It installs itself as the base
 * view's data source and forwards the shape questions to the outline data source it holds, and
 * every drag-and-drop question to the controller's coordinator. Row heights come from the
 * delegate, so height() can total the whole outline from the model alone before any row view
 * exists. Mouse clicks are reshaped before the base class sees them, and right clicks go to the
 * controller's actions.
 */
#include "Switching/WFOutlineView.h"

#include "Interface/WFTableView.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineDragDropCoordinator.h"

using plat::ui::OutlineItem;

namespace {

// What the inset style adds around the rows.
constexpr double kInsetStyleExtraHeight = 15;
// An empty group's header row is this much taller than a filled one.
constexpr double kEmptyGroupExtraHeight = 2;

} // namespace

void WFOutlineView::didInit()
{
    plat::ui::OutlineView::didInit();
    setWantsLayer(true);
    layer().backgroundColor = plat::gfx::Color::clear();
    addTableColumn(std::make_shared<WFTableColumn>("column"));
    setIndentationPerLevel(0);
    setIntercellSpacing({0, 0});
    setDraggingDestinationFeedbackStyle(DraggingDestinationFeedbackStyle::Gap);
    setDraggingSourceOperationMask(plat::ui::DragOperationMove, plat::ui::DraggingContext::WithinApplication);
    setDraggingSourceOperationMask(plat::ui::DragOperationNone, plat::ui::DraggingContext::OutsideApplication);
    registerForDraggedTypes({WFOutlineRowPasteboardType});
    // The base view is given only a weak reference to this view as its data source; the real
    // source is held in actualDataSource_.
    plat::ui::OutlineView::setDataSource(weakAs<WFOutlineView>());
}

void WFOutlineView::setDataSource(std::shared_ptr<WFOutlineDataSource> dataSource)
{
    actualDataSource_ = std::move(dataSource);
    // Whatever is passed, the base view's data source stays this view, so every question still
    // goes through the forwarding methods below. A null pointer leaves them answering an empty
    // outline.
    plat::ui::OutlineView::setDataSource(weakAs<WFOutlineView>());
}

double WFOutlineView::heightOfRowByItem(const OutlineItem& item)
{
    auto outlineDelegate = delegate();
    // Without a delegate, every row falls back to the base view's fixed rowHeight.
    return outlineDelegate ? outlineDelegate->heightOfRowByItem(*this, item) : rowHeight();
}

double WFOutlineView::height()
{
    double total = 0;
    if (actualDataSource_) {
        // Take one group with a 20-point header and two 24-point items, one of which holds three
        // tabs. The total is 20 + 24 + 24 + 3 × 24 = 140, or 155 with the inset style. Every group
        // and item counts whether or not it is expanded.
        for (const auto& group : actualDataSource_->groups()) {
            total += heightOfRowByItem(group);
            for (const auto& item : actualDataSource_->itemsOfGroup(group)) {
                total += heightOfRowByItem(item);
                // Tab rows are as high as each other: the first one stands for all.
                const int tabs = actualDataSource_->numberOfChildrenOfItem(*this, item);
                if (tabs > 0)
                    total += tabs * heightOfRowByItem(actualDataSource_->child(*this, 0, item));
            }
        }
    }
    if (effectiveStyle() == plat::ui::TableViewStyle::Inset)
        total += kInsetStyleExtraHeight;
    return total;
}

double WFOutlineView::firstItemViewOffsetFromTop()
{
    // An empty outline, or one whose first row is not a group, has no header above the first item.
    if (numberOfChildrenOfItem(OutlineItem()) == 0)
        return 0;
    const OutlineItem first = child(0, OutlineItem());
    if (!first.as<WFSGroup>())
        return 0;
    const double header = heightOfRowByItem(first);
    // An empty group's header carries the extra 2 points, so a 24-point header gives 22; a filled
    // group's header is returned as is.
    return numberOfChildrenOfItem(first) == 0 ? header - kEmptyGroupExtraHeight : header;
}

void WFOutlineView::mouseMoved(const plat::ui::Event& event)
{
    if (auto owner = controller())
        owner->actions()->mouseMoved(*this, event);
}

void WFOutlineView::mouseDown(const plat::ui::Event& event)
{
    // Control-click takes the right-click path, and the base class never sees it.
    if (event.modifierFlags & plat::ui::ModifierControl) {
        rightMouseDown(event);
        return;
    }
    plat::ui::Event plain = event;
    // With Command and Option cleared, the base class handles the click as if neither key were
    // held.
    plain.modifierFlags &= ~static_cast<std::uint32_t>(plat::ui::ModifierCommand | plat::ui::ModifierOption);
    plat::ui::OutlineView::mouseDown(plain);
}

void WFOutlineView::rightMouseDown(const plat::ui::Event& event)
{
    if (auto owner = controller())
        owner->actions()->rightMouseDown(*this, event);
}

int WFOutlineView::numberOfChildrenOfItem(plat::ui::OutlineView&, const OutlineItem& item)
{
    // With no data source, the view answers an empty outline: no children, a null child and
    // nothing expandable.
    return actualDataSource_ ? actualDataSource_->numberOfChildrenOfItem(*this, item) : 0;
}

OutlineItem WFOutlineView::child(plat::ui::OutlineView&, int index, const OutlineItem& item)
{
    return actualDataSource_ ? actualDataSource_->child(*this, index, item) : OutlineItem();
}

bool WFOutlineView::isItemExpandable(plat::ui::OutlineView&, const OutlineItem& item)
{
    return actualDataSource_ && actualDataSource_->isItemExpandable(*this, item);
}

bool WFOutlineView::canDragRowsWithIndexes(plat::ui::OutlineView&, const std::set<int>& rows, plat::Point point)
{
    auto owner = controller();
    // Without a controller, the drag methods refuse: no drag, no image, no operation and no drop.
    return owner && owner->dragDropCoordinator()->canDragRowsWithIndexes(*this, rows, point);
}

std::shared_ptr<const plat::gfx::Image> WFOutlineView::dragImageForRowsWithIndexes(plat::ui::OutlineView&,
                                                                                    const std::set<int>& rows,
                                                                                    const plat::ui::Event& event,
                                                                                    plat::Point& offset)
{
    auto owner = controller();
    return owner ? owner->dragDropCoordinator()->dragImageForRowsWithIndexes(*this, rows, event, offset) : nullptr;
}

void WFOutlineView::draggingSessionEnded(plat::ui::OutlineView&, plat::ui::DraggingSession& session, plat::Point point,
                                         plat::ui::DragOperation operation)
{
    if (auto owner = controller())
        owner->dragDropCoordinator()->draggingSessionEnded(*this, session, point, operation);
}

bool WFOutlineView::writeItems(plat::ui::OutlineView&, const std::vector<OutlineItem>& items,
                               plat::ui::Pasteboard& pasteboard)
{
    auto owner = controller();
    return owner && owner->dragDropCoordinator()->writeItems(*this, items, pasteboard);
}

plat::ui::DragOperation WFOutlineView::validateDrop(plat::ui::OutlineView&, plat::ui::DraggingInfo& info,
                                                    const OutlineItem& item, int childIndex)
{
    auto owner = controller();
    return owner ? owner->dragDropCoordinator()->validateDrop(*this, info, item, childIndex)
                 : plat::ui::DragOperationNone;
}

bool WFOutlineView::acceptDrop(plat::ui::OutlineView&, plat::ui::DraggingInfo& info, const OutlineItem& item,
                               int childIndex)
{
    auto owner = controller();
    return owner && owner->dragDropCoordinator()->acceptDrop(*this, info, item, childIndex);
}

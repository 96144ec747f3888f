/*
 * Drives an outline view as its own data source and delegate, showing a tree of items. Groups
 * become unselectable header rows, or spacers when untitled; other items become icon-and-title
 * rows. setData reloads and expands the tree, and selectItem selects by item. Each selection
 * change passes the chosen non-group item to the source-list delegate.
 */
#include "Interface/WFSourceListView.h"

#include "Interface/WFTableCellView.h"
#include "Interface/WFTableView.h"

using plat::ui::OutlineItem;
using plat::ui::OutlineView;

void WFSourceListView::didInit()
{
    OutlineView::didInit();
    auto self = sharedAs<WFSourceListView>();
    // Passing itself as weak pointers keeps the view from owning itself through its data source
    // and delegate.
    setDataSource(std::weak_ptr<plat::ui::OutlineViewDataSource>(self));
    setDelegate(std::weak_ptr<plat::ui::OutlineViewDelegate>(self));
    setShowsHeader(false);
    addTableColumn(std::make_shared<WFTableColumn>(kColumnIdentifier));
    setIndentationPerLevel(0);
    setIntercellSpacing({0, 0});
    setSelectionHighlightStyle(plat::ui::TableSelectionHighlightStyle::SourceList);
    setAllowsEmptySelection(false);
}

void WFSourceListView::setData(WFSourceListItem::Items data)
{
    data_ = std::move(data);
    // A reload would otherwise select the first row, which may be a group:
    // nothing is selected until a pane is.
    setAllowsEmptySelection(true);
    reloadData();
    expandItem(nullptr, true);
    setAllowsEmptySelection(false);
}

void WFSourceListView::selectItem(const std::shared_ptr<WFSourceListItem>& item)
{
    // An item the outline does not show gives a negative row and leaves the selection as it is.
    const int row = item ? rowForItem(OutlineItem(item)) : -1;
    if (row >= 0)
        selectRowIndexes({row}, false);
}

std::shared_ptr<WFSourceListItem> WFSourceListView::itemOf(const OutlineItem& item)
{
    return item.as<WFSourceListItem>();
}

bool WFSourceListView::isGroup(const OutlineItem& item)
{
    // Only the type tells groups apart. An item that is not a WFSourceListGroupItem is a leaf and
    // is never expandable, even with children.
    return std::dynamic_pointer_cast<WFSourceListGroupItem>(itemOf(item)) != nullptr;
}

int WFSourceListView::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item)
{
    if (!item)
        return static_cast<int>(data_.size());
    const auto entry = itemOf(item);
    return entry ? static_cast<int>(entry->children().size()) : 0;
}

OutlineItem WFSourceListView::child(OutlineView&, int index, const OutlineItem& item)
{
    const auto entry = itemOf(item);
    // A null item, or one that is not a WFSourceListItem, falls back to the top level.
    const auto children = entry ? entry->children() : data_;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
        return {};
    return OutlineItem(children[static_cast<std::size_t>(index)]);
}

bool WFSourceListView::isItemExpandable(OutlineView&, const OutlineItem& item)
{
    return isGroup(item);
}

bool WFSourceListView::shouldSelectItem(OutlineView&, const OutlineItem& item)
{
    return !isGroup(item);
}

double WFSourceListView::heightOfRowByItem(OutlineView&, const OutlineItem& item)
{
    if (!isGroup(item))
        return kLeafRowHeight;
    // A group with an empty title serves as a spacer and gets its own height.
    return itemOf(item)->title().empty() ? kSpacerRowHeight : kGroupRowHeight;
}

std::shared_ptr<plat::ui::TableRowView> WFSourceListView::rowViewForItem(OutlineView&, const OutlineItem&)
{
    return View::create<WFTableRowView>();
}

std::shared_ptr<plat::ui::View> WFSourceListView::viewForTableColumn(OutlineView&, plat::ui::TableColumn*,
                                                                     const OutlineItem& item)
{
    const auto entry = itemOf(item);
    if (!entry)
        return nullptr;
    if (isGroup(item)) {
        // Group rows get a header cell with the title only; leaf rows below may also show the
        // item's icon.
        auto cell = View::create<WFTableCellView>(WFTableCellView::GroupHeader);
        cell->label()->setStringValue(entry->title());
        return cell;
    }
    auto cell = View::create<WFTableCellView>(WFTableCellView::ItemRow);
    if (auto icon = entry->icon()) {
        // The same drawing at 36 by 36 points.
        auto resized = plat::gfx::Image::withSize({kIconSide, kIconSide}, icon->isFlipped(), icon->drawingHandler());
        cell->imageView()->setImage(resized);
    }
    cell->label()->setStringValue(entry->title());
    return cell;
}

void WFSourceListView::selectionDidChange(OutlineView&)
{
    auto delegate = sourceListDelegate();
    // An empty selection, which setData allows briefly while it reloads, is not reported.
    if (!delegate || selectedRowIndexes().empty())
        return;
    // Only the lowest selected row is reported.
    const OutlineItem selected = itemAtRow(*selectedRowIndexes().begin());
    if (auto item = itemOf(selected); item && !isGroup(selected))
        delegate->sourceList(*this, item);
}

/*
 * Turns a tree asked of a data source into the flat rows of a table: a private bridge is the
 * table's data source and delegate, turning each row into its item and passing calls on to the
 * outline's delegate. Children are kept per parent address in children_, and expansion in
 * expanded_. rebuild walks the root's kept children depth first through appendRows, filling rows_
 * and rowOfItem_ together, then reloads the table and puts the selection back on its items.
 * Expanding and collapsing change expanded_ and then call rebuild once. A drag over the rows
 * becomes a (parent, child index) proposal that the data source validates, and drawing shows it.
 */
#include "Platform/UI/OutlineView.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace plat::ui {

// With this default, every row uses the outline's fixed row height.
double OutlineViewDelegate::heightOfRowByItem(OutlineView& outline, const OutlineItem&) { return outline.rowHeight(); }

// The outline is the table's data source and delegate: it turns rows into items.
class OutlineView::Bridge : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Bridge(OutlineView& outline) : outline_(outline) {}

    int numberOfRowsInTableView(TableView&) override { return static_cast<int>(outline_.rows_.size()); }
    std::shared_ptr<View> viewForTableColumn(TableView&, TableColumn* column, int row) override
    {
        auto delegate = outline_.delegate();
        return delegate ? delegate->viewForTableColumn(outline_, column, outline_.itemAtRow(row)) : nullptr;
    }
    std::shared_ptr<TableRowView> rowViewForRow(TableView&, int row) override
    {
        auto delegate = outline_.delegate();
        return delegate ? delegate->rowViewForItem(outline_, outline_.itemAtRow(row)) : nullptr;
    }
    double heightOfRow(TableView&, int row) override
    {
        auto delegate = outline_.delegate();
        // Without a delegate the fixed row height applies; without one, every row may be selected
        // as well.
        return delegate ? delegate->heightOfRowByItem(outline_, outline_.itemAtRow(row)) : outline_.rowHeight();
    }
    bool isGroupRow(TableView&, int row) override
    {
        auto delegate = outline_.delegate();
        return delegate && delegate->isGroupItem(outline_, outline_.itemAtRow(row));
    }
    bool shouldSelectRow(TableView&, int row) override
    {
        auto delegate = outline_.delegate();
        return !delegate || delegate->shouldSelectItem(outline_, outline_.itemAtRow(row));
    }
    void selectionDidChange(TableView&) override
    {
        if (auto delegate = outline_.delegate())
            delegate->selectionDidChange(outline_);
    }
    void didAddRowView(TableView&, TableRowView& rowView, int row) override
    {
        if (auto delegate = outline_.delegate())
            delegate->didAddRowView(outline_, rowView, row);
    }
    void didRemoveRowView(TableView&, TableRowView& rowView, int row) override
    {
        if (auto delegate = outline_.delegate())
            delegate->didRemoveRowView(outline_, rowView, row);
    }

private:
    OutlineView& outline_;
};

OutlineView::OutlineView() : bridge_(std::make_shared<Bridge>(*this))
{
    // Called by qualified name, because OutlineView hides the table's setters with its own that
    // take the outline's types.
    TableView::setDataSource(bridge_);
    TableView::setDelegate(bridge_);
}

std::vector<OutlineItem> OutlineView::fetchChildren(const OutlineItem& item)
{
    std::vector<OutlineItem> children;
    auto dataSource = dataSource_.lock();
    if (!dataSource)
        return children;
    // A negative count counts as none. Null children are skipped, so indexes in the kept list can
    // differ from the data source's when it hands back an empty item.
    const int count = std::max(0, dataSource->numberOfChildrenOfItem(*this, item));
    for (int index = 0; index < count; ++index) {
        if (auto child = dataSource->child(*this, index, item))
            children.push_back(std::move(child));
    }
    return children;
}

void OutlineView::appendRows(const OutlineItem& parent, int level, bool refetch, const OutlineItem& refetchRoot)
{
    // Refetching turns on at refetchRoot and stays on for its expanded descendants: reloadItem(B,
    // true) asks again for B's children and for those of each expanded child of B, while B's
    // siblings keep their kept lists.
    refetch = refetch || (refetchRoot && parent == refetchRoot);
    auto kept = children_.find(parent.address());
    if (refetch || kept == children_.end())
        kept = children_.insert_or_assign(parent.address(), fetchChildren(parent)).first;
    // A copy, so the loop is unaffected by the recursive calls writing to children_.
    const std::vector<OutlineItem> children = kept->second;
    for (std::size_t index = 0; index < children.size(); ++index) {
        const OutlineItem& item = children[index];
        // An item shown twice keeps its first row: rows and items map one to one.
        if (rowOfItem_.count(item.address()))
            continue;
        // The row number is rows_.size() before the push, which keeps rowOfItem_ and rows_ in
        // step.
        rowOfItem_[item.address()] = static_cast<int>(rows_.size());
        // childIndex is the position in the kept list, which also counts duplicates skipped above.
        rows_.push_back({item, parent, level, static_cast<int>(index)});
        if (expanded_.count(item.address()))
            appendRows(item, level + 1, refetch, refetchRoot);
    }
}

void OutlineView::rebuild(bool refetchAll, const OutlineItem& refetchRoot)
{
    // Read as items before the rows are cleared, because row numbers change with the rebuild.
    std::vector<OutlineItem> selectedItems;
    for (int row : selectedRowIndexes())
        selectedItems.push_back(itemAtRow(row));

    rows_.clear();
    rowOfItem_.clear();
    if (refetchAll)
        children_.clear();
    // The empty item's address is nullptr, so the root's children are kept under the nullptr key.
    appendRows({}, 0, refetchAll, refetchRoot);
    // Forget what is no longer shown: expansion, and children kept for nothing.
    auto shown = [this](const void* address) { return address == nullptr || rowOfItem_.count(address) > 0; };
    // An item no longer shown loses its expansion and shows collapsed if it comes back. Kept
    // children then survive only for the root and for items still expanded.
    std::erase_if(expanded_, [&](const auto& entry) { return !shown(entry.first); });
    std::erase_if(children_, [&](const auto& entry) { return entry.first && !expanded_.count(entry.first); });

    TableView::reloadData();
    std::set<int> selection;
    // Items that are no longer shown drop out of the selection.
    for (const auto& item : selectedItems) {
        if (int row = rowForItem(item); row >= 0)
            selection.insert(row);
    }
    selectRowIndexes(selection, false);
}

void OutlineView::reloadData() { rebuild(true); }

void OutlineView::reloadItem(const OutlineItem& item, bool reloadChildren)
{
    // The empty item reloads everything.
    if (!item) {
        reloadData();
        return;
    }
    const int row = rowForItem(item);
    // An item not shown is ignored, even with reloadChildren.
    if (row < 0)
        return;
    if (reloadChildren) {
        rebuild(false, item);
        return;
    }
    // One row: its height again and fresh views, if it is in sight.
    noteHeightOfRowsChanged();
    rebuildRow(row);
}

// The root always counts as expanded.
bool OutlineView::isItemExpanded(const OutlineItem& item) const { return !item || expanded_.count(item.address()) > 0; }

void OutlineView::expandOne(const OutlineItem& item, bool expandChildren)
{
    auto dataSource = dataSource_.lock();
    auto delegate = delegate_.lock();
    // The item must be expandable even when it is already open; if not, nothing below it is
    // expanded either.
    if (!dataSource || !dataSource->isItemExpandable(*this, item))
        return;
    // An already expanded item is not asked about or refetched, but its children still recurse
    // when expandChildren is set.
    if (!isItemExpanded(item)) {
        if (delegate && !delegate->shouldExpandItem(*this, item))
            return;
        expanded_.emplace(item.address(), item);
        // Each expansion asks again for the children, replacing any kept ones.
        children_.insert_or_assign(item.address(), fetchChildren(item));
        if (delegate)
            delegate->itemDidExpand(*this, item);
    }
    if (expandChildren) {
        // Iterates a copy, because the recursion writes to children_.
        for (const auto& child : std::vector<OutlineItem>(children_[item.address()]))
            expandOne(child, true);
    }
}

void OutlineView::expandItem(const OutlineItem& item, bool expandChildren)
{
    // Only shown items can be expanded, so expandItem cannot open an item inside a collapsed
    // parent; expandChildren reaches them through expandOne instead.
    if (item && !rowOf(item))
        return;
    if (item) {
        expandOne(item, expandChildren);
    } else {
        // The root's children are fetched only if none are kept.
        if (!children_.count(nullptr))
            children_[nullptr] = fetchChildren({});
        for (const auto& child : std::vector<OutlineItem>(children_[nullptr]))
            expandOne(child, expandChildren);
    }
    // One rebuild after all the changes, without asking the data source again.
    rebuild(false);
}

void OutlineView::collapseOne(const OutlineItem& item, bool collapseChildren)
{
    auto delegate = delegate_.lock();
    // Descendants collapse first, so the delegate hears itemDidCollapse from the bottom up. A
    // child's refusal does not stop its parent from collapsing.
    if (collapseChildren) {
        auto kept = children_.find(item.address());
        if (kept != children_.end()) {
            for (const auto& child : std::vector<OutlineItem>(kept->second))
                collapseOne(child, true);
        }
    }
    // An item that is not expanded, or whose collapse is refused, stays as it is.
    if (!expanded_.count(item.address()) || (delegate && !delegate->shouldCollapseItem(*this, item)))
        return;
    expanded_.erase(item.address());
    if (delegate)
        delegate->itemDidCollapse(*this, item);
}

void OutlineView::collapseItem(const OutlineItem& item, bool collapseChildren)
{
    if (item && !rowOf(item))
        return;
    if (item) {
        collapseOne(item, collapseChildren);
    } else {
        // operator[] makes an empty root list if none is kept, and then nothing collapses.
        for (const auto& child : std::vector<OutlineItem>(children_[nullptr]))
            collapseOne(child, collapseChildren);
    }
    rebuild(false);
}

const OutlineView::Row* OutlineView::rowOf(const OutlineItem& item) const
{
    auto found = rowOfItem_.find(item.address());
    // rowOfItem_ and rows_ are rebuilt together, so the stored index is always in range.
    return found == rowOfItem_.end() ? nullptr : &rows_[static_cast<std::size_t>(found->second)];
}

int OutlineView::rowForItem(const OutlineItem& item) const
{
    auto found = rowOfItem_.find(item.address());
    return found == rowOfItem_.end() ? -1 : found->second;
}

OutlineItem OutlineView::itemAtRow(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return {};
    return rows_[static_cast<std::size_t>(row)].item;
}

OutlineItem OutlineView::parentForItem(const OutlineItem& item) const
{
    const Row* row = rowOf(item);
    return row ? row->parent : OutlineItem{};
}

int OutlineView::childIndexForItem(const OutlineItem& item) const
{
    const Row* row = rowOf(item);
    return row ? row->childIndex : -1;
}

int OutlineView::levelForItem(const OutlineItem& item) const
{
    const Row* row = rowOf(item);
    return row ? row->level : -1;
}

int OutlineView::levelForRow(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return -1;
    return rows_[static_cast<std::size_t>(row)].level;
}

int OutlineView::numberOfChildrenOfItem(const OutlineItem& item)
{
    // Kept children answer first, so the count is that of the last fetch (null children left out),
    // not the data source's current answer.
    auto kept = children_.find(item.address());
    if (kept != children_.end())
        return static_cast<int>(kept->second.size());
    auto dataSource = dataSource_.lock();
    return dataSource ? std::max(0, dataSource->numberOfChildrenOfItem(*this, item)) : 0;
}

OutlineItem OutlineView::child(int index, const OutlineItem& item)
{
    auto kept = children_.find(item.address());
    // For a parent with nothing kept, the children are fetched but not kept.
    const std::vector<OutlineItem> children = kept != children_.end() ? kept->second : fetchChildren(item);
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
        return {};
    return children[static_cast<std::size_t>(index)];
}

void OutlineView::setIndentationPerLevel(double points)
{
    indentationPerLevel_ = points;
    setNeedsLayout();
}

void OutlineView::setDraggingSourceOperationMask(unsigned mask, DraggingContext context)
{
    (context == DraggingContext::WithinApplication ? localMask_ : outsideMask_) = mask;
}

unsigned OutlineView::draggingSourceOperationMask(DraggingContext context) const
{
    return context == DraggingContext::WithinApplication ? localMask_ : outsideMask_;
}

void OutlineView::setDropItem(const OutlineItem& item, int childIndex)
{
    dropItem_ = item;
    dropChildIndex_ = childIndex;
}

std::shared_ptr<DraggingSession> OutlineView::beginDraggingSession(const Event& mouseDown)
{
    auto dataSource = dataSource_.lock();
    auto owner = window();
    // Only the row under the mouse is dragged, even when more rows are selected.
    const int row = rowOfEvent(mouseDown);
    if (!dataSource || !owner || row < 0)
        return nullptr;
    const Point point = convertPointFromView(mouseDown.locationInWindow, nullptr);
    if (!dataSource->canDragRowsWithIndexes(*this, {row}, point))
        return nullptr;
    auto session = std::make_shared<DraggingSession>(sharedAs<View>(), owner->convertPointToScreen(mouseDown.locationInWindow));
    // The drag stops unless the data source writes the item to the pasteboard.
    if (!dataSource->writeItems(*this, {itemAtRow(row)}, session->draggingPasteboard()))
        return nullptr;
    Point offset;
    auto image = dataSource->dragImageForRowsWithIndexes(*this, {row}, mouseDown, offset);
    session->setDraggedImage(std::move(image), offset);
    session->setSourceOperationMask(localMask_, DraggingContext::WithinApplication);
    session->setSourceOperationMask(outsideMask_, DraggingContext::OutsideApplication);
    return session;
}

void OutlineView::draggingSessionEnded(DraggingSession& session, Point screenPoint, DragOperation operation)
{
    if (auto dataSource = dataSource_.lock())
        dataSource->draggingSessionEnded(*this, session, screenPoint, operation);
}

DragOperation OutlineView::draggingUpdated(DraggingInfo& info)
{
    auto dataSource = dataSource_.lock();
    auto owner = window();
    if (!dataSource || !owner)
        return DragOperationNone;
    const Point point = convertPointFromView(owner->convertPointFromScreen(info.draggingLocation()), nullptr);
    const int row = rowAtPoint(point);
    if (row < 0) {
        // Off the rows: above the first row proposes root index 0, otherwise the root's end. With
        // 3 top-level items, a point below the last row gives (root, 3).
        setDropItem({}, point.y < rectOfRow(0).minY() ? 0 : numberOfChildrenOfItem({}));
    } else {
        const Rect rect = rectOfRow(row);
        const OutlineItem item = itemAtRow(row);
        // Measured from the row's minY: in a 20-point row, 3 points in gives 0.15, a drop before
        // the item among its siblings; 10 points in gives 0.5, a drop onto the item.
        const double fraction = (point.y - rect.minY()) / rect.height();
        if (fraction < 0.25)
            setDropItem(parentForItem(item), childIndexForItem(item));
        else if (fraction <= 0.75)
            setDropItem(item, -1);
        else if (isItemExpanded(item) && numberOfChildrenOfItem(item) > 0)
            setDropItem(item, 0);
        else
            setDropItem(parentForItem(item), childIndexForItem(item) + 1);
    }
    // A copy, because validateDrop may call setDropItem and replace dropItem_ while it is passed
    // by reference.
    const OutlineItem proposedItem = dropItem_;
    dropOperation_ = dataSource->validateDrop(*this, info, proposedItem, dropChildIndex_);
    setNeedsDisplay();
    return dropOperation_;
}

void OutlineView::draggingExited(DraggingInfo&)
{
    dropOperation_ = DragOperationNone;
    setDropItem({}, -1);
    setNeedsDisplay();
}

bool OutlineView::performDragOperation(DraggingInfo& info)
{
    auto dataSource = dataSource_.lock();
    // Read before draggingExited clears them.
    const OutlineItem item = dropItem_;
    const int index = dropChildIndex_;
    const bool accepted = dropOperation_ != DragOperationNone && dataSource &&
                          dataSource->acceptDrop(*this, info, item, index);
    // The drop state and feedback are cleared whether or not the drop was accepted.
    draggingExited(info);
    return accepted;
}

void OutlineView::viewDidDraw(gfx::GraphicsContext& context)
{
    TableView::viewDidDraw(context);
    // Styles other than None all draw the same way.
    if (dropOperation_ == DragOperationNone || feedbackStyle_ == DraggingDestinationFeedbackStyle::None)
        return;
    const auto accent = gfx::Color::system(gfx::SystemColor::Blue);
    // Child index -1 frames the target row; nothing is drawn when its rect is empty.
    if (dropChildIndex_ < 0) {
        const Rect row = rectOfRow(rowForItem(dropItem_));
        if (!row.isEmpty())
            context.stroke(gfx::BezierPath::roundedRect(row.insetBy(2, 1), 4), accent, 2);
        return;
    }
    // The gap before the child at the index, or after the parent's last shown descendant.
    const int parentRow = dropItem_ ? rowForItem(dropItem_) : -1;
    const OutlineItem before = child(dropChildIndex_, dropItem_);
    // The line goes at the top of the row of the child at the index; without one, it goes after
    // the parent's last shown descendant.
    int gapRow = before ? rowForItem(before) : -1;
    double y = 0;
    if (gapRow >= 0) {
        y = rectOfRow(gapRow).minY();
    } else {
        int last = parentRow;
        // Descendants are the rows right after the parent with a greater level. For the root,
        // levelForRow(-1) is -1, so every row counts and the line goes below the last row; with no
        // rows, y stays 0.
        for (int row = parentRow + 1; row < numberOfRows() && levelForRow(row) > levelForRow(parentRow); ++row)
            last = row;
        y = last >= 0 ? rectOfRow(last).maxY() : 0;
    }
    // One level past the parent: root drops start at 0, and under a level-1 parent at 16 points
    // per level, x is 32.
    const double x = (levelForRow(parentRow) + 1) * indentationPerLevel_;
    // A 2-point line centred on y, kept from starting above 0.
    context.fill(Rect(x, std::max(0.0, y - 1), bounds().width() - x, 2), accent);
}

} // namespace plat::ui

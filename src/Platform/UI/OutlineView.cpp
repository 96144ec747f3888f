#include "Platform/UI/OutlineView.h"

#include <algorithm>

namespace plat::ui {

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
    TableView::setDataSource(bridge_);
    TableView::setDelegate(bridge_);
}

std::vector<OutlineItem> OutlineView::fetchChildren(const OutlineItem& item)
{
    std::vector<OutlineItem> children;
    auto dataSource = dataSource_.lock();
    if (!dataSource)
        return children;
    const int count = std::max(0, dataSource->numberOfChildrenOfItem(*this, item));
    for (int index = 0; index < count; ++index) {
        if (auto child = dataSource->child(*this, index, item))
            children.push_back(std::move(child));
    }
    return children;
}

void OutlineView::appendRows(const OutlineItem& parent, int level, bool refetch, const OutlineItem& refetchRoot)
{
    refetch = refetch || (refetchRoot && parent == refetchRoot);
    auto kept = children_.find(parent.address());
    if (refetch || kept == children_.end())
        kept = children_.insert_or_assign(parent.address(), fetchChildren(parent)).first;
    const std::vector<OutlineItem> children = kept->second;
    for (std::size_t index = 0; index < children.size(); ++index) {
        const OutlineItem& item = children[index];
        // An item shown twice keeps its first row: rows and items map one to one.
        if (rowOfItem_.count(item.address()))
            continue;
        rowOfItem_[item.address()] = static_cast<int>(rows_.size());
        rows_.push_back({item, parent, level, static_cast<int>(index)});
        if (expanded_.count(item.address()))
            appendRows(item, level + 1, refetch, refetchRoot);
    }
}

void OutlineView::rebuild(bool refetchAll, const OutlineItem& refetchRoot)
{
    std::vector<OutlineItem> selectedItems;
    for (int row : selectedRowIndexes())
        selectedItems.push_back(itemAtRow(row));

    rows_.clear();
    rowOfItem_.clear();
    if (refetchAll)
        children_.clear();
    appendRows({}, 0, refetchAll, refetchRoot);
    // Forget what is no longer shown: expansion, and children kept for nothing.
    auto shown = [this](const void* address) { return address == nullptr || rowOfItem_.count(address) > 0; };
    std::erase_if(expanded_, [&](const auto& entry) { return !shown(entry.first); });
    std::erase_if(children_, [&](const auto& entry) { return entry.first && !expanded_.count(entry.first); });

    TableView::reloadData();
    std::set<int> selection;
    for (const auto& item : selectedItems) {
        if (int row = rowForItem(item); row >= 0)
            selection.insert(row);
    }
    selectRowIndexes(selection, false);
}

void OutlineView::reloadData() { rebuild(true); }

void OutlineView::reloadItem(const OutlineItem& item, bool reloadChildren)
{
    if (!item) {
        reloadData();
        return;
    }
    const int row = rowForItem(item);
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

bool OutlineView::isItemExpanded(const OutlineItem& item) const { return !item || expanded_.count(item.address()) > 0; }

void OutlineView::expandOne(const OutlineItem& item, bool expandChildren)
{
    auto dataSource = dataSource_.lock();
    auto delegate = delegate_.lock();
    if (!dataSource || !dataSource->isItemExpandable(*this, item))
        return;
    if (!isItemExpanded(item)) {
        if (delegate && !delegate->shouldExpandItem(*this, item))
            return;
        expanded_.emplace(item.address(), item);
        children_.insert_or_assign(item.address(), fetchChildren(item));
        if (delegate)
            delegate->itemDidExpand(*this, item);
    }
    if (expandChildren) {
        for (const auto& child : std::vector<OutlineItem>(children_[item.address()]))
            expandOne(child, true);
    }
}

void OutlineView::expandItem(const OutlineItem& item, bool expandChildren)
{
    if (item && !rowOf(item))
        return;
    if (item) {
        expandOne(item, expandChildren);
    } else {
        if (!children_.count(nullptr))
            children_[nullptr] = fetchChildren({});
        for (const auto& child : std::vector<OutlineItem>(children_[nullptr]))
            expandOne(child, expandChildren);
    }
    rebuild(false);
}

void OutlineView::collapseOne(const OutlineItem& item, bool collapseChildren)
{
    auto delegate = delegate_.lock();
    if (collapseChildren) {
        auto kept = children_.find(item.address());
        if (kept != children_.end()) {
            for (const auto& child : std::vector<OutlineItem>(kept->second))
                collapseOne(child, true);
        }
    }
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
        for (const auto& child : std::vector<OutlineItem>(children_[nullptr]))
            collapseOne(child, collapseChildren);
    }
    rebuild(false);
}

const OutlineView::Row* OutlineView::rowOf(const OutlineItem& item) const
{
    auto found = rowOfItem_.find(item.address());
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
    auto kept = children_.find(item.address());
    if (kept != children_.end())
        return static_cast<int>(kept->second.size());
    return static_cast<int>(fetchChildren(item).size());
}

OutlineItem OutlineView::child(int index, const OutlineItem& item)
{
    auto kept = children_.find(item.address());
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

} // namespace plat::ui

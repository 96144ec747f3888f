/*
 * Lays out a view-based table. computeHeights turns the data source's row count and the delegate's
 * heights into a running list of row tops. tile sizes the table from that list and keeps row views
 * only for rows inside the visible rect, each with one cell per column, or one spanning cell for a
 * group row. Rows that leave the sight hand their views to per-identifier cell pools and a
 * row-view pool, which makeRow and makeViewWithIdentifier draw from. The selection is a set of
 * rows plus selectedRow; inserts and removals remap it before the heights are recomputed and the
 * rows rebuilt.
 */
#include "Platform/UI/TableView.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <utility>

namespace plat::ui {

void TableRowView::setSelected(bool selected)
{
    selected_ = selected;
    setNeedsDisplay();
}

void TableRowView::setEmphasized(bool emphasized)
{
    emphasized_ = emphasized;
    setNeedsDisplay();
}

void TableRowView::draw(const Rect&, gfx::GraphicsContext& context)
{
    // Unselected rows, and every row under the None highlight, draw nothing.
    if (!selected_ || highlightStyle_ == TableSelectionHighlightStyle::None)
        return;
    const auto color = isEmphasized() ? gfx::Color::system(gfx::SystemColor::Blue)
                                      : gfx::Color::calibratedRGB(0.5, 0.5, 0.5, 0.25);
    // A source-list selection is a rounded rectangle with 5-point corners, inset 4 points on each
    // side; any other style fills the whole bounds.
    if (highlightStyle_ == TableSelectionHighlightStyle::SourceList)
        context.fill(gfx::BezierPath::roundedRect(bounds().insetBy(4, 0), 5), color);
    else
        context.fill(bounds(), color);
}

void TableHeaderView::draw(const Rect&, gfx::GraphicsContext& context)
{
    const auto separator = gfx::Color::system(gfx::SystemColor::Separator);
    const auto font = gfx::Font::systemFont(11, gfx::FontWeight::Medium);
    // The height of "M" in the header font centres every title vertically.
    const double textHeight = gfx::TextMeasurer::current().sizeOf("M", font).height;
    double x = 0;
    for (const auto& column : table_.tableColumns()) {
        double textX = x + 6;
        if (column->headerAlignment() == gfx::TextAlignment::Center)
            textX = x + (column->width() - gfx::TextMeasurer::current().sizeOf(column->title(), font).width) / 2;
        context.drawText(column->title(), font, gfx::Color::system(gfx::SystemColor::SecondaryLabel),
                         {textX, (bounds().height() - textHeight) / 2});
        // Example: a column 100 wide with spacing 3 moves x to 103, so its separator is the
        // 1-point line at 102, inset 4 points at top and bottom.
        x += column->width() + table_.intercellSpacing().width;
        context.fill(Rect(x - 1, 4, 1, bounds().height() - 8), separator);
    }
    context.fill(Rect(0, bounds().height() - 1, bounds().width(), 1), separator);
}

// With this default, a delegate that overrides no height gets the table's uniform row height.
double TableViewDelegate::heightOfRow(TableView& table, int) { return table.rowHeight(); }

void TableView::addTableColumn(const std::shared_ptr<TableColumn>& column)
{
    if (column)
        columns_.push_back(column);
}

void TableView::setStyle(TableViewStyle style)
{
    // The style can add or remove the Inset top margin, so the tops are recomputed before the row
    // views are rebuilt on them.
    style_ = style;
    computeHeights();
    rebuildRows();
}

TableViewStyle TableView::effectiveStyle() const
{
    if (style_ != TableViewStyle::Automatic)
        return style_;
    return highlightStyle_ == TableSelectionHighlightStyle::SourceList ? TableViewStyle::SourceList
                                                                      : TableViewStyle::FullWidth;
}

namespace {
constexpr double kInsetTop = 5;
constexpr double kInsetBottom = 10;
} // namespace

void TableView::computeHeights()
{
    auto dataSource = dataSource_.lock();
    auto delegate = delegate_.lock();
    // Without a data source the table has no rows, and a negative count counts as zero.
    const int rows = dataSource ? std::max(0, dataSource->numberOfRowsInTableView(*this)) : 0;
    const bool inset = effectiveStyle() == TableViewStyle::Inset;
    // rowTops_ always starts with the top of row 0 (5 under Inset), and each row adds one entry.
    // Example: height 17, spacing 2, three rows, not inset give 0, 19, 38, 57, so numberOfRows is
    // 4 - 1 = 3.
    rowTops_.assign(1, inset ? kInsetTop : 0);
    groupRows_.assign(static_cast<std::size_t>(rows), false);
    for (int row = 0; row < rows; ++row) {
        const double height = delegate ? delegate->heightOfRow(*this, row) : rowHeight_;
        // Rows count as group rows only when a delegate says so.
        groupRows_[static_cast<std::size_t>(row)] = delegate && delegate->isGroupRow(*this, row);
        rowTops_.push_back(rowTops_.back() + height + intercellSpacing_.height);
    }
}

void TableView::rebuildRows()
{
    // Last row first: each row view is then the last subview when it is taken out.
    for (auto it = visibleRows_.rbegin(); it != visibleRows_.rend(); ++it)
        recycle(it->first, it->second);
    // With the map empty, tile makes fresh views for every row in sight.
    visibleRows_.clear();
    tile();
}

void TableView::rebuildRow(int row)
{
    auto found = visibleRows_.find(row);
    if (found == visibleRows_.end())
        return;
    // The entry leaves the map before recycling, and the tile that follows remakes the row because
    // it is in range but missing.
    auto leaving = std::move(found->second);
    visibleRows_.erase(found);
    recycle(row, leaving);
    tile();
}

void TableView::reloadData()
{
    // The heights come first so that numberOfRows already gives the new count when the selection
    // is trimmed.
    computeHeights();
    std::set<int> kept;
    for (int row : selectedRows_) {
        // Example: selection {2, 5} with 4 rows left becomes {2}. If nothing remains and empty
        // selection is refused, row 0 is selected instead.
        if (row < numberOfRows())
            kept.insert(row);
    }
    if (kept.empty() && !allowsEmptySelection_ && numberOfRows() > 0)
        kept.insert(0);
    selectedRows_ = std::move(kept);
    // selectedRow stays if it is still selected, else takes the highest selected row. This path
    // sends no selectionDidChange.
    if (selectedRow_ >= numberOfRows() || !selectedRows_.count(selectedRow_))
        selectedRow_ = selectedRows_.empty() ? -1 : *selectedRows_.rbegin();
    rebuildRows();
}

void TableView::setShowsHeader(bool shows)
{
    if (shows && !headerView_)
        headerView_ = View::create<TableHeaderView>(*this);
    else if (!shows)
        headerView_.reset();
    // The scroll view two levels up, when the table is a clip view's document, places or drops the
    // header strip in its next layout.
    if (auto clip = superview(); clip && clip->superview())
        clip->superview()->setNeedsLayout();
}

void TableView::moveSelection(const std::function<int(int)>& newIndex)
{
    std::set<int> moved;
    for (int row : selectedRows_) {
        // Rows mapped to -1 leave the selection.
        if (int index = newIndex(row); index >= 0)
            moved.insert(index);
    }
    const int selected = selectedRow_ >= 0 ? newIndex(selectedRow_) : -1;
    // Only the size of the selection is compared. Example: inserting at 0 turns {3} into {4} and
    // sends no selectionDidChange.
    const bool changed = moved.size() != selectedRows_.size();
    selectedRows_ = std::move(moved);
    // selectedRow follows its own mapping, else falls back to the highest remaining row.
    selectedRow_ = selected >= 0 ? selected : (selectedRows_.empty() ? -1 : *selectedRows_.rbegin());
    if (changed) {
        if (auto delegate = delegate_.lock())
            delegate->selectionDidChange(*this);
    }
}

void TableView::insertRowsAtIndexes(const std::set<int>& rows, TableViewAnimation animation)
{
    moveSelection([&](int row) {
        // The set runs in ascending order, so a row that has already been pushed down is compared
        // with the later inserts. Example: inserting {1, 3} moves row 2 to 3 (1 <= 2), then to 4
        // (3 <= 3).
        for (int inserted : rows) {
            if (inserted <= row)
                ++row;
        }
        return row;
    });
    computeHeights();
    rebuildRows();
    if (animation != TableViewAnimation::Fade)
        return;
    // Only inserted rows already in sight after the rebuild get a layer and an opacity animation;
    // the const lookup makes no view.
    for (int row : rows) {
        if (auto rowView = rowViewAtRow(row)) {
            rowView->setWantsLayer(true);
            rowView->layer().opacityAnimation = PropertyAnimation{0, 1, animationTime(), 0.2};
        }
    }
}

void TableView::removeRowsAtIndexes(const std::set<int>& rows, TableViewAnimation)
{
    // Removed rows leave at once, animated or not: there is nothing left to draw them from.
    moveSelection([&](int row) {
        if (rows.count(row))
            return -1;
        // Each other row moves up by the number of removed indexes below it. Example: removing {1,
        // 3} maps row 4 to 4 - 2 = 2 and row 2 to 1.
        return row - static_cast<int>(std::distance(rows.begin(), rows.lower_bound(row)));
    });
    computeHeights();
    rebuildRows();
}

void TableView::reloadDataForRowIndexes(const std::set<int>& rows)
{
    for (int row : rows)
        rebuildRow(row);
}

void TableView::noteHeightOfRowsChanged()
{
    // The existing row views stay: tile moves them to their new frames and only adds or recycles
    // rows crossing the visible edges.
    computeHeights();
    tile();
}

Rect TableView::rectOfRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    const auto index = static_cast<std::size_t>(row);
    // The rect's height includes the intercell spacing below the row; layoutRow takes it off the
    // row view.
    return Rect(0, rowTops_[index], bounds().width(), rowTops_[index + 1] - rowTops_[index]);
}

int TableView::rowAtPoint(Point point) const
{
    // Points in the inset margins, or below the last row, give -1.
    if (numberOfRows() == 0 || point.y < rowTops_.front() || point.y >= rowTops_.back())
        return -1;
    auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), point.y);
    // upper_bound finds the first top above y. Example: with tops 0, 19, 38, 57, y = 19 lands on
    // 38 (index 2), which gives row 1.
    return static_cast<int>(after - rowTops_.begin()) - 1;
}

Rect TableView::visibleRect() const
{
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview()))
        return clip->documentVisibleRect();
    return bounds();
}

void TableView::scrollRowToVisible(int row)
{
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    const Rect rect = rectOfRow(row);
    if (!clip || rect.isEmpty())
        return;
    const Rect visible = clip->documentVisibleRect();
    double y = visible.minY();
    // A row above the view aligns to the top and a row below aligns to the bottom. Example: with
    // visible 0 to 100 and the row at 95 to 114, y becomes 14.
    if (rect.minY() < visible.minY())
        y = rect.minY();
    else if (rect.maxY() > visible.maxY())
        y = rect.maxY() - visible.height();
    if (y == visible.minY())
        return;
    // The scroll point is constrained to the document, then tile makes the rows now in sight.
    clip->scrollToPoint(clip->constrainScrollPoint({visible.minX(), y}));
    tile();
}

std::shared_ptr<View> TableView::makeViewWithIdentifier(const std::string& identifier)
{
    auto found = reusableCells_.find(identifier);
    if (found == reusableCells_.end() || found->second.empty())
        return nullptr;
    // The most recently recycled cell comes back first; cells without an identifier never enter a
    // pool.
    auto view = found->second.back();
    found->second.pop_back();
    return view;
}

std::shared_ptr<TableRowView> TableView::rowViewAtRow(int row) const
{
    auto found = visibleRows_.find(row);
    return found == visibleRows_.end() ? nullptr : found->second.rowView;
}

std::shared_ptr<TableRowView> TableView::rowViewAtRow(int row, bool makeIfNecessary)
{
    // The const overload is called explicitly so that this one does not recurse into itself.
    if (auto existing = std::as_const(*this).rowViewAtRow(row); existing || !makeIfNecessary)
        return existing;
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    // The row view is kept in visibleRows_, so a later tile recycles it once the row is found out
    // of range.
    auto found = visibleRows_.emplace(row, makeRow(row)).first;
    addSubview(found->second.rowView);
    layoutRow(row, found->second);
    if (auto delegate = delegate_.lock())
        delegate->didAddRowView(*this, *found->second.rowView, row);
    return found->second.rowView;
}

std::shared_ptr<View> TableView::viewAtColumn(int column, int row) const
{
    auto found = visibleRows_.find(row);
    // Cells are indexed by column, so a group row holds only column 0.
    if (found == visibleRows_.end() || column < 0 || static_cast<std::size_t>(column) >= found->second.cells.size())
        return nullptr;
    return found->second.cells[static_cast<std::size_t>(column)];
}

void TableView::applySelection(std::set<int> rows)
{
    // Applying an empty selection is ignored when empty selection is refused; an unchanged set
    // returns without telling the delegate.
    if (rows.empty() && !allowsEmptySelection_)
        return;
    if (rows == selectedRows_)
        return;
    // `selectedRow` follows the newest row, else stays, else takes the highest.
    int newest = rows.count(selectedRow_) ? selectedRow_ : (rows.empty() ? -1 : *rows.rbegin());
    // The set runs in ascending order, so the highest newly added row wins. Example: old {2}, new
    // {2, 5, 7} gives 7.
    for (int row : rows) {
        if (!selectedRows_.count(row))
            newest = row;
    }
    selectedRows_ = std::move(rows);
    selectedRow_ = selectedRows_.empty() ? -1 : newest;
    // Only row views in sight are updated here; makeRow sets the state of rows that come into
    // sight later.
    for (auto& [index, visible] : visibleRows_)
        visible.rowView->setSelected(selectedRows_.count(index) > 0);
    if (auto delegate = delegate_.lock())
        delegate->selectionDidChange(*this);
}

void TableView::selectRowIndexes(const std::set<int>& rows, bool byExtendingSelection)
{
    std::set<int> selection = byExtendingSelection ? selectedRows_ : std::set<int>{};
    // Out-of-range rows are skipped, so a non-extending call with only such rows clears the
    // selection, or is refused.
    for (int row : rows) {
        if (row >= 0 && row < numberOfRows())
            selection.insert(row);
    }
    applySelection(std::move(selection));
}

void TableView::selectRow(int row)
{
    if (row >= numberOfRows())
        return;
    applySelection(row < 0 ? std::set<int>{} : std::set<int>{row});
}

void TableView::deselectAll() { applySelection({}); }

bool TableView::validateProposedFirstResponder(const Responder& responder, const Event&) const
{
    // Other table views, including nested ones, never take focus from a click.
    return responder.acceptsFirstResponder() && dynamic_cast<const TableView*>(&responder) == nullptr;
}

void TableView::recycle(int row, VisibleRow& visible)
{
    for (auto& cell : visible.cells) {
        // Null cells, from columns the delegate left empty, are skipped.
        if (!cell)
            continue;
        cell->removeFromSuperview();
        // Cells without an identifier are only taken out and are not pooled.
        if (!cell->identifier().empty())
            reusableCells_[cell->identifier()].push_back(cell);
    }
    visible.cells.clear();
    visible.rowView->removeFromSuperview();
    // The row view is deselected before it can go to the pool, so a reused view starts unselected.
    visible.rowView->setSelected(false);
    // Row views the delegate made are not pooled; the delegate hears about them below.
    if (visible.reusable)
        reusableRowViews_.push_back(visible.rowView);
    if (auto delegate = delegate_.lock())
        delegate->didRemoveRowView(*this, *visible.rowView, row);
}

TableView::VisibleRow TableView::makeRow(int row)
{
    auto delegate = delegate_.lock();
    VisibleRow visible;
    visible.rowView = delegate ? delegate->rowViewForRow(*this, row) : nullptr;
    if (!visible.rowView) {
        visible.reusable = true;
        if (!reusableRowViews_.empty()) {
            visible.rowView = reusableRowViews_.back();
            reusableRowViews_.pop_back();
        } else {
            visible.rowView = View::create<TableRowView>();
        }
    }
    // A reused view can carry an older style and group state, so every field is set again on each
    // use.
    visible.rowView->setSelectionHighlightStyle(highlightStyle_);
    const bool group = groupRows_[static_cast<std::size_t>(row)];
    visible.rowView->setGroupRowStyle(group);
    visible.rowView->setSelected(selectedRows_.count(row) > 0);
    // Without a delegate, rows get a row view but no cells.
    if (!delegate)
        return visible;
    auto adopt = [&](std::shared_ptr<View> cell) {
        if (cell)
            visible.rowView->addSubview(cell);
        // Null cells are still stored so that index i always matches column i.
        visible.cells.push_back(std::move(cell));
    };
    if (group) {
        adopt(delegate->viewForTableColumn(*this, nullptr, row));
    } else {
        for (auto& column : columns_)
            adopt(delegate->viewForTableColumn(*this, column.get(), row));
    }
    return visible;
}

void TableView::layoutRow(int row, VisibleRow& visible)
{
    const Rect rect = rectOfRow(row);
    // The row view stops short by the vertical spacing, which leaves a gap between rows.
    const double height = rect.height() - intercellSpacing_.height;
    visible.rowView->setFrame(Rect(rect.minX(), rect.minY(), rect.width(), height));
    // The first column gives its indentation away: the columns after it stay in place.
    const double indentation = indentationOfRow(row);
    double x = indentation;
    for (std::size_t i = 0; i < visible.cells.size(); ++i) {
        const bool last = i + 1 == visible.cells.size();
        const double columnWidth = columns_[i]->width() - (i == 0 ? indentation : 0);
        // The last cell stretches to the row's right edge. Example: columns 100 and 80, spacing 3,
        // indentation 10, width 300 give cell 0 at x 10, width 90, and cell 1 at x 103, width 197.
        const double width = std::max(0.0, last ? rect.width() - x : columnWidth);
        if (visible.cells[i])
            visible.cells[i]->setFrame(Rect(x, 0, width, height));
        x += width + intercellSpacing_.width;
    }
}

void TableView::tile()
{
    // Covers a table that tiles before its heights were ever computed.
    if (rowTops_.empty())
        computeHeights();
    double width = frame().width();
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview()))
        width = std::max(width, clip->bounds().width());
    const double bottom = effectiveStyle() == TableViewStyle::Inset ? kInsetBottom : 0;
    setFrameSize({width, rowTops_.back() + bottom});

    const Rect visible = visibleRect();
    int first = rowAtPoint({0, visible.minY()});
    // The 0.001 keeps a row that starts exactly at the visible bottom out of range.
    int last = rowAtPoint({0, std::max(visible.minY(), visible.maxY() - 0.001)});
    // A visible top in the inset margin starts the range at row 0, and a bottom past the last row
    // ends it at the final row.
    if (first < 0 && numberOfRows() > 0 && visible.height() > 0)
        first = 0;
    if (last < 0)
        last = numberOfRows() - 1;
    // An empty view or an empty table gives an empty range, so every row view is recycled.
    if (visible.height() <= 0 || numberOfRows() == 0)
        first = 0, last = -1;

    for (auto it = visibleRows_.begin(); it != visibleRows_.end();) {
        if (it->first < first || it->first > last) {
            auto leaving = std::move(it->second);
            const int row = it->first;
            // The entry is erased before recycle, as in rebuildRow.
            it = visibleRows_.erase(it);
            recycle(row, leaving);
        } else {
            ++it;
        }
    }
    auto delegate = delegate_.lock();
    for (int row = first; row <= last; ++row) {
        auto found = visibleRows_.find(row);
        const bool added = found == visibleRows_.end();
        if (added) {
            found = visibleRows_.emplace(row, makeRow(row)).first;
            addSubview(found->second.rowView);
        }
        layoutRow(row, found->second);
        // Every row in range is laid out again, but the delegate hears only about views added in
        // this pass.
        if (added && delegate)
            delegate->didAddRowView(*this, *found->second.rowView, row);
    }
    // tile has done the layout, so the pending layout flag is cleared.
    setNeedsLayout(false);
}

int TableView::rowOfEvent(const Event& event) const
{
    return rowAtPoint(convertPointFromView(event.locationInWindow, nullptr));
}

void TableView::mouseDown(const Event& event)
{
    const Point point = convertPointFromView(event.locationInWindow, nullptr);
    const int row = rowAtPoint(point);
    // clickedRow records -1 as well. A refused row leaves the selection as it was.
    clickedRow_ = row;
    clickPending_ = true;
    auto delegate = delegate_.lock();
    if (row >= 0 && (!delegate || delegate->shouldSelectRow(*this, row)))
        selectRow(row);
    else if (row < 0)
        deselectAll();
    if (auto owner = window()) {
        auto parent = superview();
        // The hit test runs from the superview so that a control inside a cell can become first
        // responder. The table itself is excluded.
        auto hit = parent ? parent->hitTest(convertPointToView(point, parent.get())) : nullptr;
        if (hit && hit.get() != this && validateProposedFirstResponder(*hit, event))
            owner->makeFirstResponder(hit);
    }
}

void TableView::mouseUp(const Event& event)
{
    // Only a mouse up that follows this table's own mouse down fires the actions.
    if (!clickPending_)
        return;
    clickPending_ = false;
    if (action_)
        action_(*this);
    // The single action also fires on a double click, before the double action.
    if (event.clickCount >= 2 && doubleAction_)
        doubleAction_(*this);
}

void TableView::rightMouseDown(const Event& event)
{
    // clickedRow is set first, so a context menu shown by the default handling can read it.
    clickedRow_ = rowOfEvent(event);
    View::rightMouseDown(event);
}

} // namespace plat::ui

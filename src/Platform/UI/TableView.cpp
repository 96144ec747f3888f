#include "Platform/UI/TableView.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <algorithm>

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
    if (!selected_ || highlightStyle_ == TableSelectionHighlightStyle::None)
        return;
    const auto color = isEmphasized() ? gfx::Color::system(gfx::SystemColor::Blue)
                                      : gfx::Color::calibratedRGB(0.5, 0.5, 0.5, 0.25);
    if (highlightStyle_ == TableSelectionHighlightStyle::SourceList)
        context.fill(gfx::BezierPath::roundedRect(bounds().insetBy(4, 0), 5), color);
    else
        context.fill(bounds(), color);
}

double TableViewDelegate::heightOfRow(TableView& table, int) { return table.rowHeight(); }

void TableView::addTableColumn(const std::shared_ptr<TableColumn>& column)
{
    if (column)
        columns_.push_back(column);
}

void TableView::computeHeights()
{
    auto dataSource = dataSource_.lock();
    auto delegate = delegate_.lock();
    const int rows = dataSource ? std::max(0, dataSource->numberOfRowsInTableView(*this)) : 0;
    rowTops_.assign(1, 0);
    groupRows_.assign(static_cast<std::size_t>(rows), false);
    for (int row = 0; row < rows; ++row) {
        const double height = delegate ? delegate->heightOfRow(*this, row) : rowHeight_;
        groupRows_[static_cast<std::size_t>(row)] = delegate && delegate->isGroupRow(*this, row);
        rowTops_.push_back(rowTops_.back() + height + intercellSpacing_.height);
    }
}

void TableView::reloadData()
{
    for (auto& [row, visible] : visibleRows_)
        recycle(visible);
    visibleRows_.clear();
    computeHeights();
    if (selectedRow_ >= numberOfRows())
        selectedRow_ = -1;
    tile();
}

void TableView::noteHeightOfRowsChanged()
{
    computeHeights();
    tile();
}

Rect TableView::rectOfRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    const auto index = static_cast<std::size_t>(row);
    return Rect(0, rowTops_[index], bounds().width(), rowTops_[index + 1] - rowTops_[index]);
}

int TableView::rowAtPoint(Point point) const
{
    if (point.y < 0 || numberOfRows() == 0 || point.y >= rowTops_.back())
        return -1;
    auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), point.y);
    return static_cast<int>(after - rowTops_.begin()) - 1;
}

Rect TableView::visibleRect() const
{
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview()))
        return clip->documentVisibleRect();
    return bounds();
}

std::shared_ptr<View> TableView::makeViewWithIdentifier(const std::string& identifier)
{
    auto found = reusableCells_.find(identifier);
    if (found == reusableCells_.end() || found->second.empty())
        return nullptr;
    auto view = found->second.back();
    found->second.pop_back();
    return view;
}

std::shared_ptr<TableRowView> TableView::rowViewAtRow(int row) const
{
    auto found = visibleRows_.find(row);
    return found == visibleRows_.end() ? nullptr : found->second.rowView;
}

std::shared_ptr<View> TableView::viewAtColumn(int column, int row) const
{
    auto found = visibleRows_.find(row);
    if (found == visibleRows_.end() || column < 0 || static_cast<std::size_t>(column) >= found->second.cells.size())
        return nullptr;
    return found->second.cells[static_cast<std::size_t>(column)];
}

void TableView::selectRow(int row)
{
    if (row >= numberOfRows())
        return;
    row = std::max(row, -1);
    if (row == selectedRow_)
        return;
    selectedRow_ = row;
    for (auto& [index, visible] : visibleRows_)
        visible.rowView->setSelected(index == selectedRow_);
    if (auto delegate = delegate_.lock())
        delegate->selectionDidChange(*this);
}

bool TableView::validateProposedFirstResponder(const Responder& responder, const Event&) const
{
    return responder.acceptsFirstResponder() && dynamic_cast<const TableView*>(&responder) == nullptr;
}

void TableView::recycle(VisibleRow& row)
{
    for (auto& cell : row.cells) {
        if (!cell)
            continue;
        cell->removeFromSuperview();
        if (!cell->identifier().empty())
            reusableCells_[cell->identifier()].push_back(cell);
    }
    row.cells.clear();
    row.rowView->removeFromSuperview();
    row.rowView->setSelected(false);
    reusableRowViews_.push_back(row.rowView);
}

TableView::VisibleRow TableView::makeRow(int row)
{
    auto delegate = delegate_.lock();
    VisibleRow visible;
    visible.rowView = delegate ? delegate->rowViewForRow(*this, row) : nullptr;
    if (!visible.rowView) {
        if (!reusableRowViews_.empty()) {
            visible.rowView = reusableRowViews_.back();
            reusableRowViews_.pop_back();
        } else {
            visible.rowView = View::create<TableRowView>();
        }
    }
    visible.rowView->setSelectionHighlightStyle(highlightStyle_);
    const bool group = groupRows_[static_cast<std::size_t>(row)];
    visible.rowView->setGroupRowStyle(group);
    visible.rowView->setSelected(row == selectedRow_);
    if (!delegate)
        return visible;
    auto adopt = [&](std::shared_ptr<View> cell) {
        if (cell)
            visible.rowView->addSubview(cell);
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
    const double height = rect.height() - intercellSpacing_.height;
    visible.rowView->setFrame(Rect(rect.minX(), rect.minY(), rect.width(), height));
    double x = 0;
    for (std::size_t i = 0; i < visible.cells.size(); ++i) {
        const bool last = i + 1 == visible.cells.size();
        const double width = last ? std::max(0.0, rect.width() - x) : columns_[i]->width();
        if (visible.cells[i])
            visible.cells[i]->setFrame(Rect(x, 0, width, height));
        x += width + intercellSpacing_.width;
    }
}

void TableView::tile()
{
    if (rowTops_.empty())
        computeHeights();
    double width = frame().width();
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview()))
        width = std::max(width, clip->bounds().width());
    setFrameSize({width, rowTops_.back()});

    const Rect visible = visibleRect();
    int first = rowAtPoint({0, visible.minY()});
    int last = rowAtPoint({0, std::max(visible.minY(), visible.maxY() - 0.001)});
    if (first < 0 && numberOfRows() > 0 && visible.height() > 0)
        first = 0;
    if (last < 0)
        last = numberOfRows() - 1;
    if (visible.height() <= 0 || numberOfRows() == 0)
        first = 0, last = -1;

    for (auto it = visibleRows_.begin(); it != visibleRows_.end();) {
        if (it->first < first || it->first > last) {
            recycle(it->second);
            it = visibleRows_.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        auto found = visibleRows_.find(row);
        if (found == visibleRows_.end()) {
            found = visibleRows_.emplace(row, makeRow(row)).first;
            addSubview(found->second.rowView);
        }
        layoutRow(row, found->second);
    }
    setNeedsLayout(false);
}

void TableView::mouseDown(const Event& event)
{
    const Point point = convertPointFromView(event.locationInWindow, nullptr);
    const int row = rowAtPoint(point);
    auto delegate = delegate_.lock();
    if (row >= 0 && (!delegate || delegate->shouldSelectRow(*this, row)))
        selectRow(row);
    if (auto owner = window()) {
        auto parent = superview();
        auto hit = parent ? parent->hitTest(convertPointToView(point, parent.get())) : nullptr;
        if (hit && hit.get() != this && validateProposedFirstResponder(*hit, event))
            owner->makeFirstResponder(hit);
    }
}

} // namespace plat::ui

#pragma once

#include "Platform/UI/View.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

class TableView;

// One column of a table: its identifier (handed to the delegate) and width.
class TableColumn {
public:
    explicit TableColumn(std::string identifier) : identifier_(std::move(identifier)) {}
    virtual ~TableColumn() = default;

    const std::string& identifier() const { return identifier_; }
    std::string title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }

private:
    std::string identifier_;
    std::string title_;
    double width_ = 100;
};

enum class TableSelectionHighlightStyle { None, Regular, SourceList };

// The view behind one row: it holds the row's cell views and draws the selection.
class TableRowView : public View {
public:
    using View::View;

    bool isFlipped() const override { return true; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Emphasised selections (of the focused table) draw in the accent colour.
    virtual bool isEmphasized() const { return emphasized_; }
    void setEmphasized(bool emphasized);
    bool isGroupRowStyle() const { return groupRowStyle_; }
    void setGroupRowStyle(bool group) { groupRowStyle_ = group; }
    TableSelectionHighlightStyle selectionHighlightStyle() const { return highlightStyle_; }
    void setSelectionHighlightStyle(TableSelectionHighlightStyle style) { highlightStyle_ = style; }

    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;

private:
    TableSelectionHighlightStyle highlightStyle_ = TableSelectionHighlightStyle::Regular;
    bool selected_ = false;
    bool emphasized_ = true;
    bool groupRowStyle_ = false;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRowsInTableView(TableView& table) = 0;
};

// Makes the views of the rows in sight; every call but the cell view's is optional.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The cell of `row` in `column` (nullptr for a group row, which spans the table).
    // Delegates ask `makeViewWithIdentifier` first to reuse a cell that left the sight.
    virtual std::shared_ptr<View> viewForTableColumn(TableView& table, TableColumn* column, int row) = 0;
    virtual std::shared_ptr<TableRowView> rowViewForRow(TableView&, int) { return nullptr; }
    virtual double heightOfRow(TableView& table, int row);
    virtual bool isGroupRow(TableView&, int) { return false; }
    virtual bool shouldSelectRow(TableView&, int) { return true; }
    virtual void selectionDidChange(TableView&) {}
};

// A view-based table: one row view per row in sight, made (or reused) on
// demand when the table tiles, with one cell view per column. Rows that leave
// the sight give their views back for reuse.
class TableView : public View {
public:
    using View::View;

    bool isFlipped() const override { return true; }

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<std::shared_ptr<TableColumn>>& tableColumns() const { return columns_; }
    void addTableColumn(const std::shared_ptr<TableColumn>& column);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    Size intercellSpacing() const { return intercellSpacing_; }
    void setIntercellSpacing(Size spacing) { intercellSpacing_ = spacing; }
    TableSelectionHighlightStyle selectionHighlightStyle() const { return highlightStyle_; }
    void setSelectionHighlightStyle(TableSelectionHighlightStyle style) { highlightStyle_ = style; }

    // Asks the data source again and rebuilds the rows in sight.
    void reloadData();
    // Asks the delegate for the heights again and tiles.
    void noteHeightOfRowsChanged();
    int numberOfRows() const { return static_cast<int>(rowTops_.empty() ? 0 : rowTops_.size() - 1); }
    Rect rectOfRow(int row) const;
    int rowAtPoint(Point point) const; // -1 outside every row
    // The part of the table in sight: the clip view's when it is a document view.
    Rect visibleRect() const;

    // A cell that left the sight, of the given identifier, or nullptr.
    std::shared_ptr<View> makeViewWithIdentifier(const std::string& identifier);
    std::shared_ptr<TableRowView> rowViewAtRow(int row) const;
    std::shared_ptr<View> viewAtColumn(int column, int row) const;

    int selectedRow() const { return selectedRow_; }
    void selectRow(int row); // -1 clears the selection
    void deselectAll() { selectRow(-1); }

    // Whether a click may make `responder` (a view inside a row) first responder.
    virtual bool validateProposedFirstResponder(const Responder& responder, const Event& event) const;

    // Lays out the table's height and the rows in sight.
    void tile();
    void layout() override { tile(); }
    void mouseDown(const Event& event) override;

private:
    struct VisibleRow {
        std::shared_ptr<TableRowView> rowView;
        std::vector<std::shared_ptr<View>> cells;
    };
    void recycle(VisibleRow& row);
    VisibleRow makeRow(int row);
    void layoutRow(int row, VisibleRow& visible);
    void computeHeights();

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::vector<std::shared_ptr<TableColumn>> columns_;
    std::vector<double> rowTops_; // top of every row, and the end of the last
    std::vector<bool> groupRows_;
    std::map<int, VisibleRow> visibleRows_;
    std::map<std::string, std::vector<std::shared_ptr<View>>> reusableCells_;
    std::vector<std::shared_ptr<TableRowView>> reusableRowViews_;
    TableSelectionHighlightStyle highlightStyle_ = TableSelectionHighlightStyle::Regular;
    Size intercellSpacing_{3, 2};
    double rowHeight_ = 17;
    int selectedRow_ = -1;
};

} // namespace plat::ui

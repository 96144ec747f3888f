#pragma once

#include "Platform/Graphics/AttributedString.h"
#include "Platform/UI/View.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace plat::ui {

class TableView;

// One column of a table: its identifier (handed to the delegate), width and
// the title in the header with its alignment.
class TableColumn {
public:
    explicit TableColumn(std::string identifier) : identifier_(std::move(identifier)) {}
    virtual ~TableColumn() = default;

    const std::string& identifier() const { return identifier_; }
    std::string title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    gfx::TextAlignment headerAlignment() const { return headerAlignment_; }
    void setHeaderAlignment(gfx::TextAlignment alignment) { headerAlignment_ = alignment; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }

private:
    std::string identifier_;
    std::string title_;
    gfx::TextAlignment headerAlignment_ = gfx::TextAlignment::Natural;
    double width_ = 100;
};

enum class TableSelectionHighlightStyle { None, Regular, SourceList };

// The look of the whole table. Automatic becomes source list for a table with
// the source-list highlight, else full width. Inset leaves 5 points above the
// first row and 10 below the last (15 in all); the others leave none.
enum class TableViewStyle { Automatic, FullWidth, Inset, SourceList, Plain };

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

// The titles of a table's columns, in a strip above the rows (the scroll view
// that shows the table puts it above its clip view).
class TableHeaderView : public View {
public:
    static constexpr double kHeight = 24;
    explicit TableHeaderView(TableView& table) : table_(table) {}
    bool isFlipped() const override { return true; }
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;

private:
    TableView& table_;
};

// How inserted rows appear: at once, or fading in on the run loop's clock.
enum class TableViewAnimation { None, Fade };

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
    // Asked for clicks only: selection set by code is never refused.
    virtual bool shouldSelectRow(TableView&, int) { return true; }
    virtual void selectionDidChange(TableView&) {}
    // A row view entered the table (its row came into sight, or was asked for
    // with `makeIfNecessary`) or left it (out of sight, or its row reloaded).
    virtual void didAddRowView(TableView&, TableRowView&, int) {}
    virtual void didRemoveRowView(TableView&, TableRowView&, int) {}
};

// A view-based table: one row view per row in sight, made (or reused) on
// demand when the table tiles, with one cell view per column. Rows that leave
// the sight give their views back for reuse; row views that the delegate made
// are left to the delegate (it hears `didRemoveRowView`).
//
// Clicks: a mouse down over a row selects it when the delegate agrees (outside
// every row it clears the selection, unless empty selection is refused); it
// sets `clickedRow` (-1 outside every row). The matching mouse up sends the
// action, and the double action too for a second click; `clickedRow` keeps its
// value until the next click.
class TableView : public View {
public:
    using Action = std::function<void(TableView& sender)>;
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
    TableViewStyle style() const { return style_; }
    void setStyle(TableViewStyle style);
    TableViewStyle effectiveStyle() const;

    // Asks the data source again and rebuilds the rows in sight.
    void reloadData();
    // Asks the delegate for the heights again and tiles.
    void noteHeightOfRowsChanged();
    // The data source gained or lost these rows (indexes after and before the
    // change): the rows after them and the selection move along.
    void insertRowsAtIndexes(const std::set<int>& rows, TableViewAnimation animation = TableViewAnimation::None);
    void removeRowsAtIndexes(const std::set<int>& rows, TableViewAnimation animation = TableViewAnimation::None);
    // Makes the views of these rows again (the columns' cells all come anew).
    void reloadDataForRowIndexes(const std::set<int>& rows);
    // The column titles (nullptr: no header).
    std::shared_ptr<TableHeaderView> headerView() const { return headerView_; }
    void setShowsHeader(bool shows);
    int numberOfRows() const { return static_cast<int>(rowTops_.empty() ? 0 : rowTops_.size() - 1); }
    Rect rectOfRow(int row) const;
    int rowAtPoint(Point point) const; // -1 outside every row
    // The part of the table in sight: the clip view's when it is a document view.
    Rect visibleRect() const;

    // A cell that left the sight, of the given identifier, or nullptr.
    std::shared_ptr<View> makeViewWithIdentifier(const std::string& identifier);
    // The row view of a row in sight; with `makeIfNecessary` also of another
    // existing row (it stays until the next tile finds it out of sight).
    std::shared_ptr<TableRowView> rowViewAtRow(int row, bool makeIfNecessary = false);
    std::shared_ptr<TableRowView> rowViewAtRow(int row) const;
    std::shared_ptr<View> viewAtColumn(int column, int row) const;

    // The selected rows; `selectedRow` is the last one selected (-1: none).
    const std::set<int>& selectedRowIndexes() const { return selectedRows_; }
    int selectedRow() const { return selectedRow_; }
    void selectRowIndexes(const std::set<int>& rows, bool byExtendingSelection);
    void selectRow(int row); // -1 clears the selection (unless empty selection is refused)
    void deselectAll();
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool allows) { allowsEmptySelection_ = allows; }

    // Clicks (see above).
    int clickedRow() const { return clickedRow_; }
    void setAction(Action action) { action_ = std::move(action); }
    void setDoubleAction(Action action) { doubleAction_ = std::move(action); }

    // Scrolls the enclosing clip view the least that shows the whole row.
    void scrollRowToVisible(int row);

    // Whether a click may make `responder` (a view inside a row) first responder.
    virtual bool validateProposedFirstResponder(const Responder& responder, const Event& event) const;

    // Lays out the table's height and the rows in sight.
    void tile();
    void layout() override { tile(); }
    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;
    void rightMouseDown(const Event& event) override;

protected:
    // How far the first cell of a row is moved right (outline levels).
    virtual double indentationOfRow(int) const { return 0; }
    // Takes every row view out and tiles again: rows may have moved.
    void rebuildRows();
    // Takes one row's views out and makes them again when it is in sight.
    void rebuildRow(int row);
    // The row under a mouse event, -1 outside every row.
    int rowOfEvent(const Event& event) const;

private:
    struct VisibleRow {
        std::shared_ptr<TableRowView> rowView;
        std::vector<std::shared_ptr<View>> cells;
        bool reusable = false; // made by the table, not the delegate
    };
    void recycle(int row, VisibleRow& visible);
    void moveSelection(const std::function<int(int)>& newIndex);
    void applySelection(std::set<int> rows);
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
    std::shared_ptr<TableHeaderView> headerView_;
    TableSelectionHighlightStyle highlightStyle_ = TableSelectionHighlightStyle::Regular;
    TableViewStyle style_ = TableViewStyle::Automatic;
    Size intercellSpacing_{3, 2};
    double rowHeight_ = 17;
    std::set<int> selectedRows_;
    int selectedRow_ = -1;
    bool allowsEmptySelection_ = true;
    int clickedRow_ = -1;
    bool clickPending_ = false;
    Action action_;
    Action doubleAction_;
};

} // namespace plat::ui

#pragma once

#include "Platform/UI/Dragging.h"
#include "Platform/UI/OutlineItem.h"
#include "Platform/UI/TableView.h"

#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat::ui {

class OutlineView;

// The items of an outline and the drag questions. The empty item is the root.
class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    virtual int numberOfChildrenOfItem(OutlineView& outline, const OutlineItem& item) = 0;
    virtual OutlineItem child(OutlineView& outline, int index, const OutlineItem& item) = 0;
    virtual bool isItemExpandable(OutlineView& outline, const OutlineItem& item) = 0;

    // Dragging rows out: allowed at all, then written to the pasteboard (false: no drag).
    virtual bool canDragRowsWithIndexes(OutlineView&, const std::set<int>&, Point) { return true; }
    virtual bool writeItems(OutlineView&, const std::vector<OutlineItem>&, Pasteboard&) { return false; }
    // The picture under the pointer; `offset` moves its centre away from the pointer.
    virtual std::shared_ptr<const gfx::Image> dragImageForRowsWithIndexes(OutlineView&, const std::set<int>&,
                                                                          const Event&, Point&)
    {
        return nullptr;
    }
    virtual void draggingSessionEnded(OutlineView&, DraggingSession&, Point, DragOperation) {}
    // Dropping: a proposal is a parent and a child index (-1: onto the parent
    // itself). The validator may retarget it with `OutlineView::setDropItem`.
    virtual DragOperation validateDrop(OutlineView&, DraggingInfo&, const OutlineItem&, int)
    {
        return DragOperationNone;
    }
    virtual bool acceptDrop(OutlineView&, DraggingInfo&, const OutlineItem&, int) { return false; }
};

// Makes the rows' views and rules expansion and clicks; every call is optional.
class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    virtual std::shared_ptr<View> viewForTableColumn(OutlineView&, TableColumn*, const OutlineItem&) { return nullptr; }
    virtual std::shared_ptr<TableRowView> rowViewForItem(OutlineView&, const OutlineItem&) { return nullptr; }
    virtual double heightOfRowByItem(OutlineView& outline, const OutlineItem& item);
    virtual bool isGroupItem(OutlineView&, const OutlineItem&) { return false; }
    // Asked for clicks only: selection set by code is never refused.
    virtual bool shouldSelectItem(OutlineView&, const OutlineItem&) { return true; }
    virtual bool shouldExpandItem(OutlineView&, const OutlineItem&) { return true; }
    virtual bool shouldCollapseItem(OutlineView&, const OutlineItem&) { return true; }
    virtual void itemDidExpand(OutlineView&, const OutlineItem&) {}
    virtual void itemDidCollapse(OutlineView&, const OutlineItem&) {}
    virtual void didAddRowView(OutlineView&, TableRowView&, int) {}
    virtual void didRemoveRowView(OutlineView&, TableRowView&, int) {}
    virtual void selectionDidChange(OutlineView&) {}
};

// A table whose rows are a tree: the root's children, each expanded item
// followed by its own children one level deeper (indented by
// `indentationPerLevel`). The outline keeps its items and expansion:
//
// - Children are asked of the data source when an item expands, for every
//   expanded item on `reloadData`, and for the item and its expanded
//   descendants on `reloadItem(item, true)`; otherwise the kept ones are used.
// - Expansion is kept per item (by identity) across reloads while the item is
//   still shown. A refused `shouldCollapseItem` keeps the item open.
// - After any change of the rows (reload, expand, collapse) every row view is
//   taken out (did-remove) and the rows in sight are made again (did-add), in
//   row order; `reloadItem(item, false)` does this for that row only, asking
//   its height again. Scrolling adds and removes the row views that come into
//   or leave the sight; `rowViewAtRow(row, true)` adds one out of sight.
// - The selection follows its items across changes of the rows.
// - Clicks are the table's: the action runs on mouse up with `clickedRow`,
//   also when the delegate refuses to select the row.
class OutlineView : public TableView {
public:
    OutlineView();

    void setDataSource(std::weak_ptr<OutlineViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<OutlineViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<OutlineViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<OutlineViewDelegate> delegate() const { return delegate_.lock(); }

    // Asks every expanded item's children again.
    void reloadData();
    // The empty item reloads everything (with or without children alike).
    void reloadItem(const OutlineItem& item, bool reloadChildren = false);
    // The empty item expands (or collapses) every item of the root.
    void expandItem(const OutlineItem& item, bool expandChildren = false);
    void collapseItem(const OutlineItem& item, bool collapseChildren = false);
    bool isItemExpanded(const OutlineItem& item) const;

    int rowForItem(const OutlineItem& item) const; // -1 when not shown
    OutlineItem itemAtRow(int row) const;           // empty out of range
    OutlineItem parentForItem(const OutlineItem& item) const;
    int childIndexForItem(const OutlineItem& item) const; // -1 when not shown
    int levelForItem(const OutlineItem& item) const;      // -1 when not shown
    int levelForRow(int row) const;
    // The kept children count; the data source is asked for an item never expanded.
    int numberOfChildrenOfItem(const OutlineItem& item);
    OutlineItem child(int index, const OutlineItem& item);

    double indentationPerLevel() const { return indentationPerLevel_; }
    void setIndentationPerLevel(double points);

    // Dragging rows: what drags from here offer inside and outside the application.
    void setDraggingSourceOperationMask(unsigned mask, DraggingContext context);
    unsigned draggingSourceOperationMask(DraggingContext context) const;
    // Dropping: a drag over the outline proposes (parent, child index): between
    // rows the gap's place (the top or bottom quarter of a row), onto a row's
    // middle half the row's item with -1, below the last row the root's end.
    // The data source validates each proposal and may retarget it here.
    void setDropItem(const OutlineItem& item, int childIndex);
    const OutlineItem& dropItem() const { return dropItem_; }
    int dropChildIndex() const { return dropChildIndex_; }
    enum class DraggingDestinationFeedbackStyle { None, Regular, SourceList, Gap };
    DraggingDestinationFeedbackStyle draggingDestinationFeedbackStyle() const { return feedbackStyle_; }
    void setDraggingDestinationFeedbackStyle(DraggingDestinationFeedbackStyle style) { feedbackStyle_ = style; }

    std::shared_ptr<DraggingSession> beginDraggingSession(const Event& mouseDown) override;
    void draggingSessionEnded(DraggingSession& session, Point screenPoint, DragOperation operation) override;
    DragOperation draggingUpdated(DraggingInfo& info) override;
    void draggingExited(DraggingInfo& info) override;
    bool performDragOperation(DraggingInfo& info) override;
    // Draws the drop target: a line at the gap, a frame around the row.
    void viewDidDraw(gfx::GraphicsContext& context) override;

protected:
    double indentationOfRow(int row) const override { return levelForRow(row) * indentationPerLevel_; }

private:
    struct Row {
        OutlineItem item;
        OutlineItem parent;
        int level;
        int childIndex;
    };
    class Bridge;

    std::vector<OutlineItem> fetchChildren(const OutlineItem& item);
    void appendRows(const OutlineItem& parent, int level, bool refetch, const OutlineItem& refetchRoot);
    // Rebuilds the rows from the kept children, asking again under `refetchRoot`
    // (everything when `refetchAll`), and keeps the selection on its items.
    void rebuild(bool refetchAll, const OutlineItem& refetchRoot = {});
    const Row* rowOf(const OutlineItem& item) const;
    void expandOne(const OutlineItem& item, bool expandChildren);
    void collapseOne(const OutlineItem& item, bool collapseChildren);

    std::shared_ptr<Bridge> bridge_;
    std::weak_ptr<OutlineViewDataSource> dataSource_;
    std::weak_ptr<OutlineViewDelegate> delegate_;
    std::vector<Row> rows_;
    std::unordered_map<const void*, int> rowOfItem_;
    std::unordered_map<const void*, std::vector<OutlineItem>> children_; // kept, by parent (nullptr: root)
    std::unordered_map<const void*, OutlineItem> expanded_;
    double indentationPerLevel_ = 16;
    unsigned localMask_ = DragOperationEvery;
    unsigned outsideMask_ = DragOperationEvery;
    OutlineItem dropItem_;
    int dropChildIndex_ = -1;
    DragOperation dropOperation_ = DragOperationNone;
    DraggingDestinationFeedbackStyle feedbackStyle_ = DraggingDestinationFeedbackStyle::Regular;
};

} // namespace plat::ui

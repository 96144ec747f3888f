#pragma once

#include "Platform/Foundation/LockedValue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/OutlineView.h"

#include <memory>
#include <string>
#include <vector>

class WFSourceListView;

// An entry of the source list: a group (with children) or a leaf (a pane).
class WFSourceListItem {
public:
    using Items = std::vector<std::shared_ptr<WFSourceListItem>>;

    virtual ~WFSourceListItem() = default;
    virtual std::string title() const = 0;
    virtual std::shared_ptr<const plat::gfx::Image> icon() const { return nullptr; }
    virtual Items children() const { return {}; }
};

// A titled group of items; an empty title makes a 12-point spacer row.
class WFSourceListGroupItem : public WFSourceListItem {
public:
    WFSourceListGroupItem(std::string title, Items children) : title_(std::move(title)), children_(std::move(children)) {}

    static std::shared_ptr<WFSourceListGroupItem> itemWithTitle(std::string title, Items children)
    {
        return std::make_shared<WFSourceListGroupItem>(std::move(title), std::move(children));
    }

    std::string title() const override { return title_.load(); }
    void setTitle(std::string title) { title_.store(std::move(title)); }
    Items children() const override { return children_.load(); }
    void setChildren(Items children) { children_.store(std::move(children)); }

private:
    plat::LockedValue<std::string> title_;
    plat::LockedValue<Items> children_;
};

class WFSourceListDelegate {
public:
    virtual ~WFSourceListDelegate() = default;
    // A leaf became the selection.
    virtual void sourceList(WFSourceListView& sourceList, const std::shared_ptr<WFSourceListItem>& didSelectItem) = 0;
};

// The list of panes at the left of the preferences window: groups (always
// expanded, never selectable, no disclosure triangles) holding the panes. Once
// a pane is selected exactly one pane stays selected: clicks on group titles
// and spacers change nothing. It is its own data source and delegate.
class WFSourceListView : public plat::ui::OutlineView,
                         public plat::ui::OutlineViewDataSource,
                         public plat::ui::OutlineViewDelegate {
public:
    static constexpr char kColumnIdentifier[] = "WFSourceListViewColumnDefault";
    static constexpr double kLeafRowHeight = 24;
    static constexpr double kGroupRowHeight = 30;
    static constexpr double kSpacerRowHeight = 12;
    static constexpr double kIconSide = 36;

    void didInit() override;

    const WFSourceListItem::Items& data() const { return data_; }
    // Shows the items with every group expanded.
    void setData(WFSourceListItem::Items data);
    // Selects the item's row alone; an item without a row changes nothing.
    void selectItem(const std::shared_ptr<WFSourceListItem>& item);
    std::shared_ptr<WFSourceListDelegate> sourceListDelegate() const { return sourceListDelegate_.lock(); }
    void setSourceListDelegate(const std::shared_ptr<WFSourceListDelegate>& delegate) { sourceListDelegate_ = delegate; }

    bool allowsVibrancy() const override { return true; }
    static bool isGroup(const plat::ui::OutlineItem& item);

    // Data source and delegate.
    int numberOfChildrenOfItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    plat::ui::OutlineItem child(plat::ui::OutlineView& outline, int index, const plat::ui::OutlineItem& item) override;
    bool isItemExpandable(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    bool shouldSelectItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    bool shouldCollapseItem(plat::ui::OutlineView&, const plat::ui::OutlineItem&) override { return false; }
    double heightOfRowByItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(plat::ui::OutlineView& outline,
                                                           const plat::ui::OutlineItem& item) override;
    std::shared_ptr<plat::ui::View> viewForTableColumn(plat::ui::OutlineView& outline, plat::ui::TableColumn* column,
                                                       const plat::ui::OutlineItem& item) override;
    void selectionDidChange(plat::ui::OutlineView& outline) override;

protected:
    // Cells start at 8 × level + 8: groups at 8, panes at 16.
    double indentationOfRow(int row) const override { return 8.0 * levelForRow(row) + 8; }

private:
    static std::shared_ptr<WFSourceListItem> itemOf(const plat::ui::OutlineItem& item);

    WFSourceListItem::Items data_;
    std::weak_ptr<WFSourceListDelegate> sourceListDelegate_;
};

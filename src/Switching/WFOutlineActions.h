#pragma once

#include "Platform/UI/OutlineItem.h"
#include "Platform/UI/Responder.h"
#include "Workspace/Items/WFSItem.h"

#include <memory>

class WFOutlineController;
class WFOutlineDataSource;
class WFOutlineView;

// The selection and command layer of one outline: what the outline views'
// clicks, right clicks and mouse moves turn into, and the selection each mode
// change starts from. Main thread only.
class WFOutlineActions {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }
    std::shared_ptr<WFOutlineDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<WFOutlineDataSource> dataSource) { dataSource_ = std::move(dataSource); }

    // Any object: an item is selected, a group or nothing clears the selection.
    void setSelectedItem(const plat::ui::OutlineItem& object);
    WFSItemRef selectedItem() const;
    void selectFirstItem();
    void selectFirstItemIfSelectedItemStale();
    // Moves a selection on `item` to the next item, before the item leaves.
    void selectNextItemIfSelectedItem(const plat::ui::OutlineItem& item);

    // From the outline views.
    void activateItemAtClickedRow(WFOutlineView& outlineView);
    void mouseMoved(WFOutlineView& outlineView, const plat::ui::Event& event);
    void rightMouseDown(WFOutlineView& outlineView, const plat::ui::Event& event);

private:
    std::weak_ptr<WFOutlineController> controller_;
    std::weak_ptr<WFOutlineDataSource> dataSource_;
};

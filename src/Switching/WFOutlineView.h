#pragma once

#include "Platform/UI/OutlineView.h"

#include <memory>
#include <set>
#include <vector>

class WFOutlineController;
class WFOutlineDataSource;

// The view of an outline's rows. It is its own data source: the shape questions
// go to the outline's data source, the drag questions to the controller's
// drag-and-drop coordinator, mouse moves and right clicks to the actions. It
// never takes the keyboard focus. Main thread only.
class WFOutlineView : public plat::ui::OutlineView, public plat::ui::OutlineViewDataSource {
public:
    using plat::ui::OutlineView::child;
    using plat::ui::OutlineView::numberOfChildrenOfItem;
    using plat::ui::OutlineView::draggingSessionEnded;

    // Configures the view: one column "column", no indentation or spacing,
    // drops shown as gaps between rows, rows dragged only within the application.
    void didInit() override;

    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }
    // Keeps the outline's data source and makes the view its own.
    void setDataSource(std::shared_ptr<WFOutlineDataSource> dataSource);
    const std::shared_ptr<WFOutlineDataSource>& actualDataSource() const { return actualDataSource_; }

    // The height the rows need, from the model and the delegate's row heights,
    // without laying out any row; the inset style adds its 15 points.
    double height();
    // How far below the top the first item row starts: the first group's header,
    // less the 2 points an empty group's header gains.
    double firstItemViewOffsetFromTop();

    bool allowsVibrancy() const override { return false; }
    bool acceptsFirstResponder() const override { return false; }

    void mouseMoved(const plat::ui::Event& event) override;
    // Control-click is a right click; Command and Option do not change a click.
    void mouseDown(const plat::ui::Event& event) override;
    void rightMouseDown(const plat::ui::Event& event) override;

    int numberOfChildrenOfItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    plat::ui::OutlineItem child(plat::ui::OutlineView& outline, int index, const plat::ui::OutlineItem& item) override;
    bool isItemExpandable(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;

    bool canDragRowsWithIndexes(plat::ui::OutlineView& outline, const std::set<int>& rows, plat::Point point) override;
    std::shared_ptr<const plat::gfx::Image> dragImageForRowsWithIndexes(plat::ui::OutlineView& outline,
                                                                         const std::set<int>& rows,
                                                                         const plat::ui::Event& event,
                                                                         plat::Point& offset) override;
    void draggingSessionEnded(plat::ui::OutlineView& outline, plat::ui::DraggingSession& session, plat::Point point,
                              plat::ui::DragOperation operation) override;
    bool writeItems(plat::ui::OutlineView& outline, const std::vector<plat::ui::OutlineItem>& items,
                    plat::ui::Pasteboard& pasteboard) override;
    plat::ui::DragOperation validateDrop(plat::ui::OutlineView& outline, plat::ui::DraggingInfo& info,
                                         const plat::ui::OutlineItem& item, int childIndex) override;
    bool acceptDrop(plat::ui::OutlineView& outline, plat::ui::DraggingInfo& info, const plat::ui::OutlineItem& item,
                    int childIndex) override;

private:
    double heightOfRowByItem(const plat::ui::OutlineItem& item);

    std::shared_ptr<WFOutlineDataSource> actualDataSource_;
    std::weak_ptr<WFOutlineController> controller_;
};

#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/OutlineView.h"

#include <functional>
#include <memory>
#include <vector>

class WFAppearance;
class WFOutlineController;
class WFOutlineRowView;

// Keeps the outline views of one controller in step with the model, and is the
// delegate of every one of them: it makes their row views and row heights,
// refuses the views' own selection and keeps every row expanded.
//
// Model changes reach the views only while the outline is visible. A burst of
// them becomes one reload on the next turn of the main queue; title and status
// changes update the rows shown in place. A hidden outline catches up on its
// owner's next mode change, which reloads. The observations and every pending
// callback end with the updater. Main thread only.
class WFOutlineUpdater : public plat::ui::OutlineViewDelegate,
                         public std::enable_shared_from_this<WFOutlineUpdater> {
public:
    // Starts observing the workspace model and the appearance.
    WFOutlineUpdater();

    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    // Asking for a reload schedules it for the next turn of the main queue; all
    // the requests made before it runs are served by one reload of the data
    // source and the views.
    bool needsReloadOutline() const { return needsReloadOutline_; }
    void setNeedsReloadOutline(bool needs);
    // Every view shows the data source's groups again, fully expanded and
    // scrolled to the top; a selection no longer shown moves to the first item.
    void reloadOutline();

    // Groups never collapse.
    bool keepOutlineViewExpanded() const { return keepOutlineViewExpanded_; }

    // Asking for a height announcement schedules it for the next turn of the main
    // queue, once however often it is asked for in one turn.
    bool needsOutlineViewHeightDidChange() const { return needsOutlineViewHeightDidChange_; }
    void setNeedsOutlineViewHeightDidChange(bool needs);
    // Posts WFViewFrameDidChangeNotification for every view, then marks their
    // windows for layout a moment later, once the owners have resized them.
    void outlineViewHeightDidChange();

    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(plat::ui::OutlineView& outline,
                                                           const plat::ui::OutlineItem& item) override;
    double heightOfRowByItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override;
    void didAddRowView(plat::ui::OutlineView& outline, plat::ui::TableRowView& rowView, int row) override;
    void didRemoveRowView(plat::ui::OutlineView& outline, plat::ui::TableRowView& rowView, int row) override;
    bool shouldExpandItem(plat::ui::OutlineView&, const plat::ui::OutlineItem&) override { return true; }
    bool shouldCollapseItem(plat::ui::OutlineView&, const plat::ui::OutlineItem&) override
    {
        return !keepOutlineViewExpanded_;
    }
    void itemDidExpand(plat::ui::OutlineView&, const plat::ui::OutlineItem&) override;
    void itemDidCollapse(plat::ui::OutlineView&, const plat::ui::OutlineItem&) override;
    // Only the outline actions select.
    bool shouldSelectItem(plat::ui::OutlineView&, const plat::ui::OutlineItem&) override { return false; }

private:
    // The model handlers; each does nothing while the outline is hidden.
    void itemsUpdated(const plat::Notification& notification);
    void workspaceDidRemoveItem(const plat::Notification& notification); // also a replaced item
    void itemDidChangeTitle(const plat::Notification& notification);
    void itemDidChangeStatus(const plat::Notification& notification);

    // The context's appearance, looked up once: rows ask for their heights one by one.
    const WFAppearance& appearance();
    static bool raise(bool& flag, bool needs);
    // Runs `work` on a later turn of the main queue (the next one without a delay).
    void runLater(void (WFOutlineUpdater::*work)(), double seconds = 0);
    void performReloadIfNeeded();
    void relayoutWindows();
    // Whether the group is the data source's first while its header is hidden.
    bool isHiddenFirstGroup(const WFOutlineController& controller, const plat::ui::OutlineItem& item) const;
    // The row views that show `item` now, in every view of the controller.
    void forEachRowViewShowing(const WFOutlineController& controller, const plat::ui::OutlineItem& item,
                               const std::function<void(WFOutlineRowView&)>& body) const;

    std::weak_ptr<WFOutlineController> controller_;
    std::shared_ptr<WFAppearance> appearance_;
    bool needsReloadOutline_ = false;
    const bool keepOutlineViewExpanded_ = true;
    bool needsOutlineViewHeightDidChange_ = false;
    std::vector<plat::ObserverToken> observations_; // last: ended first, before anything they use
};

#pragma once

#include "Platform/UI/OutlineView.h"

#include <memory>

class WFOutlineController;

// Keeps the outline views of one controller in step with the model, and is the
// delegate of every one of them. Main thread only.
class WFOutlineUpdater : public plat::ui::OutlineViewDelegate {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    // A reload wanted at the next chance.
    bool needsReloadOutline() const { return needsReloadOutline_; }
    void setNeedsReloadOutline(bool needs) { needsReloadOutline_ = needs; }
    // Every view shows the data source's groups again, fully expanded and
    // scrolled to the top; a selection no longer shown moves to the first item.
    void reloadOutline();

private:
    std::weak_ptr<WFOutlineController> controller_;
    bool needsReloadOutline_ = false;
};

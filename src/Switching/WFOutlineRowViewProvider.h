#pragma once

#include "Switching/WFOutlineRowView.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WFOutlineController;

// Makes the row views of one outline's groups and items, reusing the ones the
// outline gave back: the pool lives as long as the outline and is never trimmed.
// Main thread only.
class WFOutlineRowViewProvider {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    const std::vector<WFOutlineRowViewRef>& reusableRowViews() const { return reusableRowViews_; }
    void enqueueReusableRowView(const WFOutlineRowViewRef& rowView);
    // The last row view given back, or none.
    WFOutlineRowViewRef dequeueReusableRowView();

    WFOutlineRowViewRef rowViewForSeparator();
    WFOutlineRowViewRef rowViewForGroup(const WFSGroupRef& group, std::int64_t rowViewStyle);
    WFOutlineRowViewRef rowViewForItem(const WFSItemRef& item, std::int64_t rowViewStyle, const std::string& itemKeyType,
                                       bool showBadge);
    // The key hint: nothing, the item's digits in the number switcher, or the
    // first characters of its remembered search.
    void updateKeyForRowView(WFOutlineRowView& rowView, const WFSItemRef& item, const std::string& keyType);

private:
    WFOutlineRowViewRef pooledOrNewRowView();
    std::string numberKeyForItem(const WFSItemRef& item) const;
    std::string searchKeyForItem(const WFSItemRef& item) const;

    std::weak_ptr<WFOutlineController> controller_;
    std::vector<WFOutlineRowViewRef> reusableRowViews_;
};

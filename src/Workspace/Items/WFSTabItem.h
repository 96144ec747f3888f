#pragma once

#include "Workspace/Base/WAXButtonElement.h"
#include "Workspace/Items/WFSItem.h"

#include <memory>

class WFSTabBar;

// One native tab of a tab bar. Never shown as a row: reached through its tab
// group's tab bar.
class WFSTabItem : public WFSItem {
public:
    // The process link is the tab bar's tab group's application.
    static std::shared_ptr<WFSTabItem> create(const std::shared_ptr<WFSTabBar>& tabBar,
                                              std::shared_ptr<WAXTabButtonElement> tabButtonElement);

    std::shared_ptr<WFSTabBar> tabBar() const { return tabBar_.lock(); }
    const std::shared_ptr<WAXTabButtonElement>& tabButtonElement() const { return tabButtonElement_; }

    // Asks the tab group to activate this tab.
    void activate() override;
    bool isActive() const override;
    std::optional<std::string> badge() const override { return std::nullopt; }
    void close() {}

private:
    WFSTabItem(const std::shared_ptr<WFSTabBar>& tabBar, std::shared_ptr<WAXTabButtonElement> element)
        : tabBar_(tabBar), tabButtonElement_(std::move(element))
    {
    }

    const std::weak_ptr<WFSTabBar> tabBar_;
    const std::shared_ptr<WAXTabButtonElement> tabButtonElement_;
};

using WFSTabItemRef = std::shared_ptr<WFSTabItem>;

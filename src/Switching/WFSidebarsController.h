#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Screen.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFSearch.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WFSidebarWindowController;

// Owns the edge sidebars: one per screen, one on the menu-bar screen or none,
// by the display setting. It forwards the sidebar settings to every sidebar and
// its outline, keeps the outlines in step with the grouping, rebuilds the
// sidebars when the screens change, and tells the workspace which area of a
// screen the collapsed sidebar leaves free. Until `didInitPreferences` it only
// records settings. Main thread only.
class WFSidebarsController : public std::enable_shared_from_this<WFSidebarsController> {
public:
    using SidebarList = std::vector<std::shared_ptr<WFSidebarWindowController>>;

    static std::shared_ptr<WFSidebarsController> create() { return std::make_shared<WFSidebarsController>(); }
    WFSidebarsController() = default;

    // One per shown screen, in screen order; none before the first build.
    const SidebarList& windowControllers() const { return windowControllers_; }
    // The sidebars the slide gesture drives: with an on-screen spaces option the
    // one of the screen under the pointer (else the first), otherwise all.
    SidebarList windowControllersMatchingSpacesOption() const;

    const WFSearchRef& search() const { return search_; }
    void setSearch(WFSearchRef search);
    const std::string& displayMode() const { return displayMode_; }
    void setDisplayMode(std::string displayMode);
    const std::string& spacesOption() const { return spacesOption_; }
    void setSpacesOption(std::string spacesOption);
    const std::string& horizontalAlignment() const { return horizontalAlignment_; }
    void setHorizontalAlignment(std::string alignment);
    const std::string& verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::string alignment);
    std::int64_t width() const { return width_; }
    void setWidth(std::int64_t width);
    std::int64_t inactiveWidth() const { return inactiveWidth_; }
    void setInactiveWidth(std::int64_t inactiveWidth);
    const std::string& itemKeyType() const { return itemKeyType_; }
    void setItemKeyType(std::string itemKeyType);
    bool showWorkspaceItemsStatus() const { return showWorkspaceItemsStatus_; }
    void setShowWorkspaceItemsStatus(bool show);
    bool preferencesSet() const { return preferencesSet_; }

    // The settings store is done: from now on builds apply the settings and show
    // the sidebars, screen changes rebuild them, and the workspace keeps other
    // windows clear of the collapsed sidebars.
    void didInitPreferences();
    void didUpdateGrouping();
    void didChangeScreenParameters();

    // The area of `screen` the collapsed sidebar on it leaves free, in top-left
    // coordinates; the infinite rectangle where no sidebar takes room.
    plat::Rect availableRectForScreen(const plat::ui::ScreenRef& screen) const;

private:
    void configureSidebars();
    void showWindows();
    void didUpdateGroupingOrSpacesOption();
    void applySettings(WFSidebarWindowController& sidebar) const;

    SidebarList windowControllers_;
    WFSearchRef search_;
    std::string displayMode_ = WFDisplayModeAllScreens;
    std::string spacesOption_ = WFSpacesOptionAll;
    std::string horizontalAlignment_ = WFWindowHorizontalAlignmentRight;
    std::string verticalAlignment_ = WFWindowVerticalAlignmentCenter;
    std::int64_t width_ = 0;
    std::int64_t inactiveWidth_ = 1;
    std::string itemKeyType_ = WFItemKeyTypeNone;
    bool showWorkspaceItemsStatus_ = false;
    bool preferencesSet_ = false;
    plat::ObserverToken screenParametersObservation_;
};

#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/TrackingArea.h"
#include "Platform/UI/WindowDelegate.h"
#include "Switching/WFSidebarContentView.h"
#include "Switching/WFSidebarWindow.h"
#include "Windows/WFWindowController.h"
#include "Windows/WFWindowLayoutDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WFOutlineController;

// One edge sidebar: a non-activating floating window at the left or right edge
// of one screen with its own outline of windows. It is collapsed to a narrow
// strip (or hidden) while the pointer is away and expands while the pointer is
// over it or the slide gesture uses it; the user can hide it until the pointer
// returns. Main thread only.
//
// `windowVisibility` runs 2 expanded → 1 contracting → 0 contracted → 3
// expanding → 2 expanded; a decision to collapse moves any state to 1, one to
// expand moves 0 and 1 to 3 and only relays out 2. A layout's completion that
// finds another change begun since does nothing.
class WFSidebarWindowController : public WFWindowController,
                                  public WFWindowLayoutDelegate,
                                  public plat::ui::WindowDelegate {
public:
    enum WindowVisibility : std::int64_t { Contracted = 0, Contracting = 1, Expanded = 2, Expanding = 3 };

    static constexpr unsigned kCollectionBehavior = plat::ui::CollectionBehaviorCanJoinAllSpaces |
                                                    plat::ui::CollectionBehaviorTransient |
                                                    plat::ui::CollectionBehaviorIgnoresCycle; // 73
    static constexpr unsigned kTrackingAreaOptions =
        plat::ui::TrackingArea::MouseEnteredAndExited | plat::ui::TrackingArea::MouseMoved |
        plat::ui::TrackingArea::ActiveAlways | plat::ui::TrackingArea::InVisibleRect; // 643
    static constexpr double kShowDelay = 1.0;
    static constexpr double kKeepActiveDuration = 0.5;
    static constexpr double kIgnoreMouseEventsDuration = 0.5;
    static constexpr double kSpaceChangeDelay = 0.2;
    static constexpr double kCornerMaskRenewalDelay = 1.0;

    // A new sidebar with its window, expanded in memory and not yet on screen.
    static std::shared_ptr<WFSidebarWindowController> windowController();

    // Made only through `windowController` (public for make_shared).
    WFSidebarWindowController();
    ~WFSidebarWindowController() override;

    std::shared_ptr<WFSidebarWindow> window() const;
    const std::shared_ptr<WFOutlineController>& outlineController() const { return outlineController_; }
    const std::shared_ptr<WFSidebarContentView>& contentView() const { return contentView_; }
    const std::shared_ptr<plat::ui::TrackingArea>& trackingArea() const { return trackingArea_; }

    std::int64_t windowVisibility() const { return windowVisibility_; }
    bool keepActive() const { return keepActive_; }
    bool hideUntilActivated() const { return hideUntilActivated_; }
    bool ignoreMouseEvents() const { return ignoreMouseEvents_; }

    // Settings, from the sidebars controller.
    std::int64_t inactiveWidth() const { return inactiveWidth_; }
    void setInactiveWidth(std::int64_t inactiveWidth);
    std::string horizontalAlignment() const;
    void setHorizontalAlignment(const std::string& alignment);
    std::string verticalAlignment() const;
    void setVerticalAlignment(const std::string& alignment);
    void setWidth(std::int64_t width) override;

    // The expanded width: the width step scaled by the content size.
    double scaledWidth() const;
    // The collapsed width; 1 point means hidden (also while hidden by the user
    // and on a full-screen space).
    double inactiveScaledWidth() const;

    // Brings the sidebar in, collapsed, one second from now.
    void showWindow() override;

    // The pointer, from the base class's tracking and polling.
    void setMouseInside(bool inside) override;
    // Only while in use does the sidebar show its selection.
    void setHighlightingActive(bool active);
    // The slide gesture holds the sidebar expanded for half a second per call.
    void setKeepActive(bool keepActive);
    void cancelKeepActive();

    // Hides the sidebar until the pointer next enters it (the hide button and "Hide For Now").
    void setHideOnDeactivate();
    // Swipes towards the sidebar's own screen edge hide it; the other way nothing.
    void swipeLeft();
    void swipeRight();

    void updateWindowFrame();
    void unhideIfHiddenAndUpdateWindowFrame();
    void ifNotHiddenUpdateWindowFrame();
    void expandWindow();
    void contractWindowAnimated(bool animated);

    void appearanceDidChange();
    void activeSpaceDidChangeNotification();
    void viewFrameDidChange(const plat::Notification& notification) override;

    bool layoutShouldMaintainFirstItemPositionForWindow(WFWindow& window) override;
    double firstItemViewOffsetFromTopForWindow(WFWindow& window) override;

    // The sidebar menu, built anew each time; `showMenu` pops it up under the menu button.
    std::shared_ptr<plat::ui::Menu> sidebarMenu();
    void showMenu();
    void setInactiveWidthPreference(const plat::ui::MenuItem& sender);
    void toggleConstrainWindowFrames();

private:
    void setUp();
    void observe();
    void windowStateDidChange();
    void renewCornerMask();
    void windowItemDidMoveOrResize(const plat::Notification& notification);
    bool isOnFullScreenSpace() const;
    std::weak_ptr<WFSidebarWindowController> weakThis();
    // Schedules `step` on this controller, dropped with it.
    void performLater(const char* key, double seconds, void (WFSidebarWindowController::*step)());

    std::shared_ptr<WFOutlineController> outlineController_;
    std::shared_ptr<WFSidebarContentView> contentView_;
    std::shared_ptr<plat::ui::TrackingArea> trackingArea_;
    std::int64_t windowVisibility_ = Expanded;
    // Counts visibility changes, so that a layout's completion can tell it was overtaken.
    std::uint64_t visibilityChange_ = 0;
    bool keepActive_ = false;
    bool hideUntilActivated_ = false;
    bool ignoreMouseEvents_ = false;
    std::int64_t inactiveWidth_ = 1;
    std::vector<plat::ObserverToken> observations_;
};

#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TrackingArea.h"
#include "Windows/WFWindowController.h"
#include "Windows/WFWindowLayoutDelegate.h"

#include <memory>

class WFActionDispatcher;
class WFPanelContentView;

// Runs one switcher panel window: shows it on a screen (placed first, then faded
// in after 0.05 seconds), hides it (ordered out 0.05 seconds later), keeps its
// width from the width step and the content size, keeps its first item in place
// while it is shown, and hands Escape, key equivalents and wheel events to the
// action dispatcher. Make it with `windowController()`.
class WFPanelWindowController : public WFWindowController, public WFWindowLayoutDelegate {
public:
    // The fade-in and the order-out follow a show and a hide by this much.
    static constexpr double kAlphaDelay = 0.05;
    static constexpr double kOrderOutDelay = 0.05;
    static constexpr int kWindowLevel = plat::ui::WindowLevelPopUpMenu;
    // Joins all spaces, transient, ignores the window cycle.
    static constexpr unsigned kCollectionBehavior = plat::ui::CollectionBehaviorCanJoinAllSpaces |
                                                    plat::ui::CollectionBehaviorTransient |
                                                    plat::ui::CollectionBehaviorIgnoresCycle;

    // A controller with a new panel window and its content.
    static std::shared_ptr<WFPanelWindowController> windowController();
    // Width in points for a width step (0 to 6) at a content size (0 to 4).
    static double windowWidth(std::int64_t widthStep, std::int64_t contentSize);

    using WFWindowController::WFWindowController;

    std::shared_ptr<WFActionDispatcher> actionDispatcher() const { return actionDispatcher_; }
    void setActionDispatcher(std::shared_ptr<WFActionDispatcher> dispatcher) { actionDispatcher_ = std::move(dispatcher); }
    const std::shared_ptr<WFPanelContentView>& contentView() const { return contentView_; }
    const std::shared_ptr<plat::ui::TrackingArea>& trackingArea() const { return trackingArea_; }
    // The window is shown or being shown.
    bool windowActive() const { return windowActive_; }

    // Places the window on the screen at alpha 0 and fades it in; a window already
    // shown is only ordered to the front.
    void showWindowOnScreen(const plat::ui::ScreenRef& screen);
    void hideWindow();

    void setWidth(std::int64_t width) override;
    void updateWindowWidth();
    void appearanceDidChange();
    void viewFrameDidChange(const plat::Notification& notification) override;

    bool layoutShouldMaintainFirstItemPositionForWindow(WFWindow& window) override;
    double firstItemViewOffsetFromTopForWindow(WFWindow& window) override;

    void cancelOperation() override;
    bool performKeyEquivalent(const plat::ui::Event& event) override;
    void scrollWheel(const plat::ui::Event& event) override;

private:
    void setUp();

    std::shared_ptr<WFActionDispatcher> actionDispatcher_;
    std::shared_ptr<WFPanelContentView> contentView_;
    std::shared_ptr<plat::ui::TrackingArea> trackingArea_;
    plat::ObserverToken appearanceObservation_;
    bool windowActive_ = false;
};

using WFPanelWindowControllerRef = std::shared_ptr<WFPanelWindowController>;

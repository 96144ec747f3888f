#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/Screen.h"
#include "Workspace/Items/WFSAtomicValue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class WFSWindowItem;

// Keeps other applications' standard windows inside the area that the sidebars
// leave free. The workspace pushes the setting, the sidebars' free-area function
// and the time of the last display change; windows ask for a check whenever their
// frame changes. Checks are coalesced per window, never run sooner than 2 s after
// the last request nor before 5 s after a display change, and a window just moved
// is left alone for 30 s. The frame is read on the application's queue; the
// decision and the move are made on the main queue.
class WFSFrameConstrainer : public std::enable_shared_from_this<WFSFrameConstrainer> {
public:
    // A screen's free area in top-left coordinates; the infinite rectangle: no limit.
    using AvailableRectFunction = std::function<plat::Rect(const plat::ui::ScreenRef& screen)>;

    static constexpr double kMinimumDelay = 2;
    static constexpr double kScreenChangeSettleTime = 5;
    static constexpr double kIgnoreAfterMove = 30;
    // A window reaching this far or further past the screen's right edge is left where it is.
    static constexpr double kOvershootLimit = 100;

    // The instance of the current context; nullptr without one.
    static std::shared_ptr<WFSFrameConstrainer> shared();

    bool isEnabled() const { return enabled_.load(); }
    // Turning it off also cancels every pending check.
    void setEnabled(bool enabled);
    bool hasAvailableRectForScreen() const { return static_cast<bool>(availableRectForScreen_.load()); }
    void setAvailableRectForScreen(AvailableRectFunction function) { availableRectForScreen_.store(std::move(function)); }
    // Absolute time of the last display change; 0 before any.
    double lastScreenParametersUpdateTime() const { return lastScreenParametersUpdateTime_.load(); }
    void setLastScreenParametersUpdateTime(double time) { lastScreenParametersUpdateTime_.store(time); }

    // Main thread. Schedules a check of the window when it qualifies.
    void setNeedsConstrainFrame(const std::shared_ptr<WFSWindowItem>& window);

    // The frame a window at `window` (top-left coordinates) on a screen at `screen`
    // (top-left coordinates) with the free area `available` is moved to; nothing
    // when it stays. Only the horizontal extent is clipped.
    static std::optional<plat::Rect> constrainedFrame(const plat::Rect& window, const plat::Rect& screen,
                                                      const plat::Rect& available);

private:
    // The conditions every step checks again: a check may have waited while the
    // user switched the feature off or the sidebars went away.
    bool mayConstrain(const WFSWindowItem& window) const;
    void scheduleConstrainFrame(const std::shared_ptr<WFSWindowItem>& window);
    void constrainFrame(const std::weak_ptr<WFSWindowItem>& weakWindow);
    void constrainFrameTo(const std::weak_ptr<WFSWindowItem>& weakWindow, const plat::Rect& windowFrame);
    double now() const;

    std::atomic<bool> enabled_{false};
    plat::LockedValue<AvailableRectFunction> availableRectForScreen_;
    std::atomic<double> lastScreenParametersUpdateTime_{0};
    std::set<const void*> pending_; // windows with a scheduled check; main thread only
};

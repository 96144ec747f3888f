#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Workspace/Base/WFCoreGraphics.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WFSActivateWindowOperationHelperWindow;
class WFSCurrentProcessWindowItem;
class WFSOtherProcessWindowItem;
class WFSProcessItem;
class WFSWindowItem;

// Brings one window to the front and gives its application the keyboard focus,
// switching to the window's space when needed. Every window item owns one; the
// operation holds its item weakly. The program's own windows are simply ordered
// front. For another application's window `_run` picks a method from the window's
// spaces, the application's other windows and the two switching settings; the
// methods that change space through the helper window then poll on the
// application's queue until the change took effect, falling back to the plain
// raise when waiting takes too long.
class WFSActivateWindowOperation : public std::enable_shared_from_this<WFSActivateWindowOperation> {
public:
    using SpaceId = WFCoreGraphics::SpaceId;

    // Polling states.
    enum State : std::int64_t {
        kStateIdle = 0,
        kStateWaitingForCurrentProcess = 1, // click method: space changed, the program must become active
        kStateWaitingForWindowRaise = 2,    // click method: window raised, it must become the main window
        kStateWaitingForApplication = 3,    // click method: window clicked, its application must become active
        kStateWaitingForSpaceChange = 4,    // raise method: the window's space must become the active space
    };

    static constexpr double kClickRunDelay = 0.025;
    static constexpr int kClickRunIterations = 20;
    static constexpr double kRaiseRunDelay = 0.25;
    static constexpr int kRaiseRunIterations = 10;
    static constexpr double kIterationInterval = 0.025;
    static constexpr double kPendingWindowLifetime = 1.0;

    static std::shared_ptr<WFSActivateWindowOperation> initWithWindowItem(const std::shared_ptr<WFSWindowItem>& item);

    std::shared_ptr<WFSCurrentProcessWindowItem> currentProcessWindowItem() const { return currentProcessWindowItem_.lock(); }
    std::shared_ptr<WFSOtherProcessWindowItem> window() const { return window_.lock(); }
    std::shared_ptr<WFSProcessItem> process() const;
    std::shared_ptr<WFSActivateWindowOperationHelperWindow> helperWindow() const;
    std::uint64_t runId() const { return runId_.load(); }
    std::int64_t state() const { return state_.load(); }
    SpaceId windowSpace() const { return windowSpace_.load(); }

    // Main thread.
    void run();
    void activateCurrentProcessWindowItem();

    // The application's queue.
    void _run();
    void activateMethodRaiseWindowActivateApplication();
    void activateMethodSwitchSpaceAndClickWindow();
    void activateMethodSwitchSpaceAndRaiseWindow();
    bool activateMethodFastSwitchSpaceAndClickWindow();
    bool activateMethodFastSwitchSpaceAndRaiseWindow();
    bool applicationHasOtherWindowsOnSpaces(const std::vector<SpaceId>& spaces) const;
    void processStateAfterDelay(double delay, int iterations);
    void processStateAfterDelay(double delay, int iterations, std::uint64_t runId);
    bool processStateForIterations(int iterations);
    void activateProcess();
    bool raiseWindow();
    void activationDidComplete();
    bool clickOnWindowOnSpace(SpaceId space);
    void clickAtPoint(plat::Point point);
    void reset();

    // Main thread: the helper-window space change.
    void changeToSpace(SpaceId space);

    // One info line "WindowActivateOperation | <message>"; the details are not written.
    static void logInfo(const std::string& message, const std::string& data = {});

private:
    WFSActivateWindowOperation() = default;

    // The strip one point high near the top of the window's visible part where a
    // click lands on the window; nothing when windows above cover too much of it.
    std::optional<plat::Rect> clickStrip(const plat::Rect& windowFrame, SpaceId space) const;
    void onApplicationQueue(std::function<void(WFSActivateWindowOperation&)> work);
    void onMainQueue(std::function<void(WFSActivateWindowOperation&)> work);
    void startPollingRunOnMainQueue(std::int64_t state, double delay, int iterations);
    bool isCurrentProcessActive() const;

    std::weak_ptr<WFSCurrentProcessWindowItem> currentProcessWindowItem_; // set once at creation
    std::weak_ptr<WFSOtherProcessWindowItem> window_;                     // set once at creation
    mutable std::mutex helperMutex_;
    std::shared_ptr<WFSActivateWindowOperationHelperWindow> helperWindow_;
    std::atomic<std::uint64_t> runId_{0};
    std::atomic<std::int64_t> state_{kStateIdle};
    std::atomic<SpaceId> windowSpace_{0};
    std::atomic<bool> removalRequested_{false};
};

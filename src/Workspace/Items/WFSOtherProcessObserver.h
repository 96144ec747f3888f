#pragma once

#include "Platform/Foundation/Timer.h"
#include "Workspace/Base/WAXObserverDelegate.h"
#include "Workspace/Items/WFSProcessObserver.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

class WAXWindowElement;
class WFSOtherProcessWindowItem;
class WFSWindowItem;
namespace plat {
class SerialQueue;
}

// Keeps the model's picture of another application's windows current through the
// accessibility interface: lists the windows, registers the window notifications
// on the application element, and turns each notification into a fresh read of
// the window's attributes, handing every result to the state manager.
//
// A freshly launched or busy application often does not answer, so a one-second
// timer retries until the windows were listed and every notification registered.
// Retrying stops after an invalid-element or interface-disabled answer or the 30th
// cannot-complete answer, until the application is next activated, unhidden or
// the space changes.
//
// Main thread: hooks, timers, delegate callbacks, flags and counter changes and
// all state manager calls. The application's queue: listings, reads and
// registrations, one at a time; their results come back as main-queue posts.
class WFSOtherProcessObserver : public WFSProcessObserver, public WAXObserverDelegate {
public:
    // The application notifications, in registration order.
    enum Notification {
        UIElementDestroyed,
        TitleChanged,
        FocusedWindowChanged,
        MainWindowChanged,
        WindowCreated,
        WindowMiniaturized,
        WindowDeminiaturized,
        WindowMoved,
        WindowResized,
        NotificationCount
    };
    static const std::array<const char*, NotificationCount>& applicationNotificationNames();
    static constexpr const char* ExposeExitNotification = "AXExposeExit";
    static constexpr int kCannotCompleteLimit = 30;
    static constexpr double kRetryInterval = 1.0;
    static constexpr double kTitleUpdateInterval = 30.0;

    WFSOtherProcessObserver() = default;
    ~WFSOtherProcessObserver() override;

    // Process hooks.
    void processDidLaunch() override;
    void processWillTerminate() override;
    void ensureTrackingWindows() override;

    void startTrackingWindows();
    void stopTrackingWindows();
    void startTimer();
    void stopTimer();
    void tryTrackingWindows();
    void trackingWindowsFailed() { stopTimer(); }
    void addOpenWindows();
    void ensureObservingApplicationElement();
    bool observingAllApplicationElementNotifications() const;
    void setupTimerForUpdatingTitles();
    void updateWindowTitles();
    void updateWindowItem(const std::shared_ptr<WFSWindowItem>& window);
    std::shared_ptr<WFSOtherProcessWindowItem> windowForElement(const WAXBaseElement& element) const;
    std::shared_ptr<WFSOtherProcessWindowItem> windowForWindowElement(const WAXWindowElement& element) const;
    void addWindowForWindowElement(const std::shared_ptr<WAXWindowElement>& element);
    // YES for success or "already registered"; counts and reacts to failures.
    bool accessibilityApiRequestCompleted(const std::shared_ptr<WAXError>& error);
    // YES when the application or the interface does not answer at all.
    static bool accessibilityApiNotResponding(const std::shared_ptr<WAXError>& error);

    // State, for the switcher's diagnostics and tests.
    bool accessibilityApiEnabled() const { return accessibilityApiEnabled_.load(); }
    int accessibilityErrorCannotCompleteCount() const { return accessibilityErrorCannotCompleteCount_; }
    bool addedOpenWindows() const { return addedOpenWindows_; }
    bool isNotificationActive(Notification notification) const { return notificationActive_[notification].load(); }
    bool exposeExitNotificationEnabled() const { return exposeExitNotificationEnabled_.load(); }
    bool isRetrying() const { return timer_ != nullptr; }
    bool isUpdatingTitles() const { return titleUpdateTimer_ != nullptr; }

    // WAXObserverDelegate.
    void didDestroyUIElement(const plat::ax::ObserverRef&, const std::shared_ptr<WAXElement>& element) override;
    void didChangeTitle(const plat::ax::ObserverRef&, const std::shared_ptr<WAXElement>& element) override;
    void didChangeFocusedWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didChangeMainWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didCreateWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didMiniaturizeWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didDeminiaturizeWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didMoveWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didResizeWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override;
    void didPostNotificationName(const plat::ax::ObserverRef&, const std::shared_ptr<WAXElement>& element,
                                 const std::string& name) override;

private:
    std::shared_ptr<plat::SerialQueue> operationQueue() const;
    std::weak_ptr<WFSOtherProcessObserver> weakSelf();
    // Runs `work` (called with the observer) on the application's queue, then nothing
    // if the observer is gone. A template, so the task holds `work` itself.
    template <class Work> void onApplicationQueue(Work work);
    // Runs `work` (called with the observer) on the main queue's next turn while the
    // observer exists.
    template <class Work> void onMainQueue(double delay, Work work);
    // Application queue: registers one notification and reports back; YES when the
    // pass must end because the application does not answer.
    bool registerNotification(const std::shared_ptr<WAXApplicationElement>& element, const std::string& name,
                              std::atomic<bool>& flag);
    void updateWindowItemHasBeenOnscreen(const std::shared_ptr<WFSWindowItem>& window);
    // The window item of a notified element; an unknown one is added (its state is
    // read then) and answers nothing.
    std::shared_ptr<WFSOtherProcessWindowItem> knownWindowOrAdd(const std::shared_ptr<WAXWindowElement>& element);

    std::atomic<bool> accessibilityApiEnabled_{false};
    int accessibilityErrorCannotCompleteCount_ = 0;
    bool addedOpenWindows_ = false;
    std::array<std::atomic<bool>, NotificationCount> notificationActive_{};
    std::atomic<bool> exposeExitNotificationEnabled_{false};
    std::shared_ptr<plat::Timer> timer_;
    std::shared_ptr<plat::Timer> titleUpdateTimer_;
};

#pragma once

#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/RunningApplication.h"
#include "Workspace/Base/WAXDockApplicationElement.h"
#include "Workspace/Items/WFSAtomicValue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class WFSWorkspace;

// Reads the Dock: finds it through the accessibility interface, gives each regular
// application item the element of its Dock icon, and every 3 seconds reads the
// icons' badges and hands them to the applications' state managers. The timer and
// the requests run on the main thread; the Dock is read on the reader's own queue,
// one operation at a time, so a re-match and badge reads never overlap.
class WFSDockProcess : public std::enable_shared_from_this<WFSDockProcess> {
public:
    static constexpr double kUpdateInfoInterval = 3.0;
    static constexpr double kUpdateInfoTolerance = 0.5;
    static constexpr double kUpdateDockItemsDelay = 1.0;
    // More queued operations than this and a badge poll is skipped.
    static constexpr std::size_t kMaximumQueuedOperations = 4;
    // An application's icon is read every this many polls until it shows a badge once.
    static constexpr unsigned kInitialStatusUpdateDelay = 5;

    // Starts the 3-second badge timer and asks for a first re-match.
    static std::shared_ptr<WFSDockProcess> create(std::weak_ptr<WFSWorkspace> workspace);
    ~WFSDockProcess();

    // Asks for a re-match of the Dock's icons one second from now; requests made
    // while one is pending do nothing. The argument is ignored (every caller says YES).
    void setNeedsUpdateDockItems(bool needs);
    bool needsUpdateDockItems() const { return needsUpdateDockItems_.load(); }
    // Queues the re-match.
    void updateDockItems();
    // The badge poll, fired by the timer.
    void updateInfo();

    std::uint64_t tick() const { return tick_.load(); }
    const std::shared_ptr<plat::SerialQueue>& operationQueue() const { return operationQueue_; }
    std::shared_ptr<plat::ui::RunningApplication> runningApplication() const { return runningApplication_.load(); }
    std::shared_ptr<WAXDockApplicationElement> dockApplicationElement() const { return dockApplicationElement_.load(); }

    // Whether an icon with `itemURL` stands for the application bundle at
    // `bundleURL`: the same URL, or the bundle's URL followed by a path inside it.
    static bool bundleURLMatchesDockItemURL(const std::string& bundleURL, const std::string& itemURL);

    explicit WFSDockProcess(std::weak_ptr<WFSWorkspace> workspace);

private:
    // On the reader's queue.
    void updateDockItemsOnQueue();
    bool findDock();
    void readBadges();

    const std::weak_ptr<WFSWorkspace> workspace_;
    const std::shared_ptr<plat::SerialQueue> operationQueue_;
    std::shared_ptr<plat::Timer> updateInfoTimer_;
    std::atomic<bool> needsUpdateDockItems_{false};
    std::atomic<std::uint64_t> tick_{0};
    plat::LockedValue<std::shared_ptr<plat::ui::RunningApplication>> runningApplication_;
    plat::LockedValue<std::shared_ptr<WAXDockApplicationElement>> dockApplicationElement_;
};

/*
 * Matches the Dock's application icons to the workspace's regular processes and polls those icons'
 * badges. A repeating timer drives updateInfo. Each call bumps a shared tick and queues readBadges
 * on the reader's serial queue. Re-match requests are coalesced through an atomic flag, delayed on
 * the main run loop, then queued on the same serial queue, so matching and reading run one at a
 * time. Badge values are gathered on that queue and posted back to the main run loop, where each
 * process's state manager receives them. Every deferred block holds only a weak reference, so once
 * the reader is gone, pending work does nothing.
 */
#include "Workspace/Items/WFSDockProcess.h"

#include "Platform/Foundation/RunLoop.h"
#include "Workspace/Base/WAXDockItemElement.h"
#include "Workspace/Base/WAXError.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Compared with each running application's bundle identifier in findDock to pick out the Dock
// process.
constexpr const char* kDockBundleIdentifier = "com.apple.dock";

// An icon without a badge answers no value; any other failure is taken as passing.
bool isMissingValue(const std::shared_ptr<WAXError>& error)
{
    if (!error)
        return true;
    // Only these two accessibility codes count as a missing label; readBadges then stores an empty
    // string, which clears the badge.
    return error->hasCode(plat::ax::Error::NoValue) || error->hasCode(plat::ax::Error::AttributeUnsupported);
}

} // namespace

std::shared_ptr<WFSDockProcess> WFSDockProcess::create(std::weak_ptr<WFSWorkspace> workspace)
{
    auto dock = std::make_shared<WFSDockProcess>(std::move(workspace));
    std::weak_ptr<WFSDockProcess> weakDock = dock;
    // The timer is created after make_shared so its callback can capture a weak pointer, letting
    // the reader be destroyed while the repeating timer still holds the callback.
    dock->updateInfoTimer_ = plat::Timer::scheduled(
        kUpdateInfoInterval, true,
        [weakDock](plat::Timer&) {
            if (auto self = weakDock.lock())
                self->updateInfo();
        },
        kUpdateInfoTolerance);
    dock->setNeedsUpdateDockItems(true);
    return dock;
}

WFSDockProcess::WFSDockProcess(std::weak_ptr<WFSWorkspace> workspace)
    : workspace_(std::move(workspace)), operationQueue_(plat::SerialQueue::create("WFSDockProcess"))
{
}

WFSDockProcess::~WFSDockProcess()
{
    // The timer's lane keeps it; it must not outlive the reader it fires for.
    if (updateInfoTimer_)
        updateInfoTimer_->invalidate();
}

bool WFSDockProcess::bundleURLMatchesDockItemURL(const std::string& bundleURL, const std::string& itemURL)
{
    // Example: bundle "/A/Foo.app" matches "/A/Foo.app" and "/A/Foo.app/Contents", but not
    // "/A/Foo.app Helper.app", whose next character is a space; an empty bundle URL would prefix
    // everything, so it never matches.
    if (bundleURL.empty() || !itemURL.starts_with(bundleURL))
        return false;
    // A bare string prefix would give ".../Foo.app" the icon of ".../Foo.app Helper.app".
    return itemURL.size() == bundleURL.size() || bundleURL.back() == '/' || itemURL[bundleURL.size()] == '/';
}

void WFSDockProcess::setNeedsUpdateDockItems(bool)
{
    // exchange returns the previous value, so only the first request since the last re-match
    // started schedules one.
    if (needsUpdateDockItems_.exchange(true))
        return;
    plat::RunLoop::main().after(kUpdateDockItemsDelay, [weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->updateDockItems();
    });
}

void WFSDockProcess::updateDockItems()
{
    operationQueue_->add([weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->updateDockItemsOnQueue();
    });
}

bool WFSDockProcess::findDock()
{
    // A Dock still running from an earlier lookup is kept, along with its existing accessibility
    // element.
    if (auto known = runningApplication(); known && !known->isTerminated())
        return true;
    std::shared_ptr<plat::ui::RunningApplication> dock;
    if (auto service = plat::ui::RunningApplicationService::shared()) {
        for (const auto& application : service->runningApplications()) {
            if (application->bundleIdentifier() == kDockBundleIdentifier)
                dock = application;
        }
    }
    // Stored even when null, so a vanished Dock clears the cached application; the element is left
    // as it was in that case, and if several applications match, the last one listed wins.
    runningApplication_.store(dock);
    if (!dock)
        return false;
    dockApplicationElement_.store(std::make_shared<WAXDockApplicationElement>(dock->processIdentifier()));
    return true;
}

void WFSDockProcess::updateDockItemsOnQueue()
{
    // Cleared before the work starts, so a request arriving during this re-match schedules another
    // one.
    needsUpdateDockItems_.store(false);
    if (!findDock())
        return;
    auto dock = dockApplicationElement();
    auto workspace = workspace_.lock();
    if (!dock || !workspace)
        return;
    auto icons = dock->applicationDockItemElements();
    if (!icons)
        return;
    // Only regular applications with a bundle URL can own an icon; a matched candidate is erased,
    // so no process gets two icons and the first matching icon in Dock order wins.
    std::vector<WFSProcessItemRef> candidates;
    for (const auto& process : workspace->processes()) {
        if (process->activationPolicy() == plat::ui::ApplicationActivationPolicy::Regular &&
            !process->runningApplication()->bundleURL().empty())
            candidates.push_back(process);
    }
    for (const auto& icon : *icons) {
        auto url = icon->url();
        if (!url)
            continue;
        auto match = std::find_if(candidates.begin(), candidates.end(), [&](const WFSProcessItemRef& process) {
            return bundleURLMatchesDockItemURL(process->runningApplication()->bundleURL(), *url);
        });
        if (match == candidates.end())
            continue;
        (*match)->setDockItemElement(icon);
        candidates.erase(match);
    }
}

void WFSDockProcess::updateInfo()
{
    auto dock = runningApplication();
    // A missing or terminated Dock asks for a re-match instead of a poll, and findDock then looks
    // it up again.
    if (!dock || dock->isTerminated()) {
        setNeedsUpdateDockItems(true);
        return;
    }
    // The tick advances even when the poll is skipped below, so per-process intervals count timer
    // firings, not completed reads.
    ++tick_;
    if (operationQueue_->operationCount() > kMaximumQueuedOperations)
        return;
    operationQueue_->add([weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->readBadges();
    });
}

void WFSDockProcess::readBadges()
{
    auto workspace = workspace_.lock();
    if (!workspace)
        return;
    // Read once so every process in this pass is tested against the same tick.
    const std::uint64_t tick = tick_.load();
    std::vector<std::pair<std::weak_ptr<WFSProcessItem>, std::string>> labels;
    for (const auto& process : workspace->processes()) {
        const unsigned delay = process->statusUpdateDelay() ? process->statusUpdateDelay() : kInitialStatusUpdateDelay;
        auto icon = process->dockItemElement();
        if (process->activationPolicy() != plat::ui::ApplicationActivationPolicy::Regular || !icon)
            continue;
        // With the default delay of 5, an icon is read only on ticks that are multiples of 5,
        // about every 15 s at the 3 s interval; after a non-empty badge the delay becomes 1 and it
        // is read on every poll.
        if (tick % delay != 0)
            continue;
        std::shared_ptr<WAXError> error;
        auto label = icon->statusLabel(&error);
        // A read that fails for a moment keeps the badge shown; only a missing label clears it.
        if (!label && !isMissingValue(error))
            continue;
        labels.emplace_back(process, label.value_or(""));
    }
    if (labels.empty())
        return;
    // The results are moved into the block with weak process references, so processes that went
    // away in the meantime are skipped.
    plat::RunLoop::main().post([labels = std::move(labels)] {
        for (const auto& [weakProcess, label] : labels) {
            auto process = weakProcess.lock();
            if (!process)
                continue;
            if (auto manager = process->stateManager())
                manager->setProcessItemBadge(label);
            if (!label.empty())
                process->setStatusUpdateDelay(1);
        }
    });
}

/*
 * Implements an application item: its serial number is looked up once at construction and its
 * bundle version on first use. Its verbs go through the running-application service, while reopen
 * runs on the application's queue and prefers a press on the Dock item.
 */
#include "Workspace/Items/WFSProcessItem.h"

#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

namespace {

// With no shared service, or no process for the pid, the item keeps no serial number for its whole
// life and makeFrontProcess then does nothing.
std::optional<plat::ui::ProcessSerialNumber> serialNumberFor(const plat::ui::RunningApplication& application)
{
    auto service = plat::ui::RunningApplicationService::shared();
    return service ? service->processForPID(application.processIdentifier()) : std::nullopt;
}

} // namespace

WFSProcessItem::WFSProcessItem(std::shared_ptr<plat::ui::RunningApplication> runningApplication)
    : runningApplication_(std::move(runningApplication)), processSerialNumber_(serialNumberFor(*runningApplication_))
{
}

std::shared_ptr<WFSProcessItem> WFSProcessItem::create(std::shared_ptr<plat::ui::RunningApplication> runningApplication)
{
    // Pointing the item at itself needs an existing shared pointer, which is why construction goes
    // through create.
    auto item = std::make_shared<WFSProcessItem>(std::move(runningApplication));
    item->setProcess(item);
    return item;
}

std::string WFSProcessItem::bundleVersion() const
{
    // call_once runs the read a single time even with concurrent callers; an empty URL or missing
    // service leaves the version empty, with no later retry.
    std::call_once(bundleVersionOnce_, [this] {
        const std::string url = runningApplication_->bundleURL();
        auto service = plat::ui::RunningApplicationService::shared();
        if (!url.empty() && service)
            bundleVersion_ = service->bundleInfoString(url, "CFBundleVersion").value_or("");
    });
    return bundleVersion_;
}

void WFSProcessItem::reopen()
{
    auto queue = operationQueue();
    // Without a queue no Dock press can be tried, so the application is brought forward directly.
    if (!queue) {
        makeFrontProcess();
        return;
    }
    std::weak_ptr<WFSProcessItem> weakSelf = std::static_pointer_cast<WFSProcessItem>(shared_from_this());
    queue->add([weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto dockItem = self->dockItemElement();
        // A missing Dock item or a failed press falls back to bringing the application forward
        // with its front window.
        if (dockItem && dockItem->performPress())
            return;
        self->makeFrontProcess();
    });
}

void WFSProcessItem::toggleHide()
{
    if (isHidden())
        unhide();
    else
        hide();
}

void WFSProcessItem::makeFrontProcess()
{
    auto service = plat::ui::RunningApplicationService::shared();
    if (service && processSerialNumber_)
        service->setFrontProcess(*processSerialNumber_, /*frontWindowOnly=*/true);
}

bool WFSProcessItem::isCurrentProcess() const
{
    auto service = plat::ui::RunningApplicationService::shared();
    // Compares the shared pointers themselves, so the result depends on the service handing back
    // the same object.
    return service && service->currentApplication() == runningApplication_;
}

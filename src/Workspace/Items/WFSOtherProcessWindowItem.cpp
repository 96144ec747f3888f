/*
 * Builds window items for another application and sends their verbs (close, minimize, resize) as
 * tasks to the owning application's serial queue, so these accessibility calls run there one at a
 * time alongside the application's other reads and actions.
 */
#include "Workspace/Items/WFSOtherProcessWindowItem.h"

#include "Workspace/Base/WAXButtonElement.h"
#include "Workspace/Items/WFSProcessItem.h"

std::shared_ptr<WFSOtherProcessWindowItem> WFSOtherProcessWindowItem::create(
    const std::shared_ptr<WFSProcessItem>& process, std::shared_ptr<WAXWindowElement> windowElement)
{
    // The constructor is private, so make_shared cannot reach it; the process link is set only
    // after construction.
    std::shared_ptr<WFSOtherProcessWindowItem> item(new WFSOtherProcessWindowItem(std::move(windowElement)));
    item->setProcess(process);
    return item;
}

void WFSOtherProcessWindowItem::onApplicationQueue(std::function<void(WFSOtherProcessWindowItem&)> work)
{
    auto owner = process();
    auto queue = owner ? owner->operationQueue() : nullptr;
    // With no process, no queue yet or no element, the verb is dropped without any report.
    if (!queue || !windowElement_)
        return;
    // The task keeps only a weak reference, so a queued verb neither keeps a discarded item alive
    // nor runs after it is gone.
    std::weak_ptr<WFSOtherProcessWindowItem> weakSelf =
        std::static_pointer_cast<WFSOtherProcessWindowItem>(shared_from_this());
    queue->add([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock())
            work(*self);
    });
}

void WFSOtherProcessWindowItem::close()
{
    // A window with no close button is left untouched, and the press's result is not checked.
    onApplicationQueue([](WFSOtherProcessWindowItem& self) {
        if (auto button = self.windowElement()->closeButtonElement())
            button->performPress();
    });
}

void WFSOtherProcessWindowItem::minimize()
{
    onApplicationQueue([](WFSOtherProcessWindowItem& self) { self.windowElement()->setMinimized(true); });
}

void WFSOtherProcessWindowItem::makeFrame(const plat::Rect& frame)
{
    onApplicationQueue([frame](WFSOtherProcessWindowItem& self) { self.windowElement()->setFrame(frame); });
}

/*
 * Every item behaviour and window verb of a tab group looks up the weakly held active window on
 * each call. With none, actions do nothing and queries give empty, false or zero answers. The
 * badge is the exception: it comes from the owning process.
 */
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"

#include <algorithm>

std::shared_ptr<WFSWindowTabGroupItem> WFSWindowTabGroupItem::create(const std::shared_ptr<WFSProcessItem>& process)
{
    std::shared_ptr<WFSWindowTabGroupItem> item(new WFSWindowTabGroupItem());
    item->setProcess(process);
    return item;
}

void WFSWindowTabGroupItem::activate()
{
    if (auto window = activeWindowItem())
        window->activate();
}

std::string WFSWindowTabGroupItem::title() const
{
    auto window = activeWindowItem();
    return window ? window->title() : std::string();
}

void WFSWindowTabGroupItem::readTitle(const std::function<void(std::string_view)>& read) const
{
    // Without an active window the callback still runs, with an empty view.
    auto window = activeWindowItem();
    if (window)
        window->readTitle(read);
    else
        read({});
}

std::uint64_t WFSWindowTabGroupItem::textStamp() const
{
    auto window = activeWindowItem();
    // For example, a group stamp of 5 and an active window stamp of 9 give 9; with no active
    // window the group's own stamp stands.
    return std::max(WFSItem::textStamp(), window ? window->textStamp() : 0);
}

std::optional<std::string> WFSWindowTabGroupItem::badge() const
{
    auto owner = process();
    return owner ? owner->badge() : std::nullopt;
}

bool WFSWindowTabGroupItem::isActive() const
{
    auto window = activeWindowItem();
    return window && window->isActive();
}

void WFSWindowTabGroupItem::close()
{
    if (auto window = activeWindowItem())
        window->close();
}

void WFSWindowTabGroupItem::minimize()
{
    if (auto window = activeWindowItem())
        window->minimize();
}

void WFSWindowTabGroupItem::makeFrame(const plat::Rect& frame)
{
    if (auto window = activeWindowItem())
        window->makeFrame(frame);
}

plat::Rect WFSWindowTabGroupItem::frame() const
{
    auto window = activeWindowItem();
    return window ? window->frame() : plat::Rect();
}

bool WFSWindowTabGroupItem::isMinimized() const
{
    auto window = activeWindowItem();
    return window && window->isMinimized();
}

void WFSWindowTabGroupItem::activateTabItem(const std::shared_ptr<WFSTabItem>& tabItem)
{
    // The tab is stored before activating, so it is in place when the active window's activation
    // runs.
    setTabItemToMakeActive(tabItem);
    activate();
}

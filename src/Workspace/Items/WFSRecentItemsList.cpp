#include "Workspace/Items/WFSRecentItemsList.h"

#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <set>

namespace ws = plat::ws;

namespace {

// On-screen windows below a window, nearest first, without desktop elements.
constexpr unsigned kWindowsBelowOptions =
    ws::kCGWindowListOptionOnScreenOnly | ws::kCGWindowListOptionOnScreenBelowWindow | ws::kCGWindowListExcludeDesktopElements;

std::optional<std::int64_t> windowNumberOf(const plat::Value& description)
{
    const auto* dictionary = description.asDictionary();
    if (!dictionary)
        return std::nullopt;
    auto number = dictionary->find(ws::kCGWindowNumber);
    if (number == dictionary->end() || !number->second.asInteger())
        return std::nullopt;
    return *number->second.asInteger();
}

bool passesSpacesOption(const std::string& spacesOption, const std::shared_ptr<WFSWindowItem>& window)
{
    const bool visibleAndFullScreen = spacesOption == WFSpacesOptionVisibleAndFullScreen;
    if (!visibleAndFullScreen && spacesOption != WFSpacesOptionVisible)
        return true;
    // A tab group without an active window lies on no space.
    if (!window)
        return false;
    if (!window->visibleSpaces().empty())
        return true;
    return visibleAndFullScreen && window->fullscreenSpace().has_value();
}

void appendOnce(std::vector<WFSItemRef>& array, const WFSItemRef& item)
{
    if (std::find(array.begin(), array.end(), item) == array.end())
        array.push_back(item);
}

} // namespace

std::ptrdiff_t WFSRecentItemsList::indexOf(const WFSItemRef& item) const
{
    auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : found - items_.begin();
}

void WFSRecentItemsList::post(const char* name, const WFSItemRef& item) const
{
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, item);
}

void WFSRecentItemsList::moveItemToStart(const WFSItemRef& item)
{
    if (!item || indexOf(item) < 0)
        return;
    items_ = arrayByInsertingObject(arrayByRemovingObject(items_, item), item, 0);
}

void WFSRecentItemsList::processDidLaunch(const std::shared_ptr<WFSProcessItem>& process)
{
    if (process && indexOf(process) < 0)
        items_.push_back(process);
}

void WFSRecentItemsList::processDidTerminate(const std::shared_ptr<WFSProcessItem>& process)
{
    if (!process)
        return;
    std::erase_if(items_, [&](const WFSItemRef& item) { return item == process || item->process() == process; });
}

void WFSRecentItemsList::processDidActivate(const std::shared_ptr<WFSProcessItem>& process)
{
    if (!process)
        return;
    activeProcess_ = process;
    moveItemToStart(process);
    auto active = process->activeWindowItem();
    auto focused = process->focusedWindowItem();
    if (active)
        moveItemToStart(active);
    else if (focused)
        moveItemToStart(focused);
    post(WFSWorkspaceDidChangeMainWindowNotification, active);
    post(WFSWorkspaceDidChangeFocusedWindowNotification, focused);
}

void WFSRecentItemsList::processWindowDidOpen(const std::shared_ptr<WFSProcessItem>&,
                                              const std::shared_ptr<WFSWindowItem>& window)
{
    if (window && indexOf(window) < 0)
        items_.push_back(window);
}

void WFSRecentItemsList::processWindowDidClose(const std::shared_ptr<WFSProcessItem>&,
                                               const std::shared_ptr<WFSWindowItem>& window)
{
    if (window)
        items_ = arrayByRemovingObject(items_, WFSItemRef(window));
}

void WFSRecentItemsList::processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>&,
                                                      const std::shared_ptr<WFSWindowItem>& window)
{
    const std::ptrdiff_t index = indexOf(window);
    if (index < 0)
        return;
    const plat::Value::Array below = ws::Interface::current().windowList(kWindowsBelowOptions, window->windowId());
    for (const plat::Value& description : below) {
        auto number = windowNumberOf(description);
        if (!number)
            continue;
        auto match = std::find_if(items_.begin(), items_.end(), [&](const WFSItemRef& item) {
            auto other = std::dynamic_pointer_cast<WFSWindowItem>(item);
            return other && other->windowId() == *number;
        });
        if (match == items_.end())
            continue;
        const auto nearest = static_cast<std::size_t>(match - items_.begin());
        if (static_cast<std::ptrdiff_t>(nearest) < index)
            items_ = arrayByInsertingObject(arrayByRemovingObject(items_, WFSItemRef(window)), WFSItemRef(window), nearest);
        return;
    }
}

void WFSRecentItemsList::processActiveWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                                      const std::shared_ptr<WFSWindowItem>& window)
{
    if (!process || !process->isActive())
        return;
    moveItemToStart(window);
    post(WFSWorkspaceDidChangeMainWindowNotification, window);
}

void WFSRecentItemsList::processFocusedWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                                       const std::shared_ptr<WFSWindowItem>& window)
{
    if (!process || !process->isActive())
        return;
    if (!process->activeWindowItem())
        moveItemToStart(window);
    post(WFSWorkspaceDidChangeFocusedWindowNotification, window);
}

std::vector<WFSItemRef> WFSRecentItemsList::queryCandidates() const
{
    std::set<std::shared_ptr<WFSProcessItem>> withWindows;
    for (const auto& item : items_) {
        auto window = std::dynamic_pointer_cast<WFSWindowItem>(item);
        auto group = window ? window->tabGroupItem() : nullptr;
        if (group && group->isTracked())
            withWindows.insert(group->process());
    }
    std::vector<WFSItemRef> candidates;
    for (const auto& item : items_) {
        if (auto process = std::dynamic_pointer_cast<WFSProcessItem>(item)) {
            if (process->isTracked() && !withWindows.count(process))
                appendOnce(candidates, process);
        } else if (auto window = std::dynamic_pointer_cast<WFSWindowItem>(item)) {
            auto group = window->tabGroupItem();
            if (group && group->isTracked())
                appendOnce(candidates, group);
        }
    }
    return candidates;
}

std::vector<std::shared_ptr<WFSGroup>> WFSRecentItemsList::itemsOnSpaces(const std::string& spacesOption,
                                                                         bool activeProcessOnly,
                                                                         const std::string& windowlessProcessesDisplay,
                                                                         const std::string& hiddenWindowsDisplay,
                                                                         const std::string& minimizedWindowsDisplay) const
{
    const auto active = activeProcess();
    std::vector<WFSItemRef> visible, minimized, hidden, apps;
    for (const auto& candidate : queryCandidates()) {
        if (activeProcessOnly && (!active || candidate->process() != active))
            continue;
        if (std::dynamic_pointer_cast<WFSProcessItem>(candidate)) {
            if (windowlessProcessesDisplay == WFItemDisplayHidden)
                continue;
            appendOnce(windowlessProcessesDisplay == WFItemDisplayInSeparateGroup ? apps : visible, candidate);
            continue;
        }
        auto group = std::dynamic_pointer_cast<WFSWindowTabGroupItem>(candidate);
        if (!group)
            continue;
        auto window = group->activeWindowItem();
        if (!passesSpacesOption(spacesOption, window))
            continue;
        auto process = group->process();
        if (process && process->isHidden()) {
            if (hiddenWindowsDisplay == WFItemDisplayHidden)
                continue;
            if (hiddenWindowsDisplay == WFItemDisplayInSeparateGroup) {
                hidden.push_back(group);
                continue;
            }
        }
        if (window && window->isMinimized()) {
            if (minimizedWindowsDisplay == WFItemDisplayHidden)
                continue;
            (minimizedWindowsDisplay == WFItemDisplayInSeparateGroup ? minimized : visible).push_back(group);
            continue;
        }
        visible.push_back(group);
    }
    std::vector<std::shared_ptr<WFSGroup>> groups;
    groups.push_back(std::make_shared<WFSGroup>("Visible", std::move(visible)));
    if (!minimized.empty())
        groups.push_back(std::make_shared<WFSGroup>("Minimized", std::move(minimized)));
    if (!hidden.empty())
        groups.push_back(std::make_shared<WFSGroup>("Hidden", std::move(hidden)));
    if (!apps.empty())
        groups.push_back(std::make_shared<WFSGroup>("Apps", std::move(apps)));
    return groups;
}

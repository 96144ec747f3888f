#include "Workspace/Items/WFSRecentItemsList.h"

#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <unordered_set>

namespace ws = plat::ws;

namespace {

// On-screen windows below a window, nearest first, without desktop elements.
constexpr unsigned kWindowsBelowOptions =
    ws::kCGWindowListOptionOnScreenOnly | ws::kCGWindowListOptionOnScreenBelowWindow | ws::kCGWindowListExcludeDesktopElements;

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

} // namespace

std::vector<WFSItemRef> WFSRecentItemsList::items() const
{
    std::vector<WFSItemRef> items;
    items.reserve(entries_.size());
    for (const Entry& entry : entries_)
        items.push_back(entry.item);
    return items;
}

std::ptrdiff_t WFSRecentItemsList::indexOf(const WFSItem* item) const
{
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.item.get() == item; });
    return found == entries_.end() ? -1 : found - entries_.begin();
}

// Moves one entry to another index, the others keeping their order.
void WFSRecentItemsList::moveEntry(std::size_t from, std::size_t to)
{
    auto begin = entries_.begin();
    if (to < from)
        std::rotate(begin + to, begin + from, begin + from + 1);
    else if (to > from)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
}

void WFSRecentItemsList::append(Entry entry)
{
    if (entry.window)
        windowsById_[entry.window->windowId()].push_back(entry.window);
    entries_.push_back(std::move(entry));
}

void WFSRecentItemsList::forget(const Entry& entry)
{
    if (!entry.window)
        return;
    auto found = windowsById_.find(entry.window->windowId());
    if (found == windowsById_.end())
        return;
    std::erase(found->second, entry.window);
    if (found->second.empty())
        windowsById_.erase(found);
}

void WFSRecentItemsList::post(const char* name, const WFSItemRef& item) const
{
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, item);
}

void WFSRecentItemsList::moveItemToStart(const WFSItemRef& item)
{
    const std::ptrdiff_t index = item ? indexOf(item.get()) : -1;
    if (index >= 0)
        moveEntry(static_cast<std::size_t>(index), 0);
}

void WFSRecentItemsList::processDidLaunch(const std::shared_ptr<WFSProcessItem>& process)
{
    if (process && indexOf(process.get()) < 0)
        append({process, nullptr});
}

void WFSRecentItemsList::processDidTerminate(const std::shared_ptr<WFSProcessItem>& process)
{
    if (!process)
        return;
    std::erase_if(entries_, [&](const Entry& entry) {
        if (entry.item != process && entry.item->process() != process)
            return false;
        forget(entry);
        return true;
    });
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
    if (window && indexOf(window.get()) < 0)
        append({window, window.get()});
}

void WFSRecentItemsList::processWindowDidClose(const std::shared_ptr<WFSProcessItem>&,
                                               const std::shared_ptr<WFSWindowItem>& window)
{
    const std::ptrdiff_t index = window ? indexOf(window.get()) : -1;
    if (index < 0)
        return;
    forget(entries_[static_cast<std::size_t>(index)]);
    entries_.erase(entries_.begin() + index);
}

void WFSRecentItemsList::windowIdDidChange(const std::shared_ptr<WFSWindowItem>& window, std::uint32_t previousId)
{
    auto found = window ? windowsById_.find(previousId) : windowsById_.end();
    if (found == windowsById_.end() || std::find(found->second.begin(), found->second.end(), window.get()) == found->second.end())
        return;
    std::erase(found->second, window.get());
    if (found->second.empty())
        windowsById_.erase(found);
    windowsById_[window->windowId()].push_back(window.get());
}

void WFSRecentItemsList::processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>&,
                                                      const std::shared_ptr<WFSWindowItem>& window)
{
    const std::ptrdiff_t index = window ? indexOf(window.get()) : -1;
    if (index < 0)
        return;
    for (ws::WindowNumber number : ws::Interface::current().windowNumbers(kWindowsBelowOptions, window->windowId())) {
        auto match = windowsById_.find(number);
        if (match == windowsById_.end())
            continue;
        // The first window item of the list with that number.
        const auto& windows = match->second;
        auto first = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.window && std::find(windows.begin(), windows.end(), entry.window) != windows.end();
        });
        const std::ptrdiff_t nearest = first - entries_.begin();
        if (nearest < index)
            moveEntry(static_cast<std::size_t>(index), static_cast<std::size_t>(nearest));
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

std::vector<WFSRecentItemsList::Candidate> WFSRecentItemsList::queryCandidates() const
{
    std::vector<std::shared_ptr<WFSWindowTabGroupItem>> trackedGroups(entries_.size());
    std::unordered_set<const WFSItem*> withWindows;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto group = entries_[i].window ? entries_[i].window->tabGroupItem() : nullptr;
        if (group && group->isTracked()) {
            withWindows.insert(group->process().get());
            trackedGroups[i] = std::move(group);
        }
    }
    std::vector<Candidate> candidates;
    std::unordered_set<const WFSItem*> added;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (!entry.window) {
            if (entry.item->isTracked() && !withWindows.count(entry.item.get()) && added.insert(entry.item.get()).second)
                candidates.push_back({entry.item, nullptr});
        } else if (const auto& group = trackedGroups[i]; group && added.insert(group.get()).second) {
            candidates.push_back({group, group});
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
    // Whether an application is hidden is asked of the platform once per query.
    std::unordered_map<const WFSProcessItem*, bool> hiddenProcesses;
    auto isHidden = [&](const std::shared_ptr<WFSProcessItem>& process) {
        auto [found, inserted] = hiddenProcesses.try_emplace(process.get(), false);
        if (inserted)
            found->second = process->isHidden();
        return found->second;
    };
    std::vector<WFSItemRef> visible, minimized, hidden, apps;
    for (const auto& [candidate, group] : queryCandidates()) {
        if (activeProcessOnly && (!active || candidate->process() != active))
            continue;
        // Candidates are unique, so no array gets one twice.
        if (!group) {
            if (windowlessProcessesDisplay == WFItemDisplayHidden)
                continue;
            (windowlessProcessesDisplay == WFItemDisplayInSeparateGroup ? apps : visible).push_back(candidate);
            continue;
        }
        auto window = group->activeWindowItem();
        if (!passesSpacesOption(spacesOption, window))
            continue;
        auto process = group->process();
        if (process && isHidden(process)) {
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

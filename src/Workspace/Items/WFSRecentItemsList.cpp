/*
 * Keeps the most-recently-used list as a linked list of entries, with side indexes from item to
 * list position, from window number to window items, and from application to its entries. Launch
 * and window-open reports append entries, activation and main- or focused-window reports move
 * items to the front, and termination and close reports erase them. A window's first appearance on
 * screen can move it up ahead of the nearest known window beneath it. insert and erase are the
 * only places that update every index, so each addition and removal goes through them.
 */
#include "Workspace/Items/WFSRecentItemsList.h"

#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace ws = plat::ws;

namespace {

// Orders start in the middle of their range and are spaced so that many entries
// fit at either end or between two before they have to be dealt out again.
constexpr std::uint64_t kFirstOrder = std::uint64_t(1) << 62;
// Starting at 2^62 with a 2^20 gap leaves room for about 2^42 entries put in front before the
// first order runs under the gap, about 3·2^42 appended before the last nears the top, and about
// 20 halvings between two neighbours one gap apart.
constexpr std::uint64_t kOrderGap = std::uint64_t(1) << 20;

// On-screen windows below a window, nearest first, without desktop elements.
constexpr unsigned kWindowsBelowOptions =
    ws::kCGWindowListOptionOnScreenOnly | ws::kCGWindowListOptionOnScreenBelowWindow | ws::kCGWindowListExcludeDesktopElements;
// The nearest known window below one is nearly always among the first few: so
// many are asked for first, and four times as many each time none is known.
constexpr std::size_t kFirstWindowsBelow = 16;

// Only the Visible and VisibleAndFullScreen options filter; any other value lets every candidate
// through. A window passes when it is on a visible space, or, for VisibleAndFullScreen only, when
// it has a full-screen space.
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

WFSRecentItemsList::Entries::iterator WFSRecentItemsList::find(const WFSItem* item)
{
    auto* found = item ? positions_.find(item) : nullptr;
    return found ? *found : entries_.end();
}

// Runs after the entry is already linked into its new place, so its neighbours are final. Between
// orders 100 and 200 it takes 150; between 100 and 101 no integer is left, and the whole list is
// renumbered.
void WFSRecentItemsList::setOrderBetweenNeighbours(Entries::iterator entry)
{
    const bool first = entry == entries_.begin();
    const auto next = std::next(entry);
    const bool last = next == entries_.end();
    if (first && last) {
        entry->order = kFirstOrder;
        return;
    }
    // A new first entry steps one gap below its successor; a successor at or under the gap leaves
    // no room and falls through to renumbering.
    if (first && next->order > kOrderGap) {
        entry->order = next->order - kOrderGap;
        return;
    }
    if (!first) {
        const std::uint64_t previous = std::prev(entry)->order;
        // A new last entry steps one gap past its predecessor unless that would overflow 64 bits.
        if (last && previous < std::numeric_limits<std::uint64_t>::max() - kOrderGap) {
            entry->order = previous + kOrderGap;
            return;
        }
        if (!last && next->order - previous > 1) {
            entry->order = previous + (next->order - previous) / 2;
            return;
        }
    }
    // No room left between the neighbours: the orders are dealt out again.
    std::uint64_t order = kFirstOrder;
    // Renumbering walks the list in order, so orders keep growing along it and the entry being
    // placed gets its rank with the rest.
    for (Entry& each : entries_) {
        each.order = order;
        order += kOrderGap;
    }
}

void WFSRecentItemsList::insert(Entries::iterator before, Entry entry)
{
    // The std::list iterator is the entry's handle in positions_ and entriesOfProcess_; it stays
    // valid across other inserts, erases and splices.
    auto inserted = entries_.insert(before, std::move(entry));
    positions_[inserted->item.get()] = inserted;
    // The application is recorded now, so erase finds the same entriesOfProcess_ vector even if
    // the item's application changes later.
    inserted->process = inserted->item->process().get();
    entriesOfProcess_[inserted->process].push_back(inserted);
    // A window without a number yet (0) stays out of the number index until windowIdDidChange
    // gives it one.
    if (inserted->window && inserted->window->windowId() != 0)
        noteWindowId(inserted->window, inserted->window->windowId());
    setOrderBetweenNeighbours(inserted);
}

void WFSRecentItemsList::erase(Entries::iterator entry)
{
    // The window is forgotten under its current number, which windowIdDidChange keeps in step with
    // the index.
    if (entry->window)
        forgetWindowId(entry->window, entry->window->windowId());
    positions_.erase(entry->item.get());
    if (auto* ofProcess = entriesOfProcess_.find(entry->process)) {
        std::erase(*ofProcess, entry);
        if (ofProcess->empty())
            entriesOfProcess_.erase(entry->process);
    }
    entries_.erase(entry);
}

// The first window item with a number sits in the flat map; each further one with the same number
// goes into the multimap.
void WFSRecentItemsList::noteWindowId(WFSWindowItem* window, std::uint32_t windowId)
{
    WFSWindowItem*& first = windowsById_[windowId];
    if (first)
        moreWindowsById_.emplace(windowId, window);
    else
        first = window;
}

// Removes the window from the multimap first; if it held the flat-map slot, another window item
// with that number takes it over, and the number is dropped only when none is left.
void WFSRecentItemsList::forgetWindowId(const WFSWindowItem* window, std::uint32_t windowId)
{
    WFSWindowItem** first = windowsById_.find(windowId);
    if (!first)
        return;
    auto [more, last] = moreWindowsById_.equal_range(windowId);
    while (more != last)
        more = more->second == window ? moreWindowsById_.erase(more) : std::next(more);
    if (*first != window)
        return;
    if (auto other = moreWindowsById_.find(windowId); other != moreWindowsById_.end()) {
        *first = other->second;
        moreWindowsById_.erase(other);
        return;
    }
    windowsById_.erase(windowId);
}

void WFSRecentItemsList::moveEntry(Entries::iterator entry, Entries::iterator before)
{
    // An entry that already stands just before `before`, or is `before`, keeps its place and
    // order; splice relinks the node without invalidating iterators.
    if (entry == before || std::next(entry) == before)
        return;
    entries_.splice(before, entries_, entry);
    setOrderBetweenNeighbours(entry);
}

void WFSRecentItemsList::post(const char* name, const WFSItemRef& item) const
{
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, item);
}

void WFSRecentItemsList::moveItemToStart(const WFSItemRef& item)
{
    auto entry = find(item.get());
    if (entry != entries_.end())
        moveEntry(entry, entries_.begin());
}

void WFSRecentItemsList::processDidLaunch(const std::shared_ptr<WFSProcessItem>& process)
{
    if (process && !contains(process.get()))
        insert(entries_.end(), {process, nullptr});
}

void WFSRecentItemsList::processDidTerminate(const std::shared_ptr<WFSProcessItem>& process)
{
    const auto* ofProcess = process ? entriesOfProcess_.find(process.get()) : nullptr;
    if (!ofProcess)
        return;
    // Checked again: an application gone long ago may have left entries under the same address.
    const std::vector<Entries::iterator> candidates = *ofProcess;
    for (auto entry : candidates) {
        if (entry->item == process || entry->item->process() == process)
            erase(entry);
    }
}

void WFSRecentItemsList::processDidActivate(const std::shared_ptr<WFSProcessItem>& process)
{
    if (!process)
        return;
    // The application goes to the front first and its window after it, so the window ends up first
    // and the application second.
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
    // A new window joins at the end as the least recent; processWindowHasBeenOnScreen may move it
    // up later.
    if (window && !contains(window.get()))
        insert(entries_.end(), {window, window.get()});
}

void WFSRecentItemsList::processWindowDidClose(const std::shared_ptr<WFSProcessItem>&,
                                               const std::shared_ptr<WFSWindowItem>& window)
{
    auto entry = find(window.get());
    if (entry != entries_.end())
        erase(entry);
}

void WFSRecentItemsList::windowIdDidChange(const std::shared_ptr<WFSWindowItem>& window, std::uint32_t previousId)
{
    if (!window || !contains(window.get()))
        return;
    forgetWindowId(window.get(), previousId);
    if (window->windowId() != 0)
        noteWindowId(window.get(), window->windowId());
}

void WFSRecentItemsList::processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>&,
                                                      const std::shared_ptr<WFSWindowItem>& window)
{
    auto entry = find(window.get());
    if (entry == entries_.end())
        return;
    // Each round asks again from the top rather than continuing, so windowsBelow_ always holds one
    // contiguous nearest-first run.
    for (std::size_t limit = kFirstWindowsBelow;; limit *= 4) {
        ws::Interface::current().windowNumbers(kWindowsBelowOptions, window->windowId(), windowsBelow_, limit);
        // The first number the list knows decides; windows the list does not hold are skipped.
        for (ws::WindowNumber number : windowsBelow_) {
            WFSWindowItem* const* first = windowsById_.find(number);
            if (!first)
                continue;
            // The first window item of the list with that number.
            auto nearest = *positions_.find(*first);
            // Several window items can share a number; the one earliest in the list, with the
            // smallest order, is the target.
            auto [more, last] = moreWindowsById_.equal_range(number);
            for (; more != last; ++more) {
                auto position = *positions_.find(more->second);
                if (position->order < nearest->order)
                    nearest = position;
            }
            // The window only moves forward: if the nearest known window below is already behind
            // it, it keeps its more recent place.
            if (nearest->order < entry->order)
                moveEntry(entry, nearest);
            return;
        }
        // A shorter answer than asked means every window below was listed, so a larger ask would
        // find nothing new.
        if (windowsBelow_.size() < limit)
            return; // none below is known
    }
}

void WFSRecentItemsList::processActiveWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                                      const std::shared_ptr<WFSWindowItem>& window)
{
    // Reports for a background application are ignored, so its windows keep their places until it
    // is activated.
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
    // The focused window goes to the front only when the application has no main window; otherwise
    // the main window keeps the front.
    if (!process->activeWindowItem())
        moveItemToStart(window);
    post(WFSWorkspaceDidChangeFocusedWindowNotification, window);
}

// The first pass finds each window entry's tracked tab group and notes which applications have
// one. The second pass emits, in list order, a group at its first (most recent) window, and an
// application item only when it is tracked and has no tracked group. Example: with [window of A in
// tracked group G, app A, tracked app B], the candidates are G then B.
std::vector<WFSRecentItemsList::Candidate> WFSRecentItemsList::queryCandidates() const
{
    std::vector<std::shared_ptr<WFSWindowTabGroupItem>> trackedGroups;
    trackedGroups.reserve(entries_.size());
    std::unordered_set<const WFSItem*> withWindows;
    for (const Entry& entry : entries_) {
        auto group = entry.window ? entry.window->tabGroupItem() : nullptr;
        if (group && group->isTracked()) {
            withWindows.insert(group->process().get());
            trackedGroups.push_back(std::move(group));
        } else {
            trackedGroups.push_back(nullptr);
        }
    }
    std::vector<Candidate> candidates;
    std::unordered_set<const WFSItem*> added;
    std::size_t index = 0;
    for (const Entry& entry : entries_) {
        const auto& group = trackedGroups[index++];
        if (!entry.window) {
            if (entry.item->isTracked() && !withWindows.count(entry.item.get()) && added.insert(entry.item.get()).second)
                candidates.push_back({entry.item, nullptr});
        } else if (group && added.insert(group.get()).second) {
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
    // A hidden application's window that is shown normally still goes through the minimized check,
    // and a window that is both hidden and minimized lands in Hidden when Hidden is a separate
    // group.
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
        // A tab group is judged by its active window; one without an active window fails the
        // Visible options, passes the others and counts as not minimized.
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

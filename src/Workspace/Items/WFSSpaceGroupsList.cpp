/*
 * Keeps the tracked application items and tab groups in one flat list and sorts them into an Apps
 * group, a Full Screen group and one Desktop group per user space. items_ and orders_ are parallel
 * arrays whose removals leave null holes that keep their order, so orders_ stays ascending and
 * indexOf binary-searches an item's stored order. Each add, remove or replace queues the item in
 * changedItems_ and calls setNeedsRegroup. regroupIfNeeded then rebuilds the groups lazily, either
 * completely or by re-placing only the changed items, before publish hands the changed buckets to
 * their groups.
 */
#include "Workspace/Items/WFSSpaceGroupsList.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

constexpr char kUpdateGroupsKey[] = "updateGroups";
constexpr char kFullScreenTitle[] = "Full Screen";
constexpr char kAppsTitle[] = "Apps";

using SpaceId = WFCoreGraphics::SpaceId;

// Application items, and any item that is not a tab group, yield no window.
std::shared_ptr<WFSWindowItem> activeWindowOf(const WFSItemRef& item)
{
    auto tabGroup = std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item);
    return tabGroup ? tabGroup->activeWindowItem() : nullptr;
}

bool onVisibleSpace(const std::shared_ptr<WFSWindowItem>& window)
{
    return window && !window->visibleSpaces().empty();
}

// A window's display against the requested screen's; a missing identifier matches nothing.
bool onScreen(const std::shared_ptr<WFSWindowItem>& window, const std::optional<std::string>& screenIdentifier)
{
    return window && screenIdentifier && !screenIdentifier->empty() && window->screenUUID() == *screenIdentifier;
}

WFSGroupRef sortedGroup(std::string title, std::vector<WFSItemRef> items)
{
    auto group = std::make_shared<WFSGroup>(std::move(title), std::move(items));
    group->sort();
    return group;
}

} // namespace

// The Full Screen and Apps groups are made once and keep their identity, with only their items
// replaced; the first regroup runs here so desktops and buckets exist before any query.
WFSSpaceGroupsList::WFSSpaceGroupsList(std::weak_ptr<WFSWorkspaceNotifier> notifier)
    : notifier_(std::move(notifier)),
      fullScreenWindowsGroup_(std::make_shared<WFSGroup>(kFullScreenTitle, std::vector<WFSItemRef>{})),
      processesGroup_(std::make_shared<WFSGroup>(kAppsTitle, std::vector<WFSItemRef>{}))
{
    _updateGroups();
}

// Flat list ------------------------------------------------------------------------

std::ptrdiff_t WFSSpaceGroupsList::indexOf(const WFSItemRef& item) const
{
    // An item's index stays fixed until dropHoles or moveItem compacts the arrays. Example: orders
    // [0, 1, 3] with the item at order 3 give index 2; a null or absent item gives -1.
    const Entry* found = item ? entries_.find(item.get()) : nullptr;
    if (!found)
        return -1;
    return std::lower_bound(orders_.begin(), orders_.end(), found->order) - orders_.begin();
}

bool WFSSpaceGroupsList::holdsEntryOfProcess(const ProcessRef& process) const
{
    return process && entriesOfProcess_.contains(process.get());
}

std::vector<WFSItemRef> WFSSpaceGroupsList::items() const
{
    std::vector<WFSItemRef> items;
    items.reserve(items_.size() - holes_);
    for (const auto& item : items_) {
        if (item)
            items.push_back(item);
    }
    return items;
}

void WFSSpaceGroupsList::appendEntry(const WFSItemRef& item)
{
    // Orders only grow, so appending keeps orders_ ascending, as indexOf's binary search needs.
    const std::uint64_t order = nextOrder_++;
    items_.push_back(item);
    orders_.push_back(order);
    noteEntry(item, order);
}

void WFSSpaceGroupsList::takeEntry(std::size_t index)
{
    // The slot becomes a hole rather than being erased, so later indices and their orders stay
    // valid.
    const WFSItemRef item = std::exchange(items_[index], nullptr);
    ++holes_;
    forgetEntry(item);
}

void WFSSpaceGroupsList::fillEntry(std::size_t index, const WFSItemRef& item)
{
    items_[index] = item;
    --holes_;
    // The refilled item takes the hole's order, so it sorts exactly where the removed item did.
    noteEntry(item, orders_[index]);
}

void WFSSpaceGroupsList::dropHoles()
{
    std::size_t kept = 0;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (!items_[index])
            continue;
        if (kept != index) {
            items_[kept] = std::move(items_[index]);
            orders_[kept] = orders_[index];
        }
        ++kept;
    }
    items_.resize(kept);
    orders_.resize(kept);
    holes_ = 0;
}

void WFSSpaceGroupsList::dropHolesIfSparse()
{
    // Compacts only once holes exceed half the slots: of 10 slots, 6 holes compact and 5 do not.
    if (holes_ * 2 > items_.size())
        dropHoles();
}

// The same as erasing the entry and inserting `item` with its order at its index,
// without moving the entries after it.
void WFSSpaceGroupsList::replaceEntry(std::size_t index, const WFSItemRef& item)
{
    const WFSItemRef replaced = items_[index];
    forgetEntry(replaced);
    items_[index] = item;
    noteEntry(item, orders_[index]);
}

// The application is stored with the entry, so forgetEntry decrements the same count even if the
// item's application changes later.
void WFSSpaceGroupsList::noteEntry(const WFSItemRef& item, std::uint64_t order)
{
    auto process = item->process();
    entries_[item.get()] = {order, process.get()};
    if (process)
        ++entriesOfProcess_[process.get()];
    changedItems_.push_back(item);
}

void WFSSpaceGroupsList::forgetEntry(const WFSItemRef& item)
{
    // The item must be held, since the lookup result is dereferenced; it still goes to
    // changedItems_ so placeChangedItems unplaces it.
    const WFSProcessItem* process = entries_.find(item.get())->process;
    if (process && --*entriesOfProcess_.find(process) == 0)
        entriesOfProcess_.erase(process);
    entries_.erase(item.get());
    changedItems_.push_back(item);
}

void WFSSpaceGroupsList::trackItem(const WFSItemRef& item)
{
    if (auto process = std::dynamic_pointer_cast<WFSProcessItem>(item))
        addProcess(process);
    else if (auto tabGroup = std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item))
        addWindowTabGroupItem(tabGroup);
}

void WFSSpaceGroupsList::untrackItem(const WFSItemRef& item)
{
    if (auto process = std::dynamic_pointer_cast<WFSProcessItem>(item))
        removeProcess(process);
    else if (auto tabGroup = std::dynamic_pointer_cast<WFSWindowTabGroupItem>(item))
        removeWindowTabGroupItem(tabGroup);
}

void WFSSpaceGroupsList::addProcess(const ProcessRef& process)
{
    // An application stays out while it is untracked, while any entry of it, such as a tab group,
    // is held, or while it is already listed.
    if (!process || !process->isTracked() || holdsEntryOfProcess(process) || indexOf(process) >= 0)
        return;
    appendEntry(process);
    setNeedsRegroup();
    post(WFSWorkspaceDidAddItemInGroupsNotification, process);
}

void WFSSpaceGroupsList::removeProcess(const ProcessRef& process)
{
    const std::ptrdiff_t index = indexOf(process);
    if (index < 0)
        return;
    takeEntry(static_cast<std::size_t>(index));
    dropHolesIfSparse();
    setNeedsRegroup();
    post(WFSWorkspaceDidRemoveItemInGroupsNotification, process);
}

void WFSSpaceGroupsList::addWindowTabGroupItem(const TabGroupRef& tabGroup)
{
    if (!tabGroup || indexOf(tabGroup) >= 0)
        return;
    auto process = tabGroup->process();
    const std::ptrdiff_t processIndex = process ? indexOf(process) : -1;
    if (processIndex >= 0) {
        // The tab group takes the application's place, and so its order.
        replaceEntry(static_cast<std::size_t>(processIndex), tabGroup);
    } else {
        appendEntry(tabGroup);
    }
    setNeedsRegroup();
    post(WFSWorkspaceDidAddItemInGroupsNotification, tabGroup);
}

void WFSSpaceGroupsList::removeWindowTabGroupItem(const TabGroupRef& tabGroup)
{
    const std::ptrdiff_t index = indexOf(tabGroup);
    if (index < 0)
        return;
    takeEntry(static_cast<std::size_t>(index));
    auto process = tabGroup->process();
    // The application returns into the hole its tab group left, at the same order, only when it is
    // tracked and nothing else of it remains; filling before dropHolesIfSparse keeps `index`
    // valid.
    if (process && process->isTracked() && !holdsEntryOfProcess(process) && indexOf(process) < 0)
        fillEntry(static_cast<std::size_t>(index), process);
    dropHolesIfSparse();
    setNeedsRegroup();
    post(WFSWorkspaceDidRemoveItemInGroupsNotification, tabGroup);
}

std::vector<WFSItemRef> WFSSpaceGroupsList::windowTabGroupItemsForProcess(const ProcessRef& process) const
{
    std::vector<WFSItemRef> result;
    for (const auto& item : items_) {
        if (process && item && item != process && item->process() == process)
            result.push_back(item);
    }
    return result;
}

void WFSSpaceGroupsList::moveItemAbove(const WFSItemRef& item, const WFSItemRef& otherItem)
{
    moveItem(item, otherItem, false);
}

void WFSSpaceGroupsList::moveItemBelow(const WFSItemRef& item, const WFSItemRef& otherItem)
{
    moveItem(item, otherItem, true);
}

void WFSSpaceGroupsList::moveItem(const WFSItemRef& item, const WFSItemRef& otherItem, bool below)
{
    // Only a move between two different held items of the same application acts.
    if (!item || !otherItem || item == otherItem || indexOf(item) < 0 || indexOf(otherItem) < 0)
        return;
    auto process = item->process();
    if (!process || process != otherItem->process())
        return;
    // Compacting first leaves items_ without holes, so the search and renumbering cover exactly
    // the held items and orders_ matches its length.
    dropHoles();
    items_ = arrayByRemovingObject(items_, item);
    const auto target = static_cast<std::size_t>(std::find(items_.begin(), items_.end(), otherItem) - items_.begin() +
                                                 (below ? 1 : 0));
    items_ = arrayByInsertingObject(items_, item, target);
    // A user's move: the orders are dealt out again and every group is made anew.
    for (std::size_t index = 0; index < items_.size(); ++index) {
        orders_[index] = index;
        entries_[items_[index].get()].order = index;
    }
    // Orders restart at the list length, so later appends still sort after every renumbered entry.
    nextOrder_ = items_.size();
    // The buckets carry the old orders in their sort keys and placements, so they are rebuilt
    // whole rather than patched.
    needsFullRegroup_ = true;
    setNeedsRegroup();
}

void WFSSpaceGroupsList::post(const char* name, const WFSItemRef& item) const
{
    if (auto notifier = notifier_.lock())
        notifier->postNotificationName(name, item);
}

// Regrouping -----------------------------------------------------------------------

void WFSSpaceGroupsList::updateGroups()
{
    auto& runLoop = plat::RunLoop::main();
    // Each call cancels the pending one, so a burst runs one full regroup kUpdateGroupsDelay after
    // its last call; the weak pointer keeps a destroyed list from being touched.
    runLoop.cancelPrevious(this, kUpdateGroupsKey);
    runLoop.perform(this, kUpdateGroupsKey, kUpdateGroupsDelay, [weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->_updateGroups();
    });
}

void WFSSpaceGroupsList::_updateGroups()
{
    regroup();
    post(WFSWorkspaceDidAddItemInGroupsNotification, nullptr);
}

void WFSSpaceGroupsList::setNeedsRegroup()
{
    // Only the first change of a batch schedules a pass; a reader that calls regroupIfNeeded
    // before it runs leaves the posted pass nothing to do.
    if (!needsRegroup_) {
        needsRegroup_ = true;
        plat::RunLoop::main().post([weakSelf = weak_from_this()] {
            if (auto self = weakSelf.lock())
                self->regroupIfNeeded();
        });
    }
    post(WFSWorkspaceDidAddItemInGroupsNotification, nullptr);
}

void WFSSpaceGroupsList::regroupIfNeeded() const
{
    if (!needsRegroup_)
        return;
    // A changed spaces layout makes the desktop list itself stale, so only a full regroup can
    // follow it.
    if (needsFullRegroup_ || WFCoreGraphics::spacesByDisplay() != spacesByDisplay_)
        regroup();
    else
        placeChangedItems();
}

std::vector<WFSGroupRef> WFSSpaceGroupsList::spaceGroups() const
{
    regroupIfNeeded();
    return spaceGroups_;
}

WFSGroupRef WFSSpaceGroupsList::fullScreenWindowsGroup() const
{
    regroupIfNeeded();
    return fullScreenWindowsGroup_;
}

WFSGroupRef WFSSpaceGroupsList::processesGroup() const
{
    regroupIfNeeded();
    return processesGroup_;
}

void WFSSpaceGroupsList::regroup() const
{
    // Desktop groups are made anew, numbered in the order spacesByDisplay lists user spaces, so
    // desktop groups handed out earlier stop being updated; desktopSpaces_ runs parallel to
    // spaceGroups_.
    spacesByDisplay_ = WFCoreGraphics::spacesByDisplay();
    std::vector<WFSGroupRef> desktops;
    desktopSpaces_.clear();
    for (const auto& [space, display] : spacesByDisplay_) {
        if (WFCoreGraphics::typeOfSpace(space) != WFCoreGraphics::kSpaceTypeUser)
            continue;
        auto group = std::make_shared<WFSGroup>("Desktop " + std::to_string(desktops.size() + 1), std::vector<WFSItemRef>{});
        group->setSpaceNumber(static_cast<std::int64_t>(space));
        group->setScreenUUID(display);
        desktops.push_back(std::move(group));
        desktopSpaces_.push_back(space);
    }
    spaceGroups_ = std::move(desktops);

    // Bucket kFirstDesktopBucket + i feeds spaceGroups_[i]; the buckets below it are the Apps and
    // Full Screen ones.
    buckets_.assign(kFirstDesktopBucket + spaceGroups_.size(), Bucket{});
    placements_.clear();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const WFSItemRef& item = items_[index];
        // Holes, and items on a space no desktop lists yet, get neither a bucket nor a placement.
        auto bucket = item ? bucketFor(item) : std::nullopt;
        if (!bucket)
            continue;
        const std::string* key = collationKey(item);
        buckets_[*bucket].slots.push_back({key, orders_[index], item});
        placements_[item.get()] = {*bucket, key, orders_[index]};
    }
    for (auto& bucket : buckets_) {
        std::sort(bucket.slots.begin(), bucket.slots.end(), [](const Slot& a, const Slot& b) {
            // Applications sort alphabetically by name, and items of one name sort in list order;
            // held items have distinct orders, so no two slots tie.
            return std::tie(*a.key, a.order) < std::tie(*b.key, b.order);
        });
    }
    changedItems_.clear();
    needsFullRegroup_ = false;
    needsRegroup_ = false;
    publish(true);
}

void WFSSpaceGroupsList::placeChangedItems() const
{
    // Taken now: placing asks the platform, which may post and so change the list again.
    auto changed = std::exchange(changedItems_, {});
    // Cleared before placing, so a change made while placing schedules a new pass instead of being
    // lost.
    needsRegroup_ = false;
    for (const auto& item : changed) {
        unplace(item.get());
        // Each changed item is unplaced first and placed again only if still held; a removed item
        // just leaves its bucket.
        if (entries_.contains(item.get()))
            place(item);
    }
    publish(false);
}

std::optional<std::size_t> WFSSpaceGroupsList::bucketFor(const WFSItemRef& item) const
{
    // For a window this also records on the window item the screen its space is on, which the
    // screen filters later compare.
    if (std::dynamic_pointer_cast<WFSProcessItem>(item))
        return kAppsBucket;
    auto window = activeWindowOf(item);
    const std::vector<SpaceId> windowSpaces = window ? window->allSpaces() : std::vector<SpaceId>{};
    // Example: a window only on the third listed desktop's space goes to bucket
    // kFirstDesktopBucket + 2 and takes that desktop's screen.
    if (windowSpaces.size() == 1 && WFCoreGraphics::typeOfSpace(windowSpaces.front()) == WFCoreGraphics::kSpaceTypeUser) {
        auto desktop = std::find(desktopSpaces_.begin(), desktopSpaces_.end(), windowSpaces.front());
        // A space the displays do not list yet: the window waits for a later regroup.
        if (desktop == desktopSpaces_.end())
            return std::nullopt;
        const auto index = static_cast<std::size_t>(desktop - desktopSpaces_.begin());
        window->setScreenUUID(spaceGroups_[index]->screenUUID());
        return kFirstDesktopBucket + index;
    }
    // Full screen, on several spaces, or on none: the window is on the screen that
    // shows its first space, and on no screen while none shows it.
    if (window) {
        std::optional<std::string> screen;
        if (!windowSpaces.empty())
            screen = WFCoreGraphics::identifierForScreen(WFCoreGraphics::screenForSpace(windowSpaces.front()));
        // A window on no space gets an empty screen identifier, which onScreen never matches; a
        // tab group without an active window lands in the Full Screen bucket.
        window->setScreenUUID(screen.value_or(""));
    }
    return kFullScreenBucket;
}

const std::string* WFSSpaceGroupsList::collationKey(const WFSItemRef& item) const
{
    // One key is computed per application name; slots and placements compare through the returned
    // pointer, so a cached key must stay where it is while they refer to it.
    const std::string name = item->applicationName();
    auto [found, added] = collationKeys_.try_emplace(name);
    if (added)
        found->second = plat::text::localizedCaseInsensitiveSortKey(name);
    return &found->second;
}

void WFSSpaceGroupsList::place(const WFSItemRef& item) const
{
    // The new slot goes unsorted onto the bucket's added list, its placement recording its index
    // there, until settle merges it.
    auto bucket = bucketFor(item);
    if (!bucket)
        return;
    Bucket& placed = buckets_[*bucket];
    const Slot slot{collationKey(item), entries_.find(item.get())->order, item};
    placements_[item.get()] = {*bucket, slot.key, slot.order, placed.added.size()};
    placed.added.push_back(slot);
    placed.changed = true;
}

void WFSSpaceGroupsList::unplace(const WFSItem* item) const
{
    const Placement* found = placements_.find(item);
    if (!found)
        return;
    const Placement placement = *found;
    placements_.erase(item);
    Bucket& bucket = buckets_[placement.bucket];
    // A slot still in added is found by its recorded index; a settled one by binary search on its
    // key and order.
    if (placement.added != kInSlots) {
        bucket.added[placement.added].item = nullptr;
        bucket.changed = true;
        return;
    }
    auto& slots = bucket.slots;
    auto at = std::lower_bound(slots.begin(), slots.end(), placement, [](const Slot& a, const Placement& b) {
        return std::tie(*a.key, a.order) < std::tie(*b.key, b.order);
    });
    if (at != slots.end() && at->item.get() == item) {
        // The slot is only emptied, and settle drops it later, so unplacing shifts nothing.
        at->item = nullptr;
        bucket.changed = true;
    }
}

// Merges the sorted added slots into the sorted slots in one pass. Example: slots A/1, C/5 and
// added B/3 merge to A/1, B/3, C/5, with empty slots of both lists dropped on the way.
void WFSSpaceGroupsList::settle(Bucket& bucket) const
{
    auto before = [](const Slot& a, const Slot& b) { return std::tie(*a.key, a.order) < std::tie(*b.key, b.order); };
    std::erase_if(bucket.added, [](const Slot& slot) { return !slot.item; });
    std::stable_sort(bucket.added.begin(), bucket.added.end(), before);
    std::vector<Slot> merged;
    merged.reserve(bucket.slots.size() + bucket.added.size());
    auto keep = [&](auto from, auto to) {
        for (; from != to; ++from) {
            if (from->item)
                merged.push_back(std::move(*from));
        }
    };
    auto next = bucket.slots.begin();
    for (Slot& slot : bucket.added) {
        // After the slots that sort equal, as a stable sort of the flat order would put it.
        auto at = std::upper_bound(next, bucket.slots.end(), slot, before);
        keep(next, at);
        next = at;
        // The placement now points into the sorted slots, so a later unplace searches for it
        // there.
        placements_.find(slot.item.get())->added = kInSlots;
        merged.push_back(std::move(slot));
    }
    keep(next, bucket.slots.end());
    bucket.slots = std::move(merged);
    bucket.added.clear();
}

// Hands each changed bucket (every bucket: `all`) to its group as a new array.
void WFSSpaceGroupsList::publish(bool all) const
{
    for (std::size_t index = 0; index < buckets_.size(); ++index) {
        Bucket& bucket = buckets_[index];
        if (!all && !bucket.changed)
            continue;
        bucket.changed = false;
        settle(bucket);
        std::vector<WFSItemRef> items;
        items.reserve(bucket.slots.size());
        for (const Slot& slot : bucket.slots)
            items.push_back(slot.item);
        // The Apps and Full Screen groups are fixed objects; each desktop bucket maps to
        // spaceGroups_ by its offset from kFirstDesktopBucket.
        const WFSGroupRef& group = index == kAppsBucket         ? processesGroup_
                                   : index == kFullScreenBucket ? fullScreenWindowsGroup_
                                                                : spaceGroups_[index - kFirstDesktopBucket];
        group->setItems(std::move(items));
    }
}

// Queries --------------------------------------------------------------------------

std::vector<WFSGroupRef> WFSSpaceGroupsList::groupsForSpaceNumbers(const std::vector<SpaceId>& spaceNumbers) const
{
    regroupIfNeeded();
    std::vector<WFSGroupRef> result;
    for (const auto& group : spaceGroups_) {
        // Desktops come back in desktop order, not in the order of spaceNumbers; numbers with no
        // desktop are ignored.
        if (std::find(spaceNumbers.begin(), spaceNumbers.end(), static_cast<SpaceId>(group->spaceNumber())) != spaceNumbers.end())
            result.push_back(group);
    }
    return result;
}

std::optional<std::vector<WFSGroupRef>> WFSSpaceGroupsList::itemsForGrouping(const std::string& grouping,
                                                                            const std::string& spaces,
                                                                            const plat::ui::ScreenRef& screen,
                                                                            const std::string& windowlessProcessesDisplay) const
{
    if (grouping == WFWorkspaceGroupingBySpace)
        return itemsForGroupingBySpace(spaces, screen, windowlessProcessesDisplay);
    if (grouping == WFWorkspaceGroupingOne)
        return itemsForGroupingOne(spaces, screen, windowlessProcessesDisplay);
    return std::nullopt;
}

std::vector<WFSGroupRef> WFSSpaceGroupsList::itemsForGroupingBySpace(const std::string& spaces,
                                                                     const plat::ui::ScreenRef& screen,
                                                                     const std::string& windowlessProcessesDisplay) const
{
    regroupIfNeeded();
    std::vector<WFSGroupRef> result;
    // The Apps group comes first, and only when windowless applications go into a separate group;
    // otherwise they appear in no group here.
    if (windowlessProcessesDisplay == WFItemDisplayInSeparateGroup)
        result.push_back(processesGroup_);

    const bool visibleOnly = spaces == WFSpacesOptionVisible || spaces == WFSpacesOptionVisibleOnScreen;
    const bool oneScreen = spaces == WFSpacesOptionAllOnScreen || spaces == WFSpacesOptionVisibleOnScreen;
    // Here, and for any unrecognised option, the live Full Screen and desktop groups are returned
    // themselves; a space list the platform cannot give yields no desktop groups.
    if (!visibleOnly && !oneScreen) {
        // WFSpacesOptionVisibleAndFullScreen and WFSpacesOptionAll.
        result.push_back(fullScreenWindowsGroup_);
        const auto shown = spaces == WFSpacesOptionVisibleAndFullScreen ? WFCoreGraphics::visibleSpaces()
                                                                        : WFCoreGraphics::allSpaces();
        for (const auto& group : groupsForSpaceNumbers(shown.value_or(std::vector<SpaceId>{})))
            result.push_back(group);
        return result;
    }

    // The filtered options build a new Full Screen group from the live one's items; without a
    // screen identifier, the screen options keep no window.
    const auto screenIdentifier = oneScreen ? WFCoreGraphics::identifierForScreen(screen) : std::nullopt;
    std::vector<WFSItemRef> fullScreen;
    for (const auto& item : fullScreenWindowsGroup_->items()) {
        auto window = activeWindowOf(item);
        if (visibleOnly && !onVisibleSpace(window))
            continue;
        if (oneScreen && !onScreen(window, screenIdentifier))
            continue;
        fullScreen.push_back(item);
    }
    result.push_back(std::make_shared<WFSGroup>(kFullScreenTitle, std::move(fullScreen)));

    const auto visible = WFCoreGraphics::visibleSpaces().value_or(std::vector<SpaceId>{});
    // For the screen options, desktops are matched by the display identifier they were made with.
    const auto candidates = visibleOnly ? groupsForSpaceNumbers(visible) : spaceGroups_;
    for (const auto& group : candidates) {
        if (oneScreen && !(screenIdentifier && group->screenUUID() == *screenIdentifier))
            continue;
        result.push_back(group);
    }
    return result;
}

std::vector<WFSGroupRef> WFSSpaceGroupsList::itemsForGroupingOne(const std::string& spaces,
                                                                 const plat::ui::ScreenRef& screen,
                                                                 const std::string& windowlessProcessesDisplay) const
{
    // Windowless applications join the single group under Normal and InSeparateGroup alike; any
    // other display leaves them out.
    const bool showApps = windowlessProcessesDisplay == WFItemDisplayNormal ||
                          windowlessProcessesDisplay == WFItemDisplayInSeparateGroup;
    const auto screenIdentifier = spaces == WFSpacesOptionAllOnScreen || spaces == WFSpacesOptionVisibleOnScreen
                                      ? WFCoreGraphics::identifierForScreen(screen)
                                      : std::nullopt;
    auto passes = [&](const std::shared_ptr<WFSWindowItem>& window) {
        if (spaces == WFSpacesOptionVisibleAndFullScreen)
            return onVisibleSpace(window) || (window && window->fullscreenSpace().has_value());
        if (spaces == WFSpacesOptionVisible)
            return onVisibleSpace(window);
        if (spaces == WFSpacesOptionAllOnScreen)
            return onScreen(window, screenIdentifier);
        if (spaces == WFSpacesOptionVisibleOnScreen)
            return onVisibleSpace(window) && onScreen(window, screenIdentifier);
        // WFSpacesOptionAll and any unrecognised option keep every window, even a tab group
        // without an active window.
        return true;
    };
    std::vector<WFSItemRef> taken;
    // Reads items_ directly without a regroup; the screen tests use the screen that bucketFor last
    // recorded on each window.
    for (const auto& item : items_) {
        if (!item)
            continue;
        if (std::dynamic_pointer_cast<WFSProcessItem>(item)) {
            if (showApps)
                taken.push_back(item);
        } else if (passes(activeWindowOf(item))) {
            taken.push_back(item);
        }
    }
    return {sortedGroup(showApps ? "Apps & Windows" : "Windows", std::move(taken))};
}

#include "Workspace/Items/WFSSpaceGroupsList.h"

#include "Platform/Foundation/RunLoop.h"
#include "Workspace/Items/WFArrayAdditions.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <map>

namespace {

constexpr char kUpdateGroupsKey[] = "updateGroups";
constexpr char kFullScreenTitle[] = "Full Screen";
constexpr char kAppsTitle[] = "Apps";

using SpaceId = WFCoreGraphics::SpaceId;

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
    auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : found - items_.begin();
}

bool WFSSpaceGroupsList::holdsEntryOfProcess(const ProcessRef& process) const
{
    return std::any_of(items_.begin(), items_.end(), [&](const WFSItemRef& item) {
        return item == process || item->process() == process;
    });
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
    if (!process || !process->isTracked() || holdsEntryOfProcess(process))
        return;
    items_.push_back(process);
    _updateGroups();
    post(WFSWorkspaceDidAddItemInGroupsNotification, process);
}

void WFSSpaceGroupsList::removeProcess(const ProcessRef& process)
{
    if (!process || indexOf(process) < 0)
        return;
    items_ = arrayByRemovingObject(items_, WFSItemRef(process));
    _updateGroups();
    post(WFSWorkspaceDidRemoveItemInGroupsNotification, process);
}

void WFSSpaceGroupsList::addWindowTabGroupItem(const TabGroupRef& tabGroup)
{
    if (!tabGroup || indexOf(tabGroup) >= 0)
        return;
    auto process = tabGroup->process();
    const std::ptrdiff_t processIndex = process ? indexOf(process) : -1;
    if (processIndex >= 0)
        items_[static_cast<std::size_t>(processIndex)] = tabGroup;
    else
        items_.push_back(tabGroup);
    _updateGroups();
    post(WFSWorkspaceDidAddItemInGroupsNotification, tabGroup);
}

void WFSSpaceGroupsList::removeWindowTabGroupItem(const TabGroupRef& tabGroup)
{
    const std::ptrdiff_t index = tabGroup ? indexOf(tabGroup) : -1;
    if (index < 0)
        return;
    items_ = arrayByRemovingObject(items_, WFSItemRef(tabGroup));
    auto process = tabGroup->process();
    if (process && process->isTracked() && !holdsEntryOfProcess(process))
        items_ = arrayByInsertingObject(items_, WFSItemRef(process), static_cast<std::size_t>(index));
    _updateGroups();
    post(WFSWorkspaceDidRemoveItemInGroupsNotification, tabGroup);
}

std::vector<WFSItemRef> WFSSpaceGroupsList::windowTabGroupItemsForProcess(const ProcessRef& process) const
{
    std::vector<WFSItemRef> result;
    for (const auto& item : items_) {
        if (process && item != process && item->process() == process)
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
    if (!item || !otherItem || item == otherItem || indexOf(item) < 0 || indexOf(otherItem) < 0)
        return;
    auto process = item->process();
    if (!process || process != otherItem->process())
        return;
    items_ = arrayByRemovingObject(items_, item);
    const auto target = static_cast<std::size_t>(indexOf(otherItem) + (below ? 1 : 0));
    items_ = arrayByInsertingObject(items_, item, target);
    _updateGroups();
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
    runLoop.cancelPrevious(this, kUpdateGroupsKey);
    runLoop.perform(this, kUpdateGroupsKey, kUpdateGroupsDelay, [weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->_updateGroups();
    });
}

void WFSSpaceGroupsList::_updateGroups()
{
    const auto spaces = WFCoreGraphics::spacesByDisplay();
    std::vector<WFSGroupRef> desktops;
    for (const auto& [space, display] : spaces) {
        if (WFCoreGraphics::typeOfSpace(space) != WFCoreGraphics::kSpaceTypeUser)
            continue;
        auto group = std::make_shared<WFSGroup>();
        group->setSpaceNumber(static_cast<std::int64_t>(space));
        group->setScreenUUID(display);
        desktops.push_back(group);
    }

    std::vector<WFSItemRef> apps, fullScreen;
    std::map<WFSGroup*, std::vector<WFSItemRef>> desktopItems;
    for (const auto& item : items_) {
        if (std::dynamic_pointer_cast<WFSProcessItem>(item)) {
            apps.push_back(item);
            continue;
        }
        auto window = activeWindowOf(item);
        const std::vector<SpaceId> windowSpaces = window ? window->allSpaces() : std::vector<SpaceId>{};
        if (windowSpaces.size() == 1 && WFCoreGraphics::typeOfSpace(windowSpaces.front()) == WFCoreGraphics::kSpaceTypeUser) {
            auto group = std::find_if(desktops.begin(), desktops.end(), [&](const WFSGroupRef& desktop) {
                return desktop->spaceNumber() == static_cast<std::int64_t>(windowSpaces.front());
            });
            // A space the displays do not list yet: the window waits for a later regroup.
            if (group == desktops.end())
                continue;
            window->setScreenUUID((*group)->screenUUID());
            desktopItems[group->get()].push_back(item);
            continue;
        }
        // Full screen, on several spaces, or on none: the window is on the screen that
        // shows its first space, and on no screen while none shows it.
        if (window) {
            std::optional<std::string> screen;
            if (!windowSpaces.empty())
                screen = WFCoreGraphics::identifierForScreen(WFCoreGraphics::screenForSpace(windowSpaces.front()));
            window->setScreenUUID(screen.value_or(""));
        }
        fullScreen.push_back(item);
    }

    processesGroup_->setItems(std::move(apps));
    processesGroup_->sort();
    fullScreenWindowsGroup_->setItems(std::move(fullScreen));
    fullScreenWindowsGroup_->sort();
    for (std::size_t index = 0; index < desktops.size(); ++index) {
        const WFSGroupRef& group = desktops[index];
        group->setTitle("Desktop " + std::to_string(index + 1));
        group->setItems(std::move(desktopItems[group.get()]));
        group->sort();
    }
    spaceGroups_ = std::move(desktops);
    post(WFSWorkspaceDidAddItemInGroupsNotification, nullptr);
}

// Queries --------------------------------------------------------------------------

std::vector<WFSGroupRef> WFSSpaceGroupsList::groupsForSpaceNumbers(const std::vector<SpaceId>& spaceNumbers) const
{
    std::vector<WFSGroupRef> result;
    for (const auto& group : spaceGroups_) {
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
    std::vector<WFSGroupRef> result;
    if (windowlessProcessesDisplay == WFItemDisplayInSeparateGroup)
        result.push_back(processesGroup_);

    const bool visibleOnly = spaces == WFSpacesOptionVisible || spaces == WFSpacesOptionVisibleOnScreen;
    const bool oneScreen = spaces == WFSpacesOptionAllOnScreen || spaces == WFSpacesOptionVisibleOnScreen;
    if (!visibleOnly && !oneScreen) {
        // WFSpacesOptionVisibleAndFullScreen and WFSpacesOptionAll.
        result.push_back(fullScreenWindowsGroup_);
        const auto shown = spaces == WFSpacesOptionVisibleAndFullScreen ? WFCoreGraphics::visibleSpaces()
                                                                        : WFCoreGraphics::allSpaces();
        for (const auto& group : groupsForSpaceNumbers(shown.value_or(std::vector<SpaceId>{})))
            result.push_back(group);
        return result;
    }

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
        return true;
    };
    std::vector<WFSItemRef> taken;
    for (const auto& item : items_) {
        if (std::dynamic_pointer_cast<WFSProcessItem>(item)) {
            if (showApps)
                taken.push_back(item);
        } else if (passes(activeWindowOf(item))) {
            taken.push_back(item);
        }
    }
    return {sortedGroup(showApps ? "Apps & Windows" : "Windows", std::move(taken))};
}

/*
 * Creates tracked process and tab-group items for each regular application on the simulated
 * desktop, feeds them to a custom groups list with three groups, and prints where they land. It
 * then reserves the slot of one item, untracks that application, and shows a second list reading
 * the reservation back from the defaults file in the output folder. DemoItems keeps the items
 * alive and maps each item pointer to a printable name, because printGroups resolves names by
 * pointer identity. The other applications are tracked before the reserved one, so the printout
 * shows the reserved slot before and after its application returns.
 */
#include "Demos/CustomGroupsDemo.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/RunningApplication.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// One tracked application item and one tracked tab group item per window, named for printing.
struct DemoItems {
    // Each process is paired with its tab group items, already cast to WFSItemRef, the form
    // trackItem takes.
    std::vector<std::pair<WFSProcessItemRef, std::vector<WFSItemRef>>> applications;
    // Keyed by raw pointer, so entries stay meaningful only while the items in applications are
    // alive.
    std::map<const WFSItem*, std::string> names;
};

DemoItems makeItems(plat::sim::Desktop& desktop)
{
    DemoItems made;
    // Only applications with the Regular activation policy get items; accessory and prohibited
    // ones are skipped.
    for (const auto& running : plat::ui::RunningApplicationService::shared()->runningApplications()) {
        if (running->activationPolicy() != plat::ui::ApplicationActivationPolicy::Regular)
            continue;
        auto process = WFSProcessItem::create(running);
        process->setTracked(true);
        made.names[process.get()] = process->applicationName();
        std::vector<WFSItemRef> windows;
        std::vector<WFSWindowTabGroupItemRef> tabGroups;
        // One tab group item per desktop window. The window title is known only here, so it goes
        // into the printable name.
        for (const auto& info : desktop.windows(running->processIdentifier())) {
            auto tabGroup = WFSWindowTabGroupItem::create(process);
            tabGroup->setTracked(true);
            made.names[tabGroup.get()] = process->applicationName() + " \"" + info.title + "\"";
            windows.push_back(tabGroup);
            tabGroups.push_back(tabGroup);
        }
        // The process receives the same tab group objects that are tracked, so both refer to
        // identical items.
        process->setWindowTabGroupItems(tabGroups);
        made.applications.emplace_back(process, windows);
    }
    return made;
}

void printGroups(const WFSCustomGroupsList& list, const DemoItems& items)
{
    for (const auto& group : list.groups()) {
        std::printf("  %s\n", group->title().c_str());
        for (const auto& item : group->items()) {
            std::string name;
            // Placeholders are not in the name map: an empty one marks a free slot, and a
            // non-empty one names the application it is held for.
            if (auto placeholder = std::dynamic_pointer_cast<WFSPlaceholderItem>(item)) {
                name = placeholder->isEmpty() ? "(empty slot)" : "(reserved for " + placeholder->applicationName() + ")";
            } else {
                auto found = items.names.find(item.get());
                // Items missing from the map fall back to their own title.
                name = found == items.names.end() ? item->title() : found->second;
            }
            // Flags any item that sits on a reserved index path.
            std::printf("    %s%s\n", name.c_str(), list.itemOnReservedIndexPath(item) ? "  [reserved]" : "");
        }
    }
}

// What the state manager does as an application's items become tracked.
void track(WFSCustomGroupsList& list, const WFSProcessItemRef& process, const std::vector<WFSItemRef>& windows)
{
    list.trackItem(process);
    for (const auto& window : windows)
        list.trackItem(window);
}

} // namespace

void runCustomGroupsDemo(plat::sim::Desktop& desktop, const std::filesystem::path& outputFolder)
{
    // Points the standard defaults at a file in the output folder and removes stored reservations,
    // so each run starts with none.
    plat::UserDefaults::useStandardFile(outputFolder / "defaults.json");
    plat::UserDefaults::standard()->remove(WFSCustomGroupsList::kReservationsDefaultsKey);
    DemoItems items = makeItems(desktop);
    // Without regular applications nothing is shown; this also keeps front() below from running on
    // an empty list.
    if (items.applications.empty())
        return;

    // An empty notifier pointer means the list has no one to notify.
    auto list = std::make_shared<WFSCustomGroupsList>(std::weak_ptr<WFSWorkspaceNotifier>());
    list->setNumberOfGroups(3);
    for (const auto& [process, windows] : items.applications)
        track(*list, process, windows);
    std::printf("\nCustom groups of the desktop, placed by the rules:\n");
    printGroups(*list, items);

    // Reserve the slot of the first application's first item, then let it quit.
    const auto& [process, windows] = items.applications.front();
    // An application without windows reserves the slot of its process item instead.
    const WFSItemRef reservedItem = windows.empty() ? WFSItemRef(process) : windows.front();
    list->addReservationAtCurrentIndexPathOfItem(reservedItem);
    // Teardown reverses the tracking order: windows first, then the process, which is marked
    // untracked before the list drops it.
    for (const auto& window : windows)
        list->untrackItem(window);
    process->setTracked(false);
    list->untrackItem(process);
    std::printf("\nReserved the slot of %s for %s, which then quit:\n", items.names[reservedItem.get()].c_str(),
                process->applicationName().c_str());
    printGroups(*list, items);

    // The next launch reads the reservation back from the defaults file.
    WFSCustomGroupsList next{std::weak_ptr<WFSWorkspaceNotifier>()};
    next.setNumberOfGroups(3);
    std::printf("\nStored under \"%s\" in %s:\n", WFSCustomGroupsList::kReservationsDefaultsKey,
                plat::UserDefaults::standard()->filePath().string().c_str());
    for (const auto& [path, info] : next.reservationPreferences())
        std::printf("  group %zu, slot %zu -> %s (%s)\n", path.indexAtPosition(0) + 1, path.indexAtPosition(1) + 1,
                    info.at("applicationName").c_str(), info.at("bundleIdentifier").c_str());
    process->setTracked(true);
    // Every other application is tracked first, so the first printout shows the reserved slot
    // while its owner is absent.
    for (const auto& [other, otherWindows] : items.applications) {
        if (other != process)
            track(next, other, otherWindows);
    }
    std::printf("Next launch, before %s starts again:\n", process->applicationName().c_str());
    printGroups(next, items);
    track(next, process, windows);
    std::printf("After %s starts again:\n", process->applicationName().c_str());
    printGroups(next, items);
}

/*
 * Drives a WFOutlineController over the recent items the way the switcher's keys do, printing the
 * selection after each step. The controller gets one 360x600 outline view, selection turned on and
 * the recent-items mode. Its WFOutlineActions object then performs a fixed sequence of selection
 * moves, so each printed result depends on the one before. Finally, two observers on the default
 * notification center report cancel and activation while a queued activation runs.
 */
#include "Demos/OutlineActionsDemo.h"

#include "Demos/ActivationDemo.h"
#include "Platform/Foundation/Context.h"
#include "Platform/UI/View.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

std::string describe(const WFSItemRef& item)
{
    // A null item prints as "nothing".
    return item ? item->applicationName() + " \"" + item->title() + "\"" : "nothing";
}

} // namespace

void runOutlineActionsDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    auto controller = WFOutlineController::create();
    auto view = plat::ui::View::create<WFOutlineView>();
    view->setFrame(plat::Rect(0, 0, 360, 600));
    controller->setOutlineViews({view});
    controller->setAllowsSelection(true);
    controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayNormal),
                        std::string(WFItemDisplayHidden), std::string(WFItemDisplayNormal),
                        std::string(WFItemDisplayNormal));
    auto& actions = *controller->actions();

    std::printf("\nOutline actions: walking the recent items as the switcher's keys do:\n");
    const auto& groups = controller->dataSource()->groups();
    // Stops when there is no group or the first group is empty, so the steps below always have
    // items to move through.
    if (groups.empty() || controller->dataSource()->itemsOfGroup(groups.front()).empty()) {
        std::printf("  (no windows to walk)\n");
        return;
    }
    int position = 1;
    for (const auto& item : controller->dataSource()->itemsOfGroup(groups.front()))
        std::printf("  %d. %s\n", position++, describe(item).c_str());

    // The steps run in array order on one shared selection, each starting from where the previous
    // step left it. selectItemAtIndex takes a zero-based first argument, so 2 picks the third
    // item.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a new switcher skips the active application", [&] { actions.selectNextItemIfSelectedItemIsActive(); }},
        {"next", [&] { actions.selectNextItem(); }},
        {"previous", [&] { actions.selectPreviousItem(); }},
        {"previous", [&] { actions.selectPreviousItem(); }},
        {"previous, wrapping to the last", [&] { actions.selectPreviousItem(); }},
        {"next, stopping at the last", [&] { actions.selectNextItemUntilLastItem(); }},
        {"number 3", [&] { actions.selectItemAtIndex(2, 0); }},
        {"a slide to 10 %", [&] { actions.selectItemAtFraction(0.1); }},
    };
    std::printf("  first selection: %s\n", describe(actions.selectedItem()).c_str());
    for (const auto& [name, step] : steps) {
        step();
        std::printf("  %-44s -> %s\n", name, describe(actions.selectedItem()).c_str());
    }

    // A panel queues the activation and hides first; the activation follows.
    auto& center = plat::Context::current().defaultCenter();
    // Both observers are tied to this controller, and the returned tokens keep them registered
    // until the function returns.
    auto cancelled = center.addObserver(WFOutlineControllerDidCancelNotification, controller.get(),
                                        [](const plat::Notification&) {
                                            std::printf("  the outline asks to be dismissed (the panels hide)\n");
                                        });
    auto activated = center.addObserver(
        WFOutlineControllerDidActivateWorkspaceItemNotification, controller.get(), [](const plat::Notification& note) {
            const auto* mode = note.info<std::string>(WFOutlineSwitchModeKey);
            std::printf("  activated, switch mode \"%s\"\n", mode ? mode->c_str() : "");
        });
    std::printf("Activating %s from a panel, with %s:\n", describe(actions.selectedItem()).c_str(),
                describeDesktopFront(desktop).c_str());
    // With queueing on, activateSelectedItem only records the activation.
    // performQueuedActivateAction then carries it out, which is when the observers print.
    actions.setQueueActivateActions(true);
    actions.setSwitchMode(std::string(WFSwitchModeRecent));
    actions.activateSelectedItem();
    actions.performQueuedActivateAction();
    executor.advance(2); // the window's activation switches space, then raises it
    std::printf("  the desktop now: %s\n", describeDesktopFront(desktop).c_str());
}

/*
 * Stresses one set of items shared between a real serial queue and the main thread. A Context with
 * a ThreadedExecutor runs queues on their own threads, and the simulated desktop backs the
 * accessibility and running-application services. The test queues 400 operations that read item
 * fields and write the window's tab group and irrelevant elements, while the main thread keeps
 * changing the window's title and frame and the process's window list, badge and active window. It
 * passes when every operation has run and the main run loop saw it.
 */
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedAccessibility.h"
#include "Platform/Sim/SimulatedRunningApplications.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gtest/gtest.h>

#include <atomic>

// The application's queue reads item fields and writes its own (description, tab
// group element) while the main thread changes the rest.
TEST(WFSItemsStress, QueueAndMainThreadShareAnItem)
{
    plat::Context context(std::make_unique<plat::ThreadedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    // The services are registered before any item exists; the process item is looked up through
    // RunningApplicationService::shared().
    context.setService<plat::ax::Interface>(std::make_shared<plat::sim::SimulatedAccessibility>(desktop));
    context.setService<plat::ui::RunningApplicationService>(
        std::make_shared<plat::sim::SimulatedRunningApplications>(desktop));
    auto& runLoop = context.mainRunLoop();

    auto pid = desktop->launch({.bundleIdentifier = "com.example.mail", .localizedName = "Mail"});
    auto number = desktop->openWindow(pid, {.title = "Inbox"});
    auto process =
        WFSProcessItem::create(plat::ui::RunningApplicationService::shared()->runningApplicationWithProcessIdentifier(pid));
    auto queue = plat::SerialQueue::create("mail", plat::QoS::UserInitiated);
    process->setOperationQueue(queue);
    auto window = WFSOtherProcessWindowItem::create(
        process, std::make_shared<WAXWindowElement>(desktop->elementRef(desktop->windowElement(number))));
    auto group = WFSWindowTabGroupItem::create(process);
    group->setWindowItems({window});
    group->setActiveWindowItem(window);

    constexpr int kOperations = 400;
    std::atomic<int> done{0};
    std::atomic<std::size_t> characters{0};
    for (int n = 0; n < kOperations; ++n) {
        // n is captured by value because the loop moves on while the operation waits in the queue.
        queue->add([&, n] {
            // The reads feed characters, so they have an effect that is checked at the end.
            characters += window->title().size() + process->windows().size() + group->title().size();
            characters += window->badge().value_or("").size() + (process->dockItemElement() ? 1 : 0);
            // Alternates the tab group element between null and the window's own element.
            window->setTabGroupElement(n % 2 ? nullptr : window->windowElement());
            window->setIrrelevantElements({window->windowElement()});
            if (window->frame().width() < 0 || window->isMinimized() || window->ignoreUntilDate())
                characters += 1;
            // fetch_add returns the previous count, so only the 400th operation sees 399 + 1. It
            // posts an empty task to wake the main run loop so runUntil checks its condition
            // again.
            if (done.fetch_add(1) + 1 == kOperations)
                runLoop.post([] {});
        });
        window->setTitle(n % 2 ? "Caf\u00e9" : "Inbox");
        window->setFrame(plat::Rect(n, 0, 100, 100));
        // Every third round, where n is divisible by 3, empties the process's window list while
        // queued reads may be walking it.
        process->setWindows(n % 3 ? std::vector<std::shared_ptr<WFSWindowItem>>{window} : std::vector<std::shared_ptr<WFSWindowItem>>{});
        process->setBadge(std::to_string(n));
        process->setActiveWindowItem(window);
        // Every 50th round also queues a frame change through the tab group onto the same queue.
        if (n % 50 == 0)
            group->makeFrame(plat::Rect(n, 10, 300, 200));
    }
    EXPECT_TRUE(runLoop.runUntil([&] { return done.load() == kOperations; }));
    // Some reads must have counted characters, since the window always has a non-empty title.
    EXPECT_GT(characters.load(), 0u);
}

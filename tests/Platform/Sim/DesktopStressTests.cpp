/*
 * Stress-tests the simulated desktop through the accessibility interface. Four applications with
 * three windows each get their own serial queue, and each queue runs 300 jobs that read the window
 * list and titles and set positions. Meanwhile a second thread opens, moves and closes windows and
 * reads the journal, while observers for window moves are attached to the main run loop. The main
 * thread spins that loop until all 1200 jobs are done, then checks that no window-list read failed
 * and that the journal is not empty.
 */
#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedAccessibility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ax = plat::ax;

// Per-application queues read and act on the desktop at once while the main thread
// changes it and observers deliver on the main run loop.
TEST(DesktopStress, PerApplicationQueuesUseTheDesktopConcurrently)
{
    plat::Context context(std::make_unique<plat::ThreadedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    context.setService<ax::Interface>(std::make_shared<plat::sim::SimulatedAccessibility>(desktop));
    auto& accessibility = ax::Interface::current();
    auto& runLoop = context.mainRunLoop();

    constexpr int kApplications = 4;
    constexpr int kOperations = 300;
    std::vector<ax::Pid> pids;
    std::vector<std::shared_ptr<plat::SerialQueue>> queues;
    std::vector<ax::ObserverRef> observers;
    std::atomic<int> notifications{0};
    for (int i = 0; i < kApplications; ++i) {
        ax::Pid pid = desktop->launch({.bundleIdentifier = "com.example.app" + std::to_string(i)});
        pids.push_back(pid);
        for (int w = 0; w < 3; ++w)
            desktop->openWindow(pid, {.title = "W" + std::to_string(w)});
        queues.push_back(plat::SerialQueue::create("app." + std::to_string(i), plat::QoS::UserInitiated));
        ax::ObserverRef observer;
        ASSERT_EQ(accessibility.createObserver(
                      pid, [&](const ax::ObserverRef&, const ax::ElementRef&, const std::string&) { ++notifications; },
                      observer),
                  ax::Error::Success);
        // Observers are attached to the main run loop, so their move notifications can only be
        // delivered while runUntil below is spinning it.
        observer->addToRunLoop(runLoop);
        accessibility.addNotification(observer, accessibility.createApplication(pid),
                                      ax::NSAccessibilityWindowMovedNotification);
        observers.push_back(observer);
    }

    std::atomic<int> done{0};
    std::atomic<int> failures{0};
    for (int i = 0; i < kApplications; ++i) {
        for (int n = 0; n < kOperations; ++n) {
            // Each job captures its own pid and n by value; everything else is shared by reference
            // and stays alive because the test waits for every job before returning.
            queues[i]->add([&, pid = pids[i], n] {
                ax::Value::Array windows;
                auto app = accessibility.createApplication(pid);
                // Only a failed window-list read counts as a failure. The per-window reads and
                // writes after it may fail when the changer closes a window in between.
                if (accessibility.copyAttributeValues(app, ax::NSAccessibilityWindowsAttribute, 0, 100, windows) !=
                    ax::Error::Success)
                    ++failures;
                for (const auto& window : windows) {
                    ax::Value::Array values;
                    accessibility.copyMultipleAttributeValues(
                        *window.asElement(), {ax::NSAccessibilityTitleAttribute, ax::NSAccessibilityPositionAttribute},
                        values);
                    // A window closed meanwhile answers -25202; that is fine here.
                    accessibility.setAttributeValue(*window.asElement(), ax::NSAccessibilityPositionAttribute,
                                                    plat::Point{double(n), 0});
                }
                // fetch_add returns the previous count, so only the job that brings it to 4 × 300
                // = 1200 posts an empty task. That wakes the run loop so runUntil checks its
                // condition again.
                if (done.fetch_add(1) + 1 == kApplications * kOperations)
                    runLoop.post([] {});
            });
        }
    }
    // Meanwhile the desktop changes under them.
    std::thread changer([&] {
        // 200 rounds spread over the applications by n modulo 4, and each temporary window lives
        // only between its open and its close.
        for (int n = 0; n < 200; ++n) {
            ax::Pid pid = pids[n % kApplications];
            auto number = desktop->openWindow(pid, {.title = "Temporary"});
            desktop->moveWindow(number, {1, double(n)});
            desktop->closeWindow(number);
            desktop->journal();
        }
    });
    // Joining after runUntil ensures the changer has finished before the journal size is checked.
    EXPECT_TRUE(runLoop.runUntil([&] { return done.load() == kApplications * kOperations; }));
    changer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(desktop->journal().size(), 0u);
    // Observers are detached from the run loop before the run loop and the context go out of
    // scope.
    for (auto& observer : observers)
        observer->removeFromRunLoop();
}

/*
 * Checks that WFCoreGraphics binds its space functions only once when eight threads make their
 * first calls at the same moment, and that every answer matches the simulated desktop. The window
 * server service and one window on space 1 are set up before any thread starts.
 */
#include "Workspace/Base/WFCoreGraphics.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedWindowServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// First uses from several threads at once bind the space functions exactly once,
// and every thread then reads the same answers.
TEST(WFCoreGraphicsStress, ConcurrentFirstUsesBindOnce)
{
    plat::Context context(std::make_unique<plat::ThreadedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    // The simulated window server is registered as the window server interface, so every space
    // query made by the threads is answered from this desktop.
    context.setService<plat::ws::Interface>(std::make_shared<plat::sim::SimulatedWindowServer>(desktop));
    auto pid = desktop->launch({.localizedName = "Editor"});
    auto window = desktop->openWindow(pid, {.title = "W", .space = 1});

    // The capture is installed before the threads start, so the single initialization message is
    // recorded.
    plat::ScopedLogCapture log;
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int n = 0; n < 50; ++n) {
                if (WFCoreGraphics::privateApiAvailable() && WFCoreGraphics::activeSpace() == 1u &&
                    WFCoreGraphics::spacesForWindow(window, plat::ws::kSpaceMaskAll).size() == 1)
                    ++answered;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 8 threads times 50 rounds gives 400; any round that got a fallback answer while another
    // thread was still binding lowers the count.
    EXPECT_EQ(answered.load(), 8 * 50);
    int initializations = 0;
    for (const auto& entry : log.sink().entries())
        initializations += entry.message == "Initializing WFCoreGraphics." ? 1 : 0;
    // Counting only the initialization message shows that the concurrent first uses ran the
    // binding once.
    EXPECT_EQ(initializations, 1);
}

#include "Platform/UI/TerminationSignals.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/UI/Application.h"
#include "Support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>

// On real threads the main loop waits for work; a signal that arrives on
// another thread while it waits still wakes it, and the program quits.
TEST(TerminationSignalsStressTest, ASignalOnAnotherThreadWakesAWaitingLoop)
{
    wftest::TemporaryHome home;
    plat::Context context(std::make_unique<plat::ThreadedExecutor>());
    plat::ui::TerminationSignals signals;
    plat::ui::QuitOnTerminationSignal quitOnSignal(signals);
    auto worker = context.executor().globalLane(plat::QoS::Default);
    // The loop has nothing to do but wait: the signal comes from a worker once it does.
    bool waited = false;
    context.mainRunLoop().post([&] {
        waited = true;
        context.executor().schedule(worker, 0, [] { std::raise(SIGTERM); });
    });
    bool gaveUp = false;
    context.mainRunLoop().after(60, [&] { gaveUp = true; }); // a bound, not a wait: it never comes when all is well
    EXPECT_TRUE(context.mainRunLoop().runUntil([&] { return gaveUp || plat::ui::Application::shared().isTerminated(); }));
    EXPECT_TRUE(waited);
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(signals.received(), SIGTERM);
    context.executor().shutdown();
}

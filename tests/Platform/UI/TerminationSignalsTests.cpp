#include "Platform/UI/TerminationSignals.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using plat::RunLoop;
using plat::ui::Application;
using plat::ui::TerminationSignals;

namespace {

bool isTerminated()
{
    return Application::shared().isTerminated();
}

// The handler in place for the signal now.
void (*handlerFor(int signal))(int)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

} // namespace

// A signal raised while the loop runs ends it the way a quit does: once, on the
// main queue, with the will-terminate notification; what was due later never
// runs. The default handlers are back once the program no longer listens.
TEST(TerminationSignalsTest, EachSignalQuitsOnTheMainQueueOnce)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(TerminationSignals::name(signal));
        wftest::SimulatedWorld world;
        int announced = 0;
        const auto observer = world.context().defaultCenter().addObserver(
            plat::ui::ApplicationWillTerminateNotification, nullptr, [&](const plat::Notification&) {
                EXPECT_TRUE(RunLoop::isMainQueue());
                ++announced;
            });
        bool laterRan = false;
        {
            TerminationSignals signals;
            world.runLoop().after(1, [&] {
                std::raise(signal);
                std::raise(signal); // a second one while the first is on its way changes nothing
                EXPECT_FALSE(isTerminated()) << "the quit waits for the loop's next turn";
            });
            world.runLoop().after(2, [&] { laterRan = true; });
            EXPECT_TRUE(world.runLoop().runUntil([&] { return isTerminated(); }));
            EXPECT_EQ(signals.received(), signal);
            EXPECT_EQ(announced, 1);
            EXPECT_FALSE(laterRan);
        }
        EXPECT_EQ(handlerFor(signal), SIG_DFL);
    }
}

// A modal run under way (an alert waiting for its answer) takes the signal too:
// it is aborted, as its window's close would be, and then the program quits,
// while the world goes on beating every second.
TEST(TerminationSignalsTest, AModalRunUnderWayIsAbortedFirst)
{
    wftest::SimulatedWorld world;
    TerminationSignals signals;
    int beats = 0;
    std::function<void()> beat = [&] {
        if (++beats < 100 && !isTerminated())
            world.runLoop().after(1, beat);
    };
    beat();
    long response = 0;
    world.runLoop().post([&] {
        world.runLoop().after(5, [] { std::raise(SIGTERM); });
        response = world.runLoop().runModal();
    });
    EXPECT_TRUE(world.runLoop().runUntil([&] { return isTerminated(); }));
    EXPECT_EQ(response, RunLoop::kModalResponseAbort);
    EXPECT_FALSE(world.runLoop().isModal());
    EXPECT_LT(beats, 10) << "the modal run went on after the signal";
}

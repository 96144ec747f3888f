#include "Platform/UI/TerminationSignals.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using plat::RunLoop;
using plat::ui::Application;
using plat::ui::QuitOnTerminationSignal;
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
// runs. Another signal right behind it changes nothing: the first is the one
// reported, except that a SIGTERM counts before a SIGHUP handed over with it (a
// logout sends SIGTERM, then SIGHUP, and the two come lowest number first). The
// default handlers are back once the program no longer listens.
TEST(TerminationSignalsTest, EachSignalQuitsOnTheMainQueueOnceAndTheFirstIsReported)
{
    struct Case {
        int first;
        int next;
        int reported;
    };
    for (const Case& c : {Case{SIGTERM, SIGHUP, SIGTERM}, Case{SIGINT, SIGTERM, SIGINT}, Case{SIGHUP, SIGHUP, SIGHUP},
                          Case{SIGHUP, SIGTERM, SIGTERM}}) {
        SCOPED_TRACE(std::string(TerminationSignals::name(c.first)) + " then " + TerminationSignals::name(c.next));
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
            QuitOnTerminationSignal quitOnSignal(signals);
            world.runLoop().after(1, [&] {
                std::raise(c.first);
                std::raise(c.next);
                EXPECT_FALSE(isTerminated()) << "the quit waits for the loop's next turn";
            });
            world.runLoop().after(2, [&] { laterRan = true; });
            EXPECT_TRUE(world.runLoop().runUntil([&] { return isTerminated(); }));
            EXPECT_EQ(signals.received(), c.reported);
            EXPECT_EQ(announced, 1);
            EXPECT_FALSE(laterRan);
        }
        EXPECT_EQ(handlerFor(c.first), SIG_DFL);
        EXPECT_EQ(handlerFor(c.next), SIG_DFL);
    }
}

// A signal noted before anything quits on it (while the program starts, or once
// its loop has ended) is kept: the quit that comes later takes it on its first turn.
TEST(TerminationSignalsTest, ASignalNotedBeforeTheQuitListensIsTakenOnItsFirstTurn)
{
    wftest::SimulatedWorld world;
    TerminationSignals signals;
    std::raise(SIGHUP);
    EXPECT_EQ(signals.received(), SIGHUP);
    QuitOnTerminationSignal quitOnSignal(signals);
    bool laterRan = false;
    world.runLoop().after(1, [&] { laterRan = true; });
    EXPECT_TRUE(world.runLoop().runUntil([&] { return isTerminated(); }));
    EXPECT_FALSE(laterRan);
}

// Started with the signal ignored (nohup, a shell's background job), the program
// leaves it ignored: it neither quits nor notes it, and leaves it ignored behind it.
TEST(TerminationSignalsTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    for (int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(TerminationSignals::name(signal));
        std::signal(signal, SIG_IGN);
        {
            wftest::SimulatedWorld world;
            TerminationSignals signals;
            QuitOnTerminationSignal quitOnSignal(signals);
            EXPECT_EQ(handlerFor(signal), SIG_IGN);
            EXPECT_NE(handlerFor(SIGTERM), SIG_DFL) << "the others are taken as ever";
            bool ended = false;
            world.runLoop().after(1, [signal] { std::raise(signal); });
            world.runLoop().after(2, [&] { ended = true; });
            EXPECT_TRUE(world.runLoop().runUntil([&] { return ended || isTerminated(); }));
            EXPECT_FALSE(isTerminated());
            EXPECT_EQ(signals.received(), 0);
        }
        EXPECT_EQ(handlerFor(signal), SIG_IGN);
        std::signal(signal, SIG_DFL);
    }
}

// Modal runs under way (an alert over an alert waiting for its answer) take the
// signal too: each is aborted, as its window's close would be, and then the
// program quits once, while the world goes on beating every second.
TEST(TerminationSignalsTest, TheModalRunsUnderWayAreAbortedFirst)
{
    wftest::SimulatedWorld world;
    TerminationSignals signals;
    QuitOnTerminationSignal quitOnSignal(signals);
    int announced = 0;
    const auto observer = world.context().defaultCenter().addObserver(
        plat::ui::ApplicationWillTerminateNotification, nullptr, [&](const plat::Notification&) {
            EXPECT_FALSE(world.runLoop().isModal()) << "the quit comes once the modal runs returned";
            ++announced;
        });
    int beats = 0;
    std::function<void()> beat = [&] {
        if (++beats < 100 && !isTerminated())
            world.runLoop().after(1, beat);
    };
    beat();
    long outer = 0;
    long inner = 0;
    world.runLoop().post([&] {
        world.runLoop().post([&] {
            world.runLoop().after(5, [] { std::raise(SIGTERM); });
            inner = world.runLoop().runModal();
        });
        outer = world.runLoop().runModal();
    });
    EXPECT_TRUE(world.runLoop().runUntil([&] { return isTerminated(); }));
    EXPECT_EQ(inner, RunLoop::kModalResponseAbort);
    EXPECT_EQ(outer, RunLoop::kModalResponseAbort);
    EXPECT_FALSE(world.runLoop().isModal());
    EXPECT_EQ(announced, 1);
    EXPECT_LT(beats, 10) << "a modal run went on after the signal";
}

// Once a quit is under way a Ctrl-C ends the program at once, as the default
// action would, so that a quit that cannot finish can still be stopped; a later
// SIGTERM or SIGHUP is taken by the quit under way. In a forked world, which a
// SIGINT may end.
TEST(TerminationSignalsTest, ASecondSigintEndsTheProgramAtOnceWhileSigtermAndSighupAreTaken)
{
    struct Case {
        int first;
        int second;
        bool endsAtOnce;
    };
    for (const Case& c : {Case{SIGINT, SIGINT, true}, Case{SIGTERM, SIGINT, true}, Case{SIGTERM, SIGTERM, false},
                          Case{SIGINT, SIGHUP, false}}) {
        SCOPED_TRACE(std::string(TerminationSignals::name(c.first)) + " then " + TerminationSignals::name(c.second));
        wftest::SimulatedWorld world; // the parent's, so that its folders go with it
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TerminationSignals signals;
            QuitOnTerminationSignal quitOnSignal(signals);
            world.runLoop().after(1, [&] {
                std::raise(c.first);
                std::raise(c.second);
            });
            world.runLoop().runUntil([] { return isTerminated(); });
            _exit(signals.received() == c.first ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.endsAtOnce) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGINT);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the first signal was not the one noted";
        }
    }
}

// The handlers and the signal noted are the process's: a second object at the
// same time is a programming error.
TEST(TerminationSignalsDeathTest, OneAtATime)
{
    EXPECT_DEATH(
        {
            TerminationSignals signals;
            TerminationSignals another;
        },
        "one at a time");
}

/*
 * Tests the simulated world's run loop. Posted work and delayed calls run only while the world is
 * advanced or run until idle, in virtual-time order, with equal times in the order they were
 * scheduled. Performs are filed under a target and a key, so they can be cancelled by target or by
 * key, or checked for pending. Modal runs nest and return the response given by stopModal or
 * abortModal. Executor lanes decide what counts as the main queue.
 */
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/Timer.h"
#include "Support/SimulatedWorld.h"

#include <string>
#include <vector>

using wftest::WorldTest;

using RunLoopTest = WorldTest;

TEST_F(RunLoopTest, DelayedCallsRunAtTheirVirtualTimesAndEqualTimesInSchedulingOrder)
{
    std::vector<std::pair<std::string, double>> log;
    // Returns a closure that logs its name with the virtual time it ran at; name is captured by
    // value because the argument does not outlive the call.
    auto record = [&](std::string name) { return [&, name] { log.emplace_back(name, world.now()); }; };
    world.runLoop().after(2.0, record("late"));
    world.runLoop().after(1.0, record("first at 1"));
    world.runLoop().after(1.0, record("second at 1"));
    // A post runs on the next turn, ahead of every delayed call, at time 0.
    world.runLoop().post(record("next turn"));

    EXPECT_TRUE(log.empty()); // nothing runs until the world is driven
    // Advancing to 1.5 runs the post and both calls due at 1.0, but not the one due at 2.0.
    world.advance(1.5);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], std::make_pair(std::string("next turn"), 0.0));
    EXPECT_EQ(log[1], std::make_pair(std::string("first at 1"), 1.0));
    EXPECT_EQ(log[2], std::make_pair(std::string("second at 1"), 1.0));
    world.advance(1.0);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], std::make_pair(std::string("late"), 2.0));
    // The clock ends at the requested 1.5 + 1.0, not at the time of the last call.
    EXPECT_EQ(world.now(), 2.5);
}

TEST_F(RunLoopTest, WorkPostedDuringATurnRunsInTheSameIdleRun)
{
    int depth = 0;
    // Each run posts the next link until depth reaches 5; runUntilIdle keeps turning while work
    // remains and does not move time.
    std::function<void()> chain = [&] {
        if (++depth < 5)
            world.runLoop().post(chain);
    };
    world.runLoop().post(chain);
    world.runUntilIdle();
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(world.now(), 0.0);
}

TEST_F(RunLoopTest, CancelledCallsNeverRun)
{
    bool ran = false;
    // cancel answers whether the call was still pending, so a second cancel returns false.
    auto handle = world.runLoop().after(1.0, [&] { ran = true; });
    EXPECT_TRUE(handle.cancel());
    EXPECT_FALSE(handle.cancel()); // already gone
    world.advance(5);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, CancelAndRescheduleFoldsABurstIntoOneCallAfterTheLastRequest)
{
    int target = 0;
    std::vector<double> runs;
    // Cancelling before each perform restarts the 0.5 s delay, so a burst folds into one run 0.5 s
    // after the last request.
    auto request = [&] {
        world.runLoop().cancelPrevious(&target, "regroup");
        world.runLoop().perform(&target, "regroup", 0.5, [&] { runs.push_back(world.now()); });
    };
    request();
    world.advance(0.3);
    request();
    world.advance(0.3);
    request(); // the last request at 0.6
    EXPECT_TRUE(world.runLoop().hasPendingPerform(&target, "regroup"));
    world.advance(1.0);
    ASSERT_EQ(runs.size(), 1u);
    // The last request came at 0.6, and 0.6 + 0.5 gives 1.1.
    EXPECT_DOUBLE_EQ(runs[0], 1.1);
    EXPECT_FALSE(world.runLoop().hasPendingPerform(&target, "regroup"));
}

TEST_F(RunLoopTest, CancelPreviousTouchesOnlyItsTargetAndKey)
{
    int a = 0, b = 0;
    int ran = 0;
    world.runLoop().perform(&a, "x", 1, [&] { ran += 1; });
    world.runLoop().perform(&a, "y", 1, [&] { ran += 10; });
    world.runLoop().perform(&b, "x", 1, [&] { ran += 100; });
    // Only a's "x" is cancelled: a's "y" adds 10 and b's "x" adds 100, making 110.
    world.runLoop().cancelPrevious(&a, "x");
    world.advance(2);
    EXPECT_EQ(ran, 110);

    world.runLoop().perform(&a, "x", 1, [&] { ran += 1000; });
    world.runLoop().perform(&a, "y", 1, [&] { ran += 1000; });
    // Without a key, every perform filed for a is cancelled, so ran does not change.
    world.runLoop().cancelPrevious(&a);
    world.advance(2);
    EXPECT_EQ(ran, 110);
}

TEST_F(RunLoopTest, PerformsFiledTwiceUnderOneKeyEachRunAndStayPendingUntilTheLast)
{
    int target = 0;
    std::vector<int> runs;
    world.runLoop().perform(&target, "x", 1, [&] { runs.push_back(1); });
    // A second perform under the same key does not replace the first; each runs at its own time,
    // and the key stays pending until the later one has run.
    world.runLoop().perform(&target, "x", 2, [&] { runs.push_back(2); });
    world.advance(1.5);
    EXPECT_EQ(runs, std::vector<int>{1});
    EXPECT_TRUE(world.runLoop().hasPendingPerform(&target, "x"));
    EXPECT_FALSE(world.runLoop().hasPendingPerform(&target, "y"));
    world.advance(1);
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
    EXPECT_FALSE(world.runLoop().hasPendingPerform(&target, "x"));
}

TEST_F(RunLoopTest, ModalRunStoppedFromATimerAnswersTheResponse)
{
    // The timer fires at 3.0 and stops the modal run with response 7; the call due at 1.0 still
    // runs during the modal run.
    auto timer = plat::Timer::scheduled(3.0, false, [&](plat::Timer&) { world.runLoop().stopModal(7); });
    bool otherWorkRan = false;
    world.runLoop().after(1.0, [&] { otherWorkRan = true; });
    EXPECT_EQ(world.runLoop().runModal(), 7);
    EXPECT_TRUE(otherWorkRan);
    EXPECT_DOUBLE_EQ(world.now(), 3.0);
    EXPECT_FALSE(world.runLoop().isModal());
}

TEST_F(RunLoopTest, NestedModalRunsStopInnermostFirst)
{
    std::vector<long> responses;
    world.runLoop().after(1, [&] {
        // The inner modal run starts at 1 and is aborted at 2. The call scheduled after it returns
        // stops the outer run at 3, so the responses come innermost first.
        world.runLoop().after(1, [&] { world.runLoop().abortModal(); });
        responses.push_back(world.runLoop().runModal()); // inner
        world.runLoop().after(1, [&] { world.runLoop().stopModal(); });
    });
    responses.push_back(world.runLoop().runModal()); // outer
    EXPECT_EQ(responses, (std::vector<long>{plat::RunLoop::kModalResponseAbort, plat::RunLoop::kModalResponseStop}));
}

TEST_F(RunLoopTest, ModalRunWithNothingLeftToStopItReturnsAbort)
{
    plat::ScopedLogCapture capture;
    // With no work or timers left, the modal run ends by itself, logs that it ended and answers
    // abort.
    EXPECT_EQ(world.runLoop().runModal(), plat::RunLoop::kModalResponseAbort);
    EXPECT_TRUE(capture.sink().contains("Modal run ended"));
}

TEST_F(RunLoopTest, IsMainQueueOnlyOnTheMainLane)
{
    EXPECT_TRUE(plat::RunLoop::isMainQueue());
    bool onMain = false;
    world.runLoop().post([&] { onMain = plat::RunLoop::isMainQueue(); });
    world.runUntilIdle();
    EXPECT_TRUE(onMain);
}

// A world made and ended inside another (a demo section with its own context)
// hands the thread back to the outer world's main lane; the log reads the lane.
TEST_F(RunLoopTest, AnInnerExecutorThatEndsLeavesTheOuterMainLaneCurrent)
{
    // Saves the fixture's current lane before an inner executor takes its place.
    plat::Lane* outer = plat::Executor::currentLane();
    {
        plat::SimulatedExecutor inner;
        EXPECT_EQ(plat::Executor::currentLane(), inner.mainLane().get());
    }
    // Destroying the inner executor makes the outer lane current again, so log entries are still
    // labelled "main".
    EXPECT_EQ(plat::Executor::currentLane(), outer);
    plat::ScopedLogCapture capture;
    plat::Log::warning("after the inner world");
    ASSERT_EQ(capture.sink().entries().size(), 1u);
    EXPECT_EQ(capture.sink().entries()[0].queueLabel, "main");
    EXPECT_TRUE(plat::RunLoop::isMainQueue());
}

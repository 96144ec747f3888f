/*
 * Checks plat::Timer::scheduled(interval, repeats, callback) against the simulated clock. A
 * repeating timer fires on its interval until it is invalidated, even from inside its own
 * callback. A one-shot timer becomes invalid after it fires. The run loop keeps a scheduled timer
 * alive until it is invalidated. fire() and setFireDate run the callback now or move the next
 * firing without breaking the repeating schedule.
 */
#include "Platform/Foundation/Timer.h"
#include "Support/SimulatedWorld.h"

#include <vector>

using TimerTest = wftest::WorldTest;

TEST_F(TimerTest, RepeatingTimerFiresEveryIntervalUntilInvalidated)
{
    std::vector<double> fires;
    auto timer = plat::Timer::scheduled(1.0, true, [&](plat::Timer& t) {
        fires.push_back(world.now());
        if (fires.size() == 3)
            t.invalidate();
    });
    world.advance(10);
    // The third firing invalidates the timer, so none of the seven seconds after it adds a firing.
    EXPECT_EQ(fires, (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, OneShotTimerIsInvalidAfterFiring)
{
    int fires = 0;
    auto timer = plat::Timer::scheduled(0.25, false, [&](plat::Timer&) { ++fires; });
    EXPECT_TRUE(timer->isValid());
    world.advance(1);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, TheRunLoopKeepsAScheduledTimerAliveUntilInvalidated)
{
    int fires = 0;
    // Only a weak_ptr is kept, so the timer can stay alive only through the run loop's own
    // reference.
    std::weak_ptr<plat::Timer> weak = plat::Timer::scheduled(1.0, true, [&](plat::Timer&) { ++fires; });
    world.advance(2.5);
    // Advancing 2.5 seconds covers the firings at 1 and 2.
    EXPECT_EQ(fires, 2);
    ASSERT_FALSE(weak.expired());
    weak.lock()->invalidate();
    world.advance(5);
    EXPECT_EQ(fires, 2);
    // After invalidation the run loop drops the timer, and the last owner is gone.
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, ARepeatingTimerThatFallsBehindSkipsMissedFirings)
{
    std::vector<double> fires;
    auto timer = plat::Timer::scheduled(1.0, true, [&](plat::Timer&) { fires.push_back(world.now()); });
    // The main queue is busy for 3.5 seconds from 0.5 on: the firings at 1, 2 and 3
    // collapse into one late firing, and the schedule resumes on the grid.
    world.runLoop().after(0.5, [&] { world.executor().virtualClock().advanceTo(world.now() + 3.5); });
    world.advance(6);
    // The busy task ends at 4, so the one late firing lands at 4, followed by 5 and 6 on the grid.
    EXPECT_EQ(fires, (std::vector<double>{4, 5, 6}));
}

TEST_F(TimerTest, FireRunsNowAndKeepsARepeatingSchedule)
{
    std::vector<double> fires;
    auto timer = plat::Timer::scheduled(2.0, true, [&](plat::Timer&) { fires.push_back(world.now()); });
    world.advance(0.5);
    timer->fire();
    world.advance(2);
    // The manual fire at 0.5 did not shift the schedule: the next firing is still at 2.0.
    EXPECT_EQ(fires, (std::vector<double>{0.5, 2.0}));
    // Now is 2.5, so the next firing is moved to 2.75 instead of 4.0.
    timer->setFireDate(world.now() + 0.25);
    world.advance(0.25);
    EXPECT_EQ(fires.back(), 2.75);
    timer->invalidate();
}

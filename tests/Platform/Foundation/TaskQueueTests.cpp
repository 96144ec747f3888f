/*
 * Unit tests for plat::TaskQueue, which hands out tasks in order of due time and then sequence
 * number. A task is cancelled only when both its due time and its sequence match, and only while
 * it is still waiting; cancelling destroys the task's work at once. A randomized run checks push,
 * cancel, front and popFront against a std::map keyed the same way. A final test checks that a run
 * of tasks, once emptied and reused for a new due time, brings along none of its old tasks or
 * cancellations.
 */
#include "Platform/Foundation/TaskQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using plat::TaskQueue;

namespace {

// Pops every task until the queue is empty and returns their sequences in start order, so the
// queue is empty afterwards.
std::vector<std::uint64_t> drain(TaskQueue& queue)
{
    std::vector<std::uint64_t> order;
    while (!queue.empty())
        order.push_back(queue.popFront().sequence);
    return order;
}

} // namespace

TEST(TaskQueue, StartsTasksInOrderOfDueTimeThenSequence)
{
    TaskQueue queue;
    queue.push(1.0, 1, [] {});
    queue.push(0.0, 2, [] {});
    queue.push(0.5, 3, [] {});
    queue.push(0.0, 5, [] {});
    // Scheduled on another thread after it took a smaller sequence: it still goes first.
    queue.push(0.0, 4, [] {});
    queue.push(1.0, 6, [] {});
    EXPECT_EQ(queue.size(), 6u);
    EXPECT_EQ(queue.front().sequence, 2u);
    // Due 0.0 gives 2, 4, 5 (4 was pushed after 5 but has the smaller sequence), then 0.5 gives 3,
    // and 1.0 gives 1 and 6.
    EXPECT_EQ(drain(queue), (std::vector<std::uint64_t>{2, 4, 5, 3, 1, 6}));
}

TEST(TaskQueue, CancelTakesOnlyAWaitingTaskAndLetsItsWorkGo)
{
    TaskQueue queue;
    auto owned = std::make_shared<int>(0);
    queue.push(0.0, 1, [] {});
    queue.push(0.0, 2, [owned] {});
    queue.push(0.0, 3, [] {});
    // Two owners: the test's pointer and the copy captured by the queued lambda.
    EXPECT_EQ(owned.use_count(), 2);
    EXPECT_TRUE(queue.cancel(0.0, 2));
    EXPECT_EQ(owned.use_count(), 1) << "the cancelled work is destroyed at once";
    EXPECT_FALSE(queue.cancel(0.0, 2)) << "twice";
    // Sequence 3 exists, but its due time is 0.0, so both keys must match.
    EXPECT_FALSE(queue.cancel(0.5, 3)) << "another due time";
    EXPECT_EQ(queue.popFront().sequence, 1u);
    // popFront has already taken task 1, so it is no longer waiting and cannot be cancelled.
    EXPECT_FALSE(queue.cancel(0.0, 1)) << "already started";
    EXPECT_TRUE(queue.cancel(0.0, 3));
    EXPECT_TRUE(queue.empty());
}

// Random pushes over a few due times, cancellations and starts, checked against
// an ordered map: cancelled places are skipped and packed away without changing
// the order.
TEST(TaskQueue, AgreesWithAnOrderedMapThroughCancellationsAndStarts)
{
    TaskQueue queue;
    // The map's order on (due, sequence) pairs is the order the queue must follow; the bool is
    // never read.
    std::map<std::pair<double, std::uint64_t>, bool> expected;
    std::mt19937 random(11);
    std::uint64_t sequence = 0;
    for (int step = 0; step < 20000; ++step) {
        // Each step picks push (0–4, half the time), cancel (5–7) or start (8–9).
        const unsigned choice = random() % 10;
        if (choice < 5) {
            // Dues fall in {0, 0.5, 1, 1.5}, so many tasks share a due time and cancels often land
            // on a live entry.
            const double due = double(random() % 4) / 2;
            queue.push(due, ++sequence, [] {});
            expected[{due, sequence}] = true;
        } else if (choice < 8 && sequence > 0) {
            // The target can be any sequence ever issued, including ones already cancelled or
            // started, so cancel must return true exactly when the map still held that key.
            const std::uint64_t target = 1 + random() % sequence;
            const double due = double(random() % 4) / 2;
            EXPECT_EQ(queue.cancel(due, target), expected.erase({due, target}) == 1) << "step " << step;
        } else if (!expected.empty()) {
            ASSERT_FALSE(queue.empty());
            EXPECT_EQ(queue.front().sequence, expected.begin()->first.second) << "step " << step;
            EXPECT_EQ(queue.popFront().due, expected.begin()->first.first);
            expected.erase(expected.begin());
        }
        // Size is checked after every step, so cancelled places must not be counted as tasks.
        ASSERT_EQ(queue.size(), expected.size()) << "step " << step;
    }
}

// An emptied run is kept and serves the next new due time: nothing of its old
// tasks or cancellations may come along.
TEST(TaskQueue, AnEmptiedRunServesANewDueTimeWithNothingOfItsOwn)
{
    TaskQueue queue;
    queue.push(1.0, 1, [] {});
    queue.push(1.0, 2, [] {});
    EXPECT_TRUE(queue.cancel(1.0, 2));
    EXPECT_EQ(queue.popFront().sequence, 1u);
    EXPECT_TRUE(queue.empty());
    queue.push(2.0, 3, [] {});
    queue.push(0.5, 4, [] {});
    queue.push(2.0, 5, [] {});
    EXPECT_FALSE(queue.cancel(1.0, 1)) << "the old due time has no run";
    // Sequence 2 was cancelled from the old run; the reused run must not still know it.
    EXPECT_FALSE(queue.cancel(2.0, 2)) << "nor does the new one keep the old tasks";
    EXPECT_TRUE(queue.cancel(2.0, 5));
    EXPECT_EQ(queue.size(), 2u);
    // 4 (due 0.5) comes before 3 (due 2.0), and 5 was cancelled.
    EXPECT_EQ(drain(queue), (std::vector<std::uint64_t>{4, 3}));
}

#include "Switching/WFSearchPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct PooledRun {
    std::uint32_t at;
    std::vector<std::uint32_t> values;
};

} // namespace

// Runs added and given back at random, some longer than a chunk, some in
// batches given back together: every run still used keeps its values while
// chunks around it are freed and their places taken again (ASan sees a freed
// chunk read), and a pool of scattered leftovers asks to be copied.
TEST(SearchPool, KeepsUsedRunsWhileFreeingChunksNothingUses)
{
    WFSearchPool<std::uint32_t> pool;
    std::vector<PooledRun> runs;
    std::mt19937 random(5);
    std::uint32_t next = 1;
    auto add = [&](std::size_t length) {
        PooledRun run;
        for (std::size_t index = 0; index < length; ++index)
            run.values.push_back(next++);
        run.at = pool.append(run.values);
        runs.push_back(std::move(run));
    };
    auto giveBack = [&](std::size_t index) {
        pool.giveBack(runs[index].at, static_cast<std::uint32_t>(runs[index].values.size()));
        runs.erase(runs.begin() + std::ptrdiff_t(index));
    };
    for (int step = 0; step < 60; ++step) {
        // A batch, then all but a few of the runs before it given back.
        for (int count = 0; count < 200; ++count)
            add(random() % 50 == 0 ? WFSearchPool<std::uint32_t>::kChunk + random() % 100 : 1 + random() % 120);
        while (runs.size() > 250)
            giveBack(random() % 10 == 0 ? runs.size() - 1 : random() % (runs.size() - 200));
        for (const PooledRun& run : runs) {
            const std::uint32_t* values = pool.at(run.at);
            ASSERT_NE(values, nullptr);
            ASSERT_EQ(std::vector<std::uint32_t>(values, values + run.values.size()), run.values) << step;
        }
    }
    // A few runs left among many given back: what remains is worth copying.
    while (runs.size() > 20)
        giveBack(random() % runs.size());
    EXPECT_TRUE(pool.isMostlyUnused());
}

// Lists of new items, each replacing the last: the chunks of a list given back
// are freed, so the pool never holds more unused than used and is not copied.
TEST(SearchPool, FreesTheChunksOfRunsGivenBackTogether)
{
    WFSearchPool<std::uint8_t> pool;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> last;
    const std::vector<std::uint8_t> values(40, 7);
    for (int list = 0; list < 8; ++list) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> current;
        for (std::uint32_t item = 0; item < 2000; ++item) {
            const std::uint32_t length = 20 + item % 21;
            current.emplace_back(pool.append(std::span(values).first(length)), length);
        }
        for (const auto& [at, length] : last)
            pool.giveBack(at, length);
        last = std::move(current);
        EXPECT_FALSE(pool.isMostlyUnused()) << list;
    }
}

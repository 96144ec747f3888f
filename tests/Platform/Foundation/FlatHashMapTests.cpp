#include "Platform/Foundation/FlatHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>

using plat::FlatHashMap;

// Random insertions and removals over a few hundred keys, checked against an
// ordered map after every step: removals in long probe runs move entries back,
// and growth re-files every entry.
TEST(FlatHashMap, AgreesWithAnOrderedMapThroughInsertionsAndRemovals)
{
    FlatHashMap<std::uint32_t, int> map;
    std::map<std::uint32_t, int> expected;
    // Every key in range is found exactly when the ordered map has it, with its value.
    auto expectSameEntries = [&](int step) {
        for (std::uint32_t each = 0; each < 300; ++each) {
            auto found = expected.find(each);
            const int* value = map.find(each);
            ASSERT_EQ(value != nullptr, found != expected.end()) << "key " << each << " step " << step;
            if (value) {
                EXPECT_EQ(*value, found->second);
            }
        }
    };
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t key = random() % 300;
        if (random() % 3 == 0) {
            EXPECT_EQ(map.erase(key), expected.erase(key) == 1) << "step " << step;
        } else {
            map[key] = step;
            expected[key] = step;
        }
        ASSERT_EQ(map.size(), expected.size()) << "step " << step;
        if (step % 97 == 0)
            expectSameEntries(step);
    }
    expectSameEntries(20000);
}

TEST(FlatHashMap, PointerKeysAndReleasedValues)
{
    int objects[4] = {};
    auto shared = std::make_shared<int>(1);
    FlatHashMap<const int*, std::shared_ptr<int>> map;
    EXPECT_EQ(map.find(&objects[0]), nullptr);
    EXPECT_FALSE(map.erase(&objects[0]));
    for (const int& object : objects)
        map[&object] = shared;
    EXPECT_EQ(shared.use_count(), 5);
    EXPECT_TRUE(map.contains(&objects[2]));
    EXPECT_TRUE(map.erase(&objects[2]));
    EXPECT_FALSE(map.contains(&objects[2]));
    EXPECT_EQ(shared.use_count(), 4) << "a removed entry lets its value go";
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(shared.use_count(), 1);
    map[&objects[1]] = shared;
    EXPECT_EQ(map.size(), 1u);
}

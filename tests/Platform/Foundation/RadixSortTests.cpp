#include "Platform/Foundation/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// Keys that vary in a few bytes only (some passes are skipped), in all bytes,
// and with many equal keys, against a stable sort of the pairs; sizes around
// none and one key too.
TEST(RadixSort, AgreesWithAStableSortAndKeepsEqualKeysInOrder)
{
    std::mt19937_64 random(11);
    const std::uint64_t masks[] = {0xFF, 0xFF00'0000'00FF'0000, ~std::uint64_t(0), 0x3};
    for (std::size_t count : {0, 1, 2, 5, 300, 5000}) {
        for (const std::uint64_t mask : masks) {
            std::vector<std::uint64_t> keys(count);
            std::vector<std::uint32_t> places(count);
            std::vector<std::pair<std::uint64_t, std::uint32_t>> expected(count);
            for (std::uint32_t place = 0; place < count; ++place) {
                keys[place] = (random() & mask) | 0x0100'0000'0000'0000;
                places[place] = place;
                expected[place] = {keys[place], place};
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });

            plat::radixSortByKey(keys, places);
            std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted(count);
            for (std::size_t at = 0; at < count; ++at)
                sorted[at] = {keys[at], places[at]};
            ASSERT_EQ(sorted, expected) << count << " keys, mask " << mask;
        }
    }
}

#include "Platform/Foundation/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

// Keys of several words: many equal, alike in their first words and differing
// in a later one, differing in one bit deep in a word, of few values per word,
// and varying in a few more bits of a word than one digit takes, against a sort
// of the keys; places with equal keys may come in any order, but each place
// comes once.
TEST(RadixSort, SortsKeysOfSeveralWordsAsTheirWordsCompare)
{
    using Key = std::array<std::uint64_t, 3>;
    std::mt19937_64 random(5);
    const std::vector<std::function<Key()>> makers{
        [&] { return Key{7, 7, 7}; },
        [&] { return Key{1ull << 63, 42, random() % 3}; },
        [&] { return Key{random() % 2, random() % 2 << 40, random() % 2}; },
        [&] { return Key{random() & 0xF000'0000'0000'000F, random() % 5, random()}; },
        [&] { return Key{random(), random(), random()}; },
        [&] { return Key{random() & 0xFFF, random(), random() % 2}; },
    };
    for (std::size_t count : {0, 1, 2, 16, 17, 300, 5000}) {
        for (std::size_t maker = 0; maker < makers.size(); ++maker) {
            std::vector<Key> keys(count);
            std::vector<std::uint32_t> places(count);
            for (std::uint32_t place = 0; place < count; ++place) {
                // Now and then a key of another kind among them.
                keys[place] = makers[random() % 8 == 0 ? random() % makers.size() : maker]();
                places[place] = place;
            }
            std::vector<Key> expected = keys;
            std::sort(expected.begin(), expected.end());

            plat::radixSortByWords(places, std::span<const Key>(keys));
            std::vector<Key> sorted(count);
            for (std::size_t at = 0; at < count; ++at)
                sorted[at] = keys[places[at]];
            ASSERT_EQ(sorted, expected) << count << " keys of kind " << maker;
            std::sort(places.begin(), places.end());
            for (std::uint32_t place = 0; place < count; ++place)
                ASSERT_EQ(places[place], place);
        }
    }
}

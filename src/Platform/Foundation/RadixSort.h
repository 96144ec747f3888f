#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Sorts `keys` from the lowest and moves each of `places` with its key; equal
// keys keep their order. A byte at a time from the lowest, skipping the bytes
// every key shares: a few passes over the keys instead of comparisons that
// grow with the count's logarithm. Keys and places move together in each pass,
// read in order and written to one of 256 runs, instead of reading a sorted
// place's key wherever it lies, which misses the cache once the keys outgrow it.
inline void radixSortByKey(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& places)
{
    const std::size_t count = keys.size();
    if (count < 2)
        return;
    // Every byte's counts in one pass.
    std::vector<std::array<std::uint32_t, 256>> counts(8);
    std::uint64_t varying = 0;
    for (const std::uint64_t key : keys) {
        varying |= key ^ keys[0];
        for (std::size_t byte = 0; byte < 8; ++byte)
            ++counts[byte][(key >> (8 * byte)) & 0xFF];
    }
    std::vector<std::uint64_t> sortedKeys(count);
    std::vector<std::uint32_t> sortedPlaces(count);
    for (std::size_t byte = 0; byte < 8; ++byte) {
        const int shift = int(8 * byte);
        if (((varying >> shift) & 0xFF) == 0)
            continue;
        std::array<std::uint32_t, 256>& starts = counts[byte];
        std::uint32_t start = 0;
        for (std::uint32_t& digit : starts) {
            const std::uint32_t digitCount = digit;
            digit = start;
            start += digitCount;
        }
        for (std::size_t at = 0; at < count; ++at) {
            const std::uint32_t to = starts[(keys[at] >> shift) & 0xFF]++;
            sortedKeys[to] = keys[at];
            sortedPlaces[to] = places[at];
        }
        keys.swap(sortedKeys);
        places.swap(sortedPlaces);
    }
}

} // namespace plat

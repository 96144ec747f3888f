#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Sorts `keys` from the lowest and moves each of `places` with its key; equal
// keys keep their order. A digit at a time from the lowest, over only the bits
// that differ between the keys, in digits of at most 11 bits as even as the
// passes allow: two or three passes over the keys for most lists, instead of
// comparisons that grow with the count's logarithm. Keys and places move
// together in each pass, read in order and written to the runs of their digit,
// instead of reading a sorted place's key wherever it lies, which misses the
// cache once the keys outgrow it.
inline void radixSortByKey(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& places)
{
    const std::size_t count = keys.size();
    if (count < 2)
        return;
    std::uint64_t varying = 0;
    for (const std::uint64_t key : keys)
        varying |= key ^ keys[0];
    if (varying == 0)
        return;
    const int lowest = std::countr_zero(varying);
    const int span = std::bit_width(varying) - lowest;
    constexpr int kMaxDigitBits = 11;
    const int passes = (span + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (span + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t(1) << digitBits) - 1;
    std::vector<std::uint64_t> sortedKeys(count);
    std::vector<std::uint32_t> sortedPlaces(count);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = lowest + pass * digitBits;
        std::array<std::uint32_t, (1u << kMaxDigitBits) + 1> starts{};
        for (const std::uint64_t key : keys)
            ++starts[((key >> shift) & mask) + 1];
        for (std::size_t digit = 1; digit <= mask; ++digit)
            starts[digit] += starts[digit - 1];
        for (std::size_t at = 0; at < count; ++at) {
            const std::uint32_t to = starts[(keys[at] >> shift) & mask]++;
            sortedKeys[to] = keys[at];
            sortedPlaces[to] = places[at];
        }
        keys.swap(sortedKeys);
        places.swap(sortedPlaces);
    }
}

} // namespace plat

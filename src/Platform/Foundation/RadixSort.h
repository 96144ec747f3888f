#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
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

namespace detail {

// Sorts `run` (places, with `spare` as long) by their keys from word `word` on,
// whose earlier words are equal. `starts` holds the digit counts of this run
// from `at` on and of the runs it splits into after them.
template <std::size_t Words>
void sortRunByWords(std::span<std::uint32_t> run, std::span<std::uint32_t> spare,
                    const std::array<std::uint64_t, Words>* keys, std::size_t word, std::vector<std::uint32_t>& starts,
                    std::size_t at)
{
    constexpr std::size_t kInsertedCount = 16;
    constexpr int kMaxDigitBits = 11;
    auto isBefore = [&](std::uint32_t a, std::uint32_t b) {
        std::size_t differing = word;
        while (differing + 1 < Words && keys[a][differing] == keys[b][differing])
            ++differing;
        return keys[a][differing] < keys[b][differing];
    };
    for (;;) {
        if (run.size() <= kInsertedCount) {
            for (std::size_t next = 1; next < run.size(); ++next) {
                const std::uint32_t place = run[next];
                std::size_t to = next;
                for (; to > 0 && isBefore(place, run[to - 1]); --to)
                    run[to] = run[to - 1];
                run[to] = place;
            }
            return;
        }
        // The bits this word's keys share are skipped; a word they all share, whole.
        const std::uint64_t first = keys[run[0]][word];
        std::uint64_t varying = 0;
        for (const std::uint32_t place : run)
            varying |= keys[place][word] ^ first;
        if (varying == 0) {
            if (++word == Words)
                return;
            continue;
        }
        // A digit for every two to four places: most runs of one digit hold a few.
        const int digitBits = std::clamp(int(std::bit_width(run.size())) - 2, 4, kMaxDigitBits);
        const int shift = std::max(0, int(std::bit_width(varying)) - digitBits);
        const std::size_t digits = std::size_t(1) << digitBits;
        const std::uint64_t mask = digits - 1;
        if (starts.size() < at + digits + 1)
            starts.resize(at + digits + 1);
        std::fill_n(starts.begin() + std::ptrdiff_t(at), digits + 1, 0);
        for (const std::uint32_t place : run)
            ++starts[at + ((keys[place][word] >> shift) & mask) + 1];
        for (std::size_t digit = 1; digit <= digits; ++digit)
            starts[at + digit] += starts[at + digit - 1];
        for (const std::uint32_t place : run)
            spare[starts[at + ((keys[place][word] >> shift) & mask)]++] = place;
        std::copy(spare.begin(), spare.end(), run.begin());
        // A digit that holds the word's last varying bit leaves each of its
        // runs equal in the whole word: they go on from the next one.
        const std::size_t nextWord = shift == 0 ? word + 1 : word;
        if (nextWord == Words)
            return;
        // Each digit's run now ends where the next one's starts.
        for (std::size_t digit = 0, begin = 0; digit < digits; ++digit) {
            const std::size_t end = starts[at + digit];
            if (end - begin > 1)
                sortRunByWords(run.subspan(begin, end - begin), spare.subspan(begin, end - begin), keys, nextWord,
                               starts, at + digits + 1);
            begin = end;
        }
        return;
    }
}

} // namespace detail

// Sorts `places` by the keys `keys[place]` of `Words` words each, compared a
// word at a time from the first; places with equal keys end in no set order.
// From the highest bit that differs a digit at a time, each digit's places on
// their own, past the bits they share: keys alike in long starts cost a pass
// for each digit that tells them apart, instead of comparisons that read their
// shared words again and again. Runs of a few places are sorted by insertion.
template <std::size_t Words>
void radixSortByWords(std::span<std::uint32_t> places, std::span<const std::array<std::uint64_t, Words>> keys)
{
    if (places.size() < 2)
        return;
    const auto spare = std::make_unique_for_overwrite<std::uint32_t[]>(places.size());
    std::vector<std::uint32_t> starts;
    detail::sortRunByWords<Words>(places, std::span(spare.get(), places.size()), keys.data(), 0, starts, 0);
}

} // namespace plat

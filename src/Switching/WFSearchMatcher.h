#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The scored alignment behind Fast Search: the query's characters (rows) against
// an item's element sequence (columns): the application name's characters, one
// separator, then the title's characters. Characters arrive already folded to
// small integer keys (equal keys: equal ignoring case and diacritics), so a match
// compares integers and allocates nothing per cell.
class WFSearchMatcher {
public:
    static constexpr int kMaxQueryCharacters = 20;
    static constexpr int kMaxElements = 100;
    static constexpr std::int64_t kRejectedScore = -10000;

    // How an element counts for the word-start bonuses.
    enum class Kind : std::uint8_t { Other, Space, TitleWordBreak };

    // One element in two bytes: the key and its kind. Keys count the distinct
    // characters seen; one at or above kUnkeyed is stored as kUnkeyed, which no
    // query key equals (the folding hands such query characters UINT32_MAX).
    // Items keep a sequence of these each.
    class Element {
    public:
        static constexpr std::uint32_t kUnkeyed = (1u << 14) - 1;
        Element() = default;
        Element(std::uint32_t key, Kind kind)
            : bits_(static_cast<std::uint16_t>(std::min(key, kUnkeyed) << 2 | static_cast<std::uint32_t>(kind)))
        {
        }
        std::uint32_t key() const { return bits_ >> 2; }
        Kind kind() const { return static_cast<Kind>(bits_ & 3); }

    private:
        std::uint16_t bits_ = 0;
    };

    // At most one position per query character, kept inline: a match allocates nothing.
    class Positions {
    public:
        void push_back(int position) { values_[static_cast<std::size_t>(count_++)] = position; }
        const int* begin() const { return values_.data(); }
        const int* end() const { return values_.data() + count_; }
        std::size_t size() const { return static_cast<std::size_t>(count_); }

    private:
        std::array<int, kMaxQueryCharacters> values_{};
        int count_ = 0;
    };

    struct Outcome {
        std::int64_t score = 0;
        int mismatches = 0;
        // Positions (from 0) of the matched name and title characters, last first.
        Positions nameMatches;
        Positions titleMatches;
    };

    WFSearchMatcher();

    // `elements` holds `nameCount` name characters, the separator, then the title's
    // characters; at most kMaxElements in all. The query holds at most
    // kMaxQueryCharacters keys.
    Outcome match(std::span<const std::uint32_t> query, std::span<const Element> elements, int nameCount,
                  bool mismatchesAllowed);

    // Whether `match` could accept the elements at all. Every query character of
    // an accepted alignment but the one mismatch it may allow is matched, in order,
    // to an equal element, so an item in which no such subsequence exists is
    // rejected here in one pass instead of a full alignment.
    static bool mayAccept(std::span<const std::uint32_t> query, std::span<const Element> elements,
                          bool mismatchesAllowed);

private:
    // Sets up the query's rows per key, unless `query` is the one set up last.
    void prepare(std::span<const std::uint32_t> query);
    // Lists in `written` the columns (from 1) whose element equals a character
    // of the prepared query, in order; answers how many.
    int listColumnsToWrite(std::span<const Element> elements, std::array<std::uint8_t, kMaxElements>& written) const;

    // The 21 x 101 tables, stored column by column (element, then query
    // character) so the walk down each column reads memory in order. Row 0 and
    // column 0 are set once; a match writes rows 1..m of the columns 1..n it
    // computes (those whose element equals a query character). A score stays
    // within ±(m + 2n + bonuses), far inside 32 bits. The arrows of a cell follow
    // from the scores: up when the cell above less one equals the score, left
    // when the cell to the left does, diagonal when the diagonal step offered it.
    std::array<std::array<std::int32_t, kMaxQueryCharacters + 1>, kMaxElements + 1> scores_{};
    // Per cell, the length of the unbroken chain of diagonal steps that ends in
    // it (0 when the cell is no diagonal step; row 0 and column 0 stay 0), so a
    // match reads its chain bonus from one cell instead of walking the chain.
    std::array<std::array<std::uint8_t, kMaxQueryCharacters + 1>, kMaxElements + 1> chains_{};
    // The prepared query; per key up to its largest, bit j set when its
    // character j (from 1) has that key, so an element's rows to match cost one
    // lookup; and its first distinct keys with how many there are in all.
    std::vector<std::uint32_t> preparedQuery_;
    std::vector<std::uint32_t> queryRows_;
    std::array<std::uint16_t, 8> distinctKeys_{};
    std::size_t distinctKeyCount_ = 0;
};

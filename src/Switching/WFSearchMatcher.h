#pragma once

#include <array>
#include <cstdint>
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

    struct Element {
        std::uint32_t key;
        Kind kind;
    };

    struct Outcome {
        std::int64_t score = 0;
        int mismatches = 0;
        // Positions (from 0) of the matched name and title characters, last first.
        std::vector<int> nameMatches;
        std::vector<int> titleMatches;
    };

    WFSearchMatcher();

    // `elements` holds `nameCount` name characters, the separator, then the title's
    // characters; at most kMaxElements in all. The query holds at most
    // kMaxQueryCharacters keys.
    Outcome match(const std::vector<std::uint32_t>& query, const std::vector<Element>& elements, int nameCount,
                  bool mismatchesAllowed);

private:
    static constexpr std::int64_t kUp = 2;
    static constexpr std::int64_t kDiagonal = 4;
    static constexpr std::int64_t kLeft = 8;

    // Row 0 and column 0 are set once; a match writes rows 1..m of columns 1..n.
    std::array<std::array<std::int64_t, kMaxElements + 1>, kMaxQueryCharacters + 1> scores_{};
    std::array<std::array<std::int64_t, kMaxElements + 1>, kMaxQueryCharacters + 1> arrows_{};
};

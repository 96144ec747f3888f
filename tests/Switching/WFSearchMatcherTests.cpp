/*
 * Checks WFSearchMatcher, which scores a query against an item's name and title, both against
 * worked examples and against a plain full-table alignment that applies the same scoring rules
 * step by step. Items are built as the name's elements, one Space, then the title's elements,
 * folded to lowercase, with the title cut at kMaxElements. The tests compare the score, the
 * mismatch count and the matched name and title positions. They also check that one matcher reused
 * on a longer item gives the same answers again, and that mayAccept turns items away only when the
 * alignment rejects them.
 */
#include "Switching/WFSearchMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// ASCII folding is enough for these cases; the engine folds with the locale.
struct Item {
    std::vector<WFSearchMatcher::Element> elements;
    // The name's elements come first, so the separating Space sits at index nameCount.
    int nameCount;
};

WFSearchMatcher::Kind kindOf(char c)
{
    if (c == ' ')
        return WFSearchMatcher::Kind::Space;
    // These four characters mark word breaks in titles; the plain alignment gives a word-start
    // bonus after them.
    if (c == '.' || c == '-' || c == '_' || c == '/')
        return WFSearchMatcher::Kind::TitleWordBreak;
    return WFSearchMatcher::Kind::Other;
}

Item item(const std::string& name, const std::string& title)
{
    Item result{{}, static_cast<int>(name.size())};
    for (char c : name)
        result.elements.push_back({static_cast<std::uint32_t>(std::tolower(c)), kindOf(c)});
    result.elements.push_back({' ', WFSearchMatcher::Kind::Space});
    for (char c : title) {
        // Only the title is cut, so an item stops at kMaxElements unless the name alone is longer.
        if (result.elements.size() >= WFSearchMatcher::kMaxElements)
            break;
        result.elements.push_back({static_cast<std::uint32_t>(std::tolower(c)), kindOf(c)});
    }
    return result;
}

std::vector<int> positions(const WFSearchMatcher::Positions& matched)
{
    return {matched.begin(), matched.end()};
}

std::vector<std::uint32_t> keys(const std::string& query)
{
    return {query.begin(), query.end()};
}


// The alignment written the plain way, as a full table of scores and arrows:
// the engine's matcher takes shortcuts and must give the same answers.
WFSearchMatcher::Outcome plainAlignment(const std::vector<std::uint32_t>& query, const Item& item,
                                        bool mismatchesAllowed)
{
    using Kind = WFSearchMatcher::Kind;
    enum : int { Up = 1, Diagonal = 2, Left = 4 };
    const int m = static_cast<int>(query.size());
    const int n = static_cast<int>(item.elements.size());
    const int N = item.nameCount;
    // score[j][i] is indexed by query row j and item column i; row 0 stays 0, so leading item
    // elements are skipped for free, while column 0 costs 1 for each query key left unmatched.
    std::vector<std::vector<int>> score(m + 1, std::vector<int>(n + 1, 0));
    std::vector<std::vector<int>> arrow(m + 1, std::vector<int>(n + 1, 0));
    for (int j = 1; j <= m; ++j)
        score[j][0] = -j;
    auto key = [&](int i) { return item.elements[i - 1].key(); };
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            // A diagonal step over keys that differ costs 2.
            int candidate = score[j - 1][i - 1] - 2;
            if (query[j - 1] == key(i)) {
                int bonus = 1;
                // Match bonus: 5 for the first key on the first element, 3 on a name element after
                // a space, 4 on the title's first element at column N+2 just past the separator, 3
                // on a title element after a space or word break, and 1 otherwise.
                if (i == 1 && j == 1)
                    bonus = 5;
                else if (i >= 3 && i <= N && item.elements[i - 2].kind() == Kind::Space)
                    bonus = 3;
                else if (i == N + 2)
                    bonus = 4;
                else if (i > N + 2 && item.elements[i - 2].kind() != Kind::Other)
                    bonus = 3;
                // One more point for each earlier cell reached diagonally, stopping at row or
                // column 1.
                for (int row = j - 1, column = i - 1; row >= 1 && column >= 1 && (arrow[row][column] & Diagonal);
                     --row, --column) {
                    ++bonus;
                    if (row == 1 || column == 1)
                        break;
                }
                // Look-ahead: one more point for each following key that equals the following
                // element.
                for (int k = 1; j + k <= m && i + k <= n && query[j + k - 1] == key(i + k); ++k)
                    ++bonus;
                candidate = score[j - 1][i - 1] + bonus;
            }
            // Skipping a query key costs 1; skipping an item element is free.
            const int up = score[j - 1][i] - 1;
            const int left = score[j][i - 1];
            const int best = std::max({candidate, up, left});
            score[j][i] = best;
            // Ties set several bits, and the traceback below prefers Up, then Left, then Diagonal.
            arrow[j][i] = (candidate == best ? Diagonal : 0) | (up == best ? Up : 0) | (left == best ? Left : 0);
        }
    }
    WFSearchMatcher::Outcome outcome;
    outcome.score = score[m][n];
    int j = m;
    int i = n;
    while (j > 0 && i > 0) {
        if (arrow[j][i] & Up) {
            --j;
            ++outcome.mismatches;
        } else if (arrow[j][i] & Left) {
            --i;
        } else {
            // A diagonal that did not raise the score was a substitution and counts as a mismatch;
            // matched columns map to name index i-1 or title index i-N-2, and the separator column
            // N+1 maps to neither.
            if (score[j][i] <= score[j - 1][i - 1])
                ++outcome.mismatches;
            else if (i <= N)
                outcome.nameMatches.push_back(i - 1);
            else if (i >= N + 2)
                outcome.titleMatches.push_back(i - N - 2);
            --j;
            --i;
        }
    }
    // Query keys still left when the item runs out count as mismatches.
    if (i == 0)
        outcome.mismatches += j;
    // Up to one mismatch is allowed with mismatchesAllowed, and none without it.
    if (outcome.mismatches >= (mismatchesAllowed ? 2 : 1))
        outcome.score = WFSearchMatcher::kRejectedScore;
    return outcome;
}

} // namespace

TEST(WFSearchMatcher, WorkedExamplesAgainstEditorDraft)
{
    struct Case {
        const char* query;
        bool mismatchesAllowed;
        std::int64_t score;
        int mismatches;
        std::vector<int> name;
        std::vector<int> title;
    };
    // Tracing "ed" on "Editor draft.txt": e at column 1 gets 5 plus 1 look-ahead for d, a score of
    // 6. The d at column 2 would add 1 plus 1 for the chain, giving 8. The d at column 8, the
    // title start, adds 4 for 10, so the title's d wins.
    const Case cases[] = {
        // The title-start bonus outweighs the name's second character.
        {"ed", true, 10, 0, {0}, {0}},
        {"dt", true, 7, 0, {}, {6, 0}}, // the t after the dot starts a word
        // Word start after the dot, with the chain and look-ahead bonuses.
        {"txt", true, 11, 0, {}, {8, 7, 6}},
        {"xed", true, 5, 1, {0}, {0}}, // the e no longer opens the query: no +5
        {"xed", false, WFSearchMatcher::kRejectedScore, 1, {0}, {0}},
        {"xxed", true, WFSearchMatcher::kRejectedScore, 2, {0}, {0}},
        {"xxed", false, WFSearchMatcher::kRejectedScore, 2, {0}, {0}},
    };
    WFSearchMatcher matcher;
    auto editor = item("Editor", "draft.txt");
    for (const auto& c : cases) {
        auto outcome = matcher.match(keys(c.query), editor.elements, editor.nameCount, c.mismatchesAllowed);
        EXPECT_EQ(outcome.score, c.score) << c.query;
        EXPECT_EQ(outcome.mismatches, c.mismatches) << c.query;
        EXPECT_EQ(positions(outcome.nameMatches), c.name) << c.query;
        EXPECT_EQ(positions(outcome.titleMatches), c.title) << c.query;
    }
}

TEST(WFSearchMatcher, ReusedTablesGiveTheSameAnswerAfterLongerMatches)
{
    WFSearchMatcher matcher;
    auto editor = item("Editor", "draft.txt");
    auto first = matcher.match(keys("ed"), editor.elements, editor.nameCount, true);
    // 60 a's, the Space and the cut-short b's fill exactly kMaxElements, as the last check
    // confirms, so this run uses far more of the tables than the Editor item before "ed" is
    // matched again.
    auto longer = item(std::string(60, 'a'), std::string(80, 'b'));
    matcher.match(keys(std::string(20, 'b')), longer.elements, longer.nameCount, true);
    auto again = matcher.match(keys("ed"), editor.elements, editor.nameCount, true);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(positions(first.nameMatches), positions(again.nameMatches));
    EXPECT_EQ(longer.elements.size(), static_cast<size_t>(WFSearchMatcher::kMaxElements));
}

// Random queries and items, spaces and word breaks included: the matcher agrees
// with the plain alignment, and its quick test turns away only items the
// alignment rejects (and a good share of them). A small alphabet makes many
// near matches; a larger one gives queries of many distinct characters against
// items as long as the table.
TEST(WFSearchMatcher, AgreesWithThePlainAlignmentAndTheQuickTest)
{
    struct Kind {
        std::string alphabet;
        std::size_t longestName, longestTitle, longestQuery;
        int rounds;
    };
    std::uint32_t seed = 7;
    // A fixed-seed linear congruential generator makes every run draw the same cases; the shift
    // drops the low bits.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    WFSearchMatcher matcher;
    for (const Kind& kind : {Kind{"abcde .", 6, 12, 6, 3000}, Kind{"abcdefghijklmn .-", 20, 90, 20, 600}}) {
        auto text = [&](std::size_t length) {
            std::string s;
            for (std::size_t index = 0; index < length; ++index)
                s += kind.alphabet[next() % kind.alphabet.size()];
            return s;
        };
        int turnedAway = 0;
        for (int round = 0; round < kind.rounds; ++round) {
            // Names and queries have at least one character, while titles may be empty.
            const auto candidate = item(text(1 + next() % kind.longestName), text(next() % kind.longestTitle));
            const auto query = keys(text(1 + next() % kind.longestQuery));
            for (bool allowed : {false, true}) {
                const auto expected = plainAlignment(query, candidate, allowed);
                const auto outcome = matcher.match(query, candidate.elements, candidate.nameCount, allowed);
                ASSERT_EQ(outcome.score, expected.score) << kind.alphabet << " " << round;
                ASSERT_EQ(outcome.mismatches, expected.mismatches) << kind.alphabet << " " << round;
                ASSERT_EQ(positions(outcome.nameMatches), positions(expected.nameMatches)) << kind.alphabet << " " << round;
                ASSERT_EQ(positions(outcome.titleMatches), positions(expected.titleMatches)) << kind.alphabet << " " << round;
                // Whenever the quick test turns an item away, the matcher must have rejected it.
                if (!WFSearchMatcher::mayAccept(query, candidate.elements, allowed)) {
                    ++turnedAway;
                    EXPECT_EQ(outcome.score, WFSearchMatcher::kRejectedScore) << round;
                }
            }
        }
        // turnedAway counts both mismatch settings, so each round can add up to two.
        EXPECT_GT(turnedAway, kind.rounds / 6) << kind.alphabet;
    }
}

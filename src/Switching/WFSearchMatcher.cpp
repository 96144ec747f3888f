#include "Switching/WFSearchMatcher.h"

#include <algorithm>

WFSearchMatcher::WFSearchMatcher()
{
    for (int row = 1; row <= kMaxQueryCharacters; ++row)
        scores_[row][0] = -row;
}

WFSearchMatcher::Outcome WFSearchMatcher::match(const std::vector<std::uint32_t>& query,
                                                const std::vector<Element>& elements, int nameCount,
                                                bool mismatchesAllowed)
{
    const int m = std::min<int>(static_cast<int>(query.size()), kMaxQueryCharacters);
    const int n = std::min<int>(static_cast<int>(elements.size()), kMaxElements);
    const int N = nameCount;
    // 1-based accessors, as the tables are indexed.
    auto q = [&](int j) { return query[static_cast<std::size_t>(j - 1)]; };
    auto e = [&](int i) -> const Element& { return elements[static_cast<std::size_t>(i - 1)]; };

    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const std::int64_t up = scores_[j - 1][i];
            const std::int64_t left = scores_[j][i - 1];
            const std::int64_t diagonal = scores_[j - 1][i - 1];
            std::int64_t candidate;
            if (q(j) != e(i).key) {
                candidate = diagonal - 2;
            } else {
                std::int64_t bonus;
                if (i == 1 && j == 1)
                    bonus = 5; // the first query character on the name's first character
                else if (i >= 3 && i <= N && e(i - 1).kind == Kind::Space)
                    bonus = 3; // a word start inside the name
                else if (i == N + 2)
                    bonus = 4; // the title's first character
                else if (i > N + 2 && e(i - 1).kind != Kind::Other)
                    bonus = 3; // a word start inside the title
                else
                    bonus = 1;
                if (!(i == 1 && j == 1) && j >= 2 && i >= 2) {
                    // The unbroken diagonal chain that ends just before this cell.
                    for (int row = j - 1, column = i - 1; row >= 1 && column >= 1; --row, --column) {
                        if (!(arrows_[row][column] & kDiagonal))
                            break;
                        ++bonus;
                        if (row == 1 || column == 1)
                            break;
                    }
                }
                // Look ahead along the diagonal while the characters keep agreeing.
                for (int k = 1; j + k <= m && i + k <= n && q(j + k) == e(i + k).key; ++k)
                    ++bonus;
                candidate = diagonal + bonus;
            }
            const std::int64_t score = std::max({candidate, left, up - 1});
            scores_[j][i] = score;
            arrows_[j][i] = (candidate == score ? kDiagonal : 0) | (up - 1 == score ? kUp : 0) |
                            (left == score ? kLeft : 0);
        }
    }

    Outcome outcome;
    outcome.score = scores_[m][n];
    int j = m;
    int i = n;
    while (j > 0 && i > 0) {
        const std::int64_t bits = arrows_[j][i];
        if (bits & kUp) {
            --j;
            ++outcome.mismatches;
        } else if (bits & kLeft) {
            --i;
        } else {
            if (scores_[j][i] <= scores_[j - 1][i - 1])
                ++outcome.mismatches;
            else if (i <= N)
                outcome.nameMatches.push_back(i - 1);
            else if (i >= N + 2)
                outcome.titleMatches.push_back(i - N - 2);
            --j;
            --i;
        }
    }
    if (i == 0)
        outcome.mismatches += j; // query characters left over at the start

    if ((!mismatchesAllowed && outcome.mismatches >= 1) || (mismatchesAllowed && outcome.mismatches >= 2))
        outcome.score = kRejectedScore;
    return outcome;
}

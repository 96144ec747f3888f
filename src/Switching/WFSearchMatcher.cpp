#include "Switching/WFSearchMatcher.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

WFSearchMatcher::WFSearchMatcher()
{
    for (int row = 1; row <= kMaxQueryCharacters; ++row)
        scores_[0][row] = -row;
}

WFSearchMatcher::Outcome WFSearchMatcher::match(std::span<const std::uint32_t> query,
                                                std::span<const Element> elements, int nameCount,
                                                bool mismatchesAllowed)
{
    const int m = std::min<int>(static_cast<int>(query.size()), kMaxQueryCharacters);
    const int n = std::min<int>(static_cast<int>(elements.size()), kMaxElements);
    const int N = nameCount;
    // 1-based accessors, as the tables are indexed.
    auto q = [&](int j) { return query[static_cast<std::size_t>(j - 1)]; };
    auto e = [&](int i) -> const Element& { return elements[static_cast<std::size_t>(i - 1)]; };

    prepare(query.first(static_cast<std::size_t>(m)));

    // A column of mismatches equals the column before: the cell to the left
    // never falls more than one below the cell above it, so it beats both the
    // diagonal (less two) and the cell above (less one). It is not written; it
    // reads the last column written before it, and no cell of it is a diagonal
    // step. Only the columns whose element equals a query character are listed.
    std::array<std::uint8_t, kMaxElements> written;
    const int writtenCount = listColumnsToWrite(elements.first(static_cast<std::size_t>(n)), written);
    // The column that holds column i's cells, for the w-th listed column at or
    // before it (w < 0: none, column 0).
    auto storedAt = [&](int w) { return w < 0 ? std::size_t(0) : std::size_t(written[static_cast<std::size_t>(w)]); };

    for (int w = 0; w < writtenCount; ++w) {
        const int i = written[static_cast<std::size_t>(w)];
        const std::size_t previousColumn = storedAt(w - 1);
        const auto& previous = scores_[previousColumn];
        // A column read through another holds no diagonal step: column 0's chains
        // (all 0) stand for it.
        const auto& previousChains = chains_[previousColumn == std::size_t(i - 1) ? previousColumn : 0];
        auto& column = scores_[static_cast<std::size_t>(i)];
        auto& chains = chains_[static_cast<std::size_t>(i)];
        // What a match in this column earns before the chain and look-ahead.
        std::int32_t columnBonus = 1;
        if (i >= 3 && i <= N && e(i - 1).kind() == Kind::Space)
            columnBonus = 3; // a word start inside the name
        else if (i == N + 2)
            columnBonus = 4; // the title's first character
        else if (i > N + 2 && e(i - 1).kind() != Kind::Other)
            columnBonus = 3; // a word start inside the title
        // A row that differs from the element takes the cell to the left or the
        // one above less one (the diagonal less two never wins, see above); the
        // rows that match are handled one by one.
        std::int32_t up = column[0];
        int j = 1;
        auto differingUpTo = [&](int end) {
            for (; j < end; ++j) {
                const auto r = static_cast<std::size_t>(j);
                up = std::max(previous[r], up - 1);
                column[r] = up;
                chains[r] = 0;
            }
        };
        for (std::uint32_t rows = queryRows_[e(i).key()]; rows != 0; rows &= rows - 1) {
            differingUpTo(std::countr_zero(rows));
            const auto r = static_cast<std::size_t>(j);
            // The first query character on the name's first character earns
            // most; the chain ending just before this cell adds its length
            // (nothing in row 1 or column 1, whose diagonal is row or column 0).
            std::int32_t bonus = (i == 1 && j == 1 ? 5 : columnBonus) + previousChains[r - 1];
            // Look ahead along the diagonal while the characters keep agreeing.
            for (int k = 1; j + k <= m && i + k <= n && q(j + k) == e(i + k).key(); ++k)
                ++bonus;
            const std::int32_t candidate = previous[r - 1] + bonus;
            const std::int32_t score = std::max(candidate, std::max(previous[r], up - 1));
            column[r] = score;
            chains[r] = candidate == score ? static_cast<std::uint8_t>(previousChains[r - 1] + 1) : 0;
            up = score;
            ++j;
        }
        differingUpTo(m + 1);
    }

    // The walk back keeps w at the last listed column at or before i.
    int w = writtenCount - 1;
    Outcome outcome;
    outcome.score = scores_[storedAt(w)][static_cast<std::size_t>(m)];
    int j = m;
    int i = n;
    while (j > 0 && i > 0) {
        const auto& column = scores_[storedAt(w)];
        const auto r = static_cast<std::size_t>(j);
        const std::int32_t score = column[r];
        if (column[r - 1] - 1 == score) {
            --j;
            ++outcome.mismatches;
        } else if (storedAt(w) != std::size_t(i)) {
            // A column of mismatches holds the values of the column it reads, as
            // does every column between: the walk goes left through all of them.
            i = static_cast<int>(storedAt(w));
        } else if (scores_[storedAt(w - 1)][r] == score) {
            --i;
            --w;
        } else {
            if (score <= scores_[storedAt(w - 1)][r - 1])
                ++outcome.mismatches;
            else if (i <= N)
                outcome.nameMatches.push_back(i - 1);
            else if (i >= N + 2)
                outcome.titleMatches.push_back(i - N - 2);
            --j;
            --i;
            --w;
        }
    }
    if (i == 0)
        outcome.mismatches += j; // query characters left over at the start

    if ((!mismatchesAllowed && outcome.mismatches >= 1) || (mismatchesAllowed && outcome.mismatches >= 2))
        outcome.score = kRejectedScore;
    return outcome;
}

void WFSearchMatcher::prepare(std::span<const std::uint32_t> query)
{
    // Every item of a keystroke is matched against the same query.
    if (std::equal(query.begin(), query.end(), preparedQuery_.begin(), preparedQuery_.end()))
        return;
    for (std::uint32_t key : preparedQuery_) {
        if (key < Element::kUnkeyed)
            queryRows_[key] = 0;
    }
    preparedQuery_.assign(query.begin(), query.end());
    // The rows each key matches; keys the elements cannot hold match none.
    distinctKeyCount_ = 0;
    for (std::size_t j = 1; j <= query.size(); ++j) {
        const std::uint32_t key = query[j - 1];
        if (key >= Element::kUnkeyed)
            continue;
        if (key >= queryRows_.size())
            queryRows_.resize(std::size_t(key) + 1, 0);
        if (queryRows_[key] == 0) {
            if (distinctKeyCount_ < distinctKeys_.size())
                distinctKeys_[distinctKeyCount_] = static_cast<std::uint16_t>(key);
            ++distinctKeyCount_;
        }
        queryRows_[key] |= std::uint32_t(1) << j;
    }
}

int WFSearchMatcher::listColumnsToWrite(std::span<const Element> elements,
                                        std::array<std::uint8_t, kMaxElements>& written) const
{
    // One bit per element (from 0) that equals a query character.
    std::array<std::uint64_t, 2> equal{};
    std::size_t at = 0;
#if defined(__SSE2__)
    // Eight elements at a time against each distinct query key, when there are
    // few enough of them to beat a lookup per element.
    const bool fewKeys = distinctKeyCount_ <= distinctKeys_.size();
    const std::size_t keyCount = std::min(distinctKeyCount_, distinctKeys_.size());
    __m128i keys[8];
    for (std::size_t k = 0; k < keyCount; ++k)
        keys[k] = _mm_set1_epi16(static_cast<short>(distinctKeys_[k]));
    if (fewKeys) {
        for (; at + 8 <= elements.size(); at += 8) {
            // The key sits above the kind's two bits.
            const __m128i values =
                _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(elements.data() + at)), 2);
            __m128i hits = _mm_setzero_si128();
            for (std::size_t k = 0; k < keyCount; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi16(values, keys[k]));
            const auto bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(hits, _mm_setzero_si128())));
            equal[at / 64] |= bits << (at % 64);
        }
    }
#endif
    for (; at < elements.size(); ++at) {
        const std::uint32_t key = elements[at].key();
        const std::uint64_t hit = key < queryRows_.size() && queryRows_[key] != 0;
        equal[at / 64] |= hit << (at % 64);
    }
    int count = 0;
    for (std::size_t word = 0; word < equal.size(); ++word) {
        for (std::uint64_t bits = equal[word]; bits != 0; bits &= bits - 1)
            written[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(64 * word + std::countr_zero(bits) + 1);
    }
    return count;
}

bool WFSearchMatcher::mayAccept(std::span<const std::uint32_t> query, std::span<const Element> elements,
                                bool mismatchesAllowed)
{
    const int m = std::min<int>(static_cast<int>(query.size()), kMaxQueryCharacters);
    const int n = std::min<int>(static_cast<int>(elements.size()), kMaxElements);
    auto key = [&](int i) { return elements[static_cast<std::size_t>(i)].key(); };
    auto q = [&](int j) { return query[static_cast<std::size_t>(j)]; };

    // after[k]: elements used by matching the first k query characters as early
    // as possible (n + 1 once they no longer fit).
    std::array<int, kMaxQueryCharacters + 1> after{};
    for (int j = 0, i = 0; j < m; ++j) {
        while (i < n && key(i) != q(j))
            ++i;
        after[static_cast<std::size_t>(j + 1)] = i < n ? ++i : n + 1;
    }
    if (after[static_cast<std::size_t>(m)] <= n)
        return true;
    if (!mismatchesAllowed)
        return false;

    // Walking back from the end: `start` is where the query's characters after
    // the one left out can begin when matched as late as possible.
    int start = n;
    for (int skipped = m - 1; skipped >= 0; --skipped) {
        if (after[static_cast<std::size_t>(skipped)] <= start)
            return true;
        if (skipped == 0)
            break;
        do
            --start;
        while (start >= 0 && key(start) != q(skipped));
        if (start < 0)
            return false;
    }
    return false;
}

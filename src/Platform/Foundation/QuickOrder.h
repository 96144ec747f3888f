#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace plat::text {

// The order of localizedCaseInsensitiveCompare for text of common characters
// (Latin letters, digits, punctuation, combining marks), worked out from a
// table instead of by ICU per text. The table is made once per locale from the
// locale's own collator: each common character's collation weights, without
// the characters that could join the one before them in one of the locale's
// contractions, so what the table says is what the collator says. A locale
// whose collator has settings the table cannot follow (French accents, numeric
// order, reordered scripts) gets an empty table; text with other characters is
// left to the collator.
class QuickOrder {
public:
    // The table of the current locale, made on first use and shared.
    static std::shared_ptr<const QuickOrder> forCurrentLocale();

    const std::string& locale() const { return locale_; }
    // A table that knows no character: every text goes to the collator.
    bool isEmpty() const { return table_.empty(); }

    // How much of a prefix written by `prefix` holds.
    struct Prefix {
        // How many bytes of primary weights are sure: two texts whose first
        // sure bytes differ are in the order of those bytes. A whole text's
        // bytes are all sure.
        std::size_t known = 0;
        // The bytes hold every primary weight of the text (it ended there),
        // then a zero and its first secondary weights.
        bool isWhole = false;
        // The bytes hold all there is to the text's order, with a zero left
        // after them: texts with the same bytes are equal.
        bool isExact = false;
    };
    // Writes the primary weights of `text`'s first characters into `prefix`, one
    // byte each from 1; zeros after them, except that a whole text's secondary
    // weights follow after one zero, as far as they fit (where the weight of
    // plain letters is the lowest, only the others, with their places, and
    // how many there are). The primary weights
    // are sure up to the end of the prefix, the end of the text, or the
    // character before an uncommon one. A caller that has read the text's
    // first `printableLead` bytes as printable ASCII says so: their weights
    // are then written without a look at each.
    Prefix prefix(std::string_view text, std::span<std::uint8_t> prefix, std::size_t printableLead = 0) const;
    // Whether the table knows the order of `text`: it holds common characters only.
    bool isCommon(std::string_view text) const;
    // The collator's order of two texts known to be common: it reads them only
    // as far as their first difference.
    std::weak_ordering compareCommon(std::string_view a, std::string_view b) const;

private:
    // The table for `collator`, the locale's case-insensitive one.
    QuickOrder(std::string locale, const UCollator* collator);
    // A common character's weights: its collation elements (at most two) as
    // ranks among the table's primary and secondary weights, and its canonical
    // combining classes at its start and end.
    struct Weights {
        std::uint8_t primaries[2] = {0, 0};
        std::uint8_t secondaries[2] = {0, 0};
        std::uint8_t count = 0;
        std::uint8_t leadClass = 0;
        std::uint8_t trailClass = 0;
        bool isCommon = false;
    };
    const Weights* weightsOf(char32_t character) const;
    // Where a walk over a common text's collation elements is.
    struct Position {
        std::int32_t offset = 0;
        const Weights* weights = nullptr;
        std::uint8_t element = 0;
    };
    // The weights of the element at `at`, which moves past it; false at the end.
    bool nextElement(std::string_view text, Position& at, std::uint8_t& primary, std::uint8_t& secondary) const;

    std::string locale_;
    std::vector<Weights> table_; // by code point
    // The rank of the secondary weight of letters without accents, when it is
    // the lowest; 0 otherwise.
    std::uint8_t plainSecondary_ = 0;
    // By a text's byte: the primary weight of each ASCII character of one
    // element with a primary weight and the plain secondary one; 0 for the
    // others, for bytes past ASCII, and for all without a plain secondary
    // weight. Most titles are made of these.
    std::array<std::uint8_t, 256> plainAsciiPrimaries_{};
    // Whether every printable ASCII character is plain.
    bool printableAsciiIsPlain_ = false;
};

} // namespace plat::text

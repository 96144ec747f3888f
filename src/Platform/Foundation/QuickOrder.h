#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

    // How much of a prefix written by `prefix` holds.
    struct Prefix {
        // How many of its bytes are certain: two texts whose first `known`
        // bytes differ are in the order of those bytes.
        std::size_t known = 0;
        // The bytes hold every primary weight of the text (it ended there).
        bool isWhole = false;
    };
    // Writes the primary weights of `text`'s first characters into `prefix`, one
    // byte each from 1, zeros after them. The bytes are certain up to the end of
    // the prefix, the end of the text, or the character before an uncommon one.
    Prefix prefix(std::string_view text, std::span<std::uint8_t> prefix) const;
    // The collator's order of two texts of common characters; nothing when
    // either holds another.
    std::optional<std::weak_ordering> compare(std::string_view a, std::string_view b) const;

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
    // Appends the primary and secondary weights of `text`; false when it holds
    // an uncommon character.
    bool weightsOf(std::string_view text, std::vector<std::uint8_t>& primaries,
                   std::vector<std::uint8_t>& secondaries) const;

    std::string locale_;
    std::vector<Weights> table_; // by code point
};

} // namespace plat::text

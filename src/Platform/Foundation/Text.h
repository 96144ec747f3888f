#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Text helpers over ICU. Strings are UTF-8; positions and lengths that the
// system shows or stores are counted in UTF-16 code units, as the platform counts
// them. Invalid UTF-8 reads as U+FFFD.
namespace plat::text {

struct Utf16Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const Utf16Range&) const = default;
};

// One user-perceived character (grapheme cluster) and where it lies.
struct ComposedCharacter {
    std::string text;
    Utf16Range range;
    bool operator==(const ComposedCharacter&) const = default;
};

// The locale that the localized helpers follow ("tr_TR", "en_US", ...). It
// starts as the process's locale; tests pin it.
void setCurrentLocale(const std::string& identifier);
std::string currentLocale();

// Canonical decomposition (NFD).
std::string decomposed(std::string_view text);
// The UTF-8 form of one code point.
std::string fromCodePoint(char32_t codePoint);
// Canonical composition (NFC).
std::string composed(std::string_view text);
// Uppercase by the rules of no particular language.
std::string uppercased(std::string_view text);
// Whether every character is a letter, digit, punctuation mark or symbol.
bool isPrintableSymbol(std::string_view text);
// Lowercase by the rules of no particular language.
std::string lowercased(std::string_view text);
// Lowercase by the rules of the current locale (Turkish "I" becomes dotless "ı").
std::string localizedLowercased(std::string_view text);

// Whether `byte` is printable ASCII (0x20 to 0x7E).
inline bool isPrintableAscii(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

// Eight bytes of text as a word with the first byte lowest, on either byte order.
inline std::uint64_t textWordAt(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::little ? word : __builtin_bswap64(word);
}

// The high bit of each byte of `word` that is not printable ASCII (0x20 to
// 0x7E): a byte past ASCII sets it, 0x7F and above reach it when one is added,
// bytes from 0x20 when 0x60 is. Adding carries into the next byte only from a
// byte past ASCII, so the lowest bit set is always right (later ones may not
// be), and the word is all printable ASCII exactly when none is set. Lets a
// loop over plain text take eight bytes a step.
inline std::uint64_t notPrintableAsciiBits(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    return (word | (word + kOnes) | ~(word + 0x60 * kOnes)) & kHighBits;
}

std::vector<ComposedCharacter> composedCharacters(std::string_view text);
std::size_t utf16Length(std::string_view text);
// Well-formed UTF-8: no stray, truncated or overlong sequences, no surrogates.
bool isValidUtf8(std::string_view text);
// The part of `text` in `range` (clamped to the text).
std::string utf16Substring(std::string_view text, Utf16Range range);

// Equal when only letter case and diacritics differ, in the current locale: the
// locale decides what case is (Turkish "I" pairs with dotless "ı"); diacritics are
// the combining marks of the canonical decomposition, in every locale. Nothing else
// is ignored: width, compatibility forms, kana type, variation selectors and
// invisible characters all count.
bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b);
// The form that this equality compares: lowercased by the current locale's rules
// and case-folded, decomposed, without the combining marks that follow a base
// character, and with the letters with a stroke (ø, đ, ł, ħ, ŧ) read as their base
// letter.
std::string foldedIgnoringCaseAndDiacritics(std::string_view text);
// The same for a locale named explicitly.
std::string foldedIgnoringCaseAndDiacritics(std::string_view text, const std::string& locale);
// The order of the current locale, letter case ignored (for sorting names).
std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// Code-point order after case folding, the same in every locale.
std::weak_ordering caseInsensitiveCompare(std::string_view a, std::string_view b);

// A byte string whose plain byte order and equality are those of
// localizedCaseInsensitiveCompare: made once per text, it makes repeated
// comparisons of the same texts cheap.
std::string localizedCaseInsensitiveSortKey(std::string_view text);
// The first bytes of that key, as many as fit in `prefix`, without making the
// rest (cheaper for long texts): answers how many it wrote, fewer than fit when
// they are the whole key. Two texts whose prefixes differ are in the order of
// their prefixes' bytes.
std::size_t localizedCaseInsensitiveSortKeyPrefix(std::string_view text, std::span<std::uint8_t> prefix);

} // namespace plat::text

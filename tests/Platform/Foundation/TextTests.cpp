#include "Platform/Foundation/Text.h"
#include "Support/SimulatedWorld.h"

namespace text = plat::text;
using text::ComposedCharacter;

namespace {

using TextTest = wftest::WorldTest;

const char* const kEAcute = "\u00e9";          // é as one code point
const char* const kEAcuteDecomposed = "e\u0301"; // e + combining acute
const char* const kThumbsUpMedium = "\U0001F44D\U0001F3FD";
const char* const kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
const char* const kFlagFrance = "\U0001F1EB\U0001F1F7";

TEST_F(TextTest, CanonicalDecomposition)
{
    const std::vector<std::pair<std::string, std::string>> rows{
        {kEAcute, kEAcuteDecomposed},
        {kEAcuteDecomposed, kEAcuteDecomposed},
        {"\u212B", "A\u030A"}, // Angstrom sign
        {"\uD55C", "\u1112\u1161\u11AB"}, // Hangul syllable into its jamo
        {"plain", "plain"},
        {kThumbsUpMedium, kThumbsUpMedium},
    };
    for (auto& [input, expected] : rows)
        EXPECT_EQ(text::decomposed(input), expected) << input;
}

TEST_F(TextTest, ComposedCharactersCarryTheirUtf16Ranges)
{
    const std::vector<std::pair<std::string, std::vector<ComposedCharacter>>> rows{
        {std::string(kEAcuteDecomposed) + "a", {{kEAcuteDecomposed, {0, 2}}, {"a", {2, 1}}}},
        {"a\U0001F600b", {{"a", {0, 1}}, {"\U0001F600", {1, 2}}, {"b", {3, 1}}}},
        {std::string(kThumbsUpMedium) + "x", {{kThumbsUpMedium, {0, 4}}, {"x", {4, 1}}}},
        {kFamily, {{kFamily, {0, 8}}}},
        {std::string(kFlagFrance) + kEAcute, {{kFlagFrance, {0, 4}}, {kEAcute, {4, 1}}}},
        {"", {}},
    };
    for (auto& [input, expected] : rows)
        EXPECT_EQ(text::composedCharacters(input), expected) << input;

    EXPECT_EQ(text::utf16Length("a\U0001F600b"), 4u);
    EXPECT_EQ(text::utf16Length(kEAcuteDecomposed), 2u);
    EXPECT_EQ(text::utf16Length(kFamily), 8u);
    EXPECT_EQ(text::utf16Substring("a\U0001F600b", {1, 2}), "\U0001F600");
    EXPECT_EQ(text::utf16Substring("abc", {2, 10}), "c"); // clamped
}

TEST_F(TextTest, LowercasingWithAndWithoutTheCurrentLocale)
{
    struct Row {
        const char* locale;
        std::string input;
        std::string localized;
        std::string plain;
    };
    const std::vector<Row> rows{
        {"tr_TR", "I", "\u0131", "i"},          // dotless i only in Turkish
        {"tr_TR", "\u0130", "i", "i\u0307"},    // dotted capital I
        {"tr_TR", "ISTANBUL", "\u0131stanbul", "istanbul"},
        {"en_US", "I", "i", "i"},
        {"en_US", "\u00C9COLE", "\u00e9cole", "\u00e9cole"},
        {"en_US", "\U0001F600A", "\U0001F600a", "\U0001F600a"},
    };
    for (auto& row : rows) {
        text::setCurrentLocale(row.locale);
        EXPECT_EQ(text::localizedLowercased(row.input), row.localized) << row.locale << " " << row.input;
        EXPECT_EQ(text::lowercased(row.input), row.plain) << row.input;
    }
}

// Equal ignoring case and diacritics, and nothing else.
TEST_F(TextTest, ComparisonsIgnoringCaseAndDiacritics)
{
    struct Row {
        const char* locale;
        std::string a;
        std::string b;
        bool equal;
    };
    const std::vector<Row> rows{
        // Case and diacritics, composed or decomposed.
        {"en_US", "e", kEAcute, true},
        {"en_US", "E", kEAcuteDecomposed, true},
        {"en_US", kEAcute, kEAcuteDecomposed, true},
        {"en_US", "resume", "R\u00e9sum\u00e9", true},
        {"en_US", "\u00c5", "a", true},
        {"en_US", "\u03a3", "\u03c2", true},   // capital and final sigma
        {"en_US", "\u0438", "\u0439", true},   // и / й: the breve is a combining mark
        {"en_US", "\u0415", "\u0451", true},   // Е / ё
        {"en_US", "\u0627", "\u0622", true},   // ا / آ: madda above
        {"en_US", "\u304b", "\u304c", true},   // か / が: the voicing mark
        {"sv_SE", "\u00e4", "a", true},         // a diacritic in every locale
        // Letters with a stroke read as their base letter.
        {"en_US", "\u00d8", "o", true},
        {"en_US", "\u0142", "L", true},
        {"en_US", "\u0111", "d", true},
        {"en_US", "\u0127", "h", true},
        // The locale decides what case is: Turkish I pairs with dotless ı, İ with i.
        {"en_US", "I", "i", true},
        {"en_US", "\u0130", "i", true},
        {"en_US", "\u0131", "i", false},
        {"tr_TR", "I", "i", false},
        {"tr_TR", "I", "\u0131", true},
        {"tr_TR", "\u0130", "i", true},
        {"tr_TR", "I\u0307", "i", true},         // İ decomposed
        // Not a difference of case or diacritics.
        {"en_US", "a", "b", false},
        {"en_US", "ab", "a", false},
        {"en_US", "a", "\uff41", false},         // full-width ａ
        {"en_US", "A", "\uff21", false},
        {"en_US", "\uff21", "\uff41", true},   // full-width, case only
        {"en_US", "2", "\u00b2", false},         // superscript
        {"en_US", "fi", "\ufb01", false},        // ligature
        {"en_US", "\u00df", "ss", false},
        {"en_US", " ", "\u00a0", false},         // no-break space
        {"en_US", "\u30a2", "\u3042", false},   // ア / あ: kana type
        {"en_US", "\u263a", "\u263a\ufe0f", false}, // variation selector
        {"en_US", "\u00ad", "\u200b", false},   // soft hyphen / zero-width space
        {"en_US", "\u200b", "\u2060", false},   // zero-width space / word joiner
        {"en_US", "a", "a\u00ad", false},
        {"en_US", "\u00f0", "d", false},         // eth is a letter of its own
        {"en_US", "\u0301", "", false},          // a lone mark stands for itself
    };
    for (const auto& row : rows) {
        text::setCurrentLocale(row.locale);
        EXPECT_EQ(text::equalIgnoringCaseAndDiacritics(row.a, row.b), row.equal)
            << row.locale << " " << row.a << " / " << row.b;
    }
}

TEST_F(TextTest, LocalizedAndPlainCaseInsensitiveOrdering)
{
    using std::weak_ordering;
    struct Row {
        std::string a;
        std::string b;
        weak_ordering localized;
        weak_ordering plain;
    };
    const std::vector<Row> rows{
        {"apple", "Banana", weak_ordering::less, weak_ordering::less},
        {"ABC", "abc", weak_ordering::equivalent, weak_ordering::equivalent},
        {"Z", "a", weak_ordering::greater, weak_ordering::greater},
        // é sorts with e for the locale, but after every ASCII letter by code point.
        {kEAcute, "f", weak_ordering::less, weak_ordering::greater},
        {"Apfel", "\u00c4pfel", weak_ordering::less, weak_ordering::less},
    };
    for (auto& row : rows) {
        EXPECT_EQ(text::localizedCaseInsensitiveCompare(row.a, row.b), row.localized) << row.a << " / " << row.b;
        EXPECT_EQ(text::localizedCaseInsensitiveSortKey(row.a) <=> text::localizedCaseInsensitiveSortKey(row.b),
                  row.localized)
            << row.a << " / " << row.b;
        EXPECT_EQ(text::caseInsensitiveCompare(row.a, row.b), row.plain) << row.a << " / " << row.b;
    }
    // The locale decides: Swedish sorts ä after z.
    text::setCurrentLocale("sv_SE");
    EXPECT_EQ(text::localizedCaseInsensitiveCompare("\u00e4", "z"), weak_ordering::greater);
}

} // namespace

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

TEST_F(TextTest, ComparisonsIgnoringCaseAndDiacritics)
{
    const std::vector<std::tuple<std::string, std::string, bool>> rows{
        {"e", kEAcute, true},
        {"E", kEAcuteDecomposed, true},
        {kEAcute, kEAcuteDecomposed, true},
        {"resume", "R\u00e9sum\u00e9", true},
        {"a", "b", false},
        {"ab", "a", false},
    };
    for (auto& [a, b, equal] : rows) {
        EXPECT_EQ(text::equalIgnoringCaseAndDiacritics(a, b), equal) << a << " / " << b;
        EXPECT_EQ(text::sortKeyIgnoringCaseAndDiacritics(a) == text::sortKeyIgnoringCaseAndDiacritics(b), equal)
            << a << " / " << b;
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
    EXPECT_FALSE(text::equalIgnoringCaseAndDiacritics("\u00e4", "a"));
}

} // namespace

#include "Platform/Foundation/QuickOrder.h"
#include "Platform/Foundation/Text.h"
#include "Support/SimulatedWorld.h"

#include <array>
#include <optional>
#include <random>

namespace text = plat::text;

namespace {

using QuickOrderTest = wftest::WorldTest;
using Prefix = std::array<std::uint8_t, 16>;

// What a sort of prefixes may take for granted: where two prefixes differ
// within the bytes both are sure of (all of a whole text's), the texts are in
// the order of those bytes; exact prefixes that are the same are of equal texts.
std::optional<std::weak_ordering> orderOfPrefixes(const text::QuickOrder& order, const std::string& a,
                                                  const std::string& b)
{
    Prefix bytesA{};
    Prefix bytesB{};
    const auto prefixA = order.prefix(a, bytesA);
    const auto prefixB = order.prefix(b, bytesB);
    const std::size_t sureA = prefixA.isWhole ? bytesA.size() : prefixA.known;
    const std::size_t sureB = prefixB.isWhole ? bytesB.size() : prefixB.known;
    for (std::size_t index = 0; index < std::min(sureA, sureB); ++index) {
        if (bytesA[index] != bytesB[index])
            return bytesA[index] <=> bytesB[index];
    }
    if (prefixA.isExact && prefixB.isExact)
        return std::weak_ordering::equivalent;
    return std::nullopt;
}

// The table's order of two texts, where it knows both.
std::optional<std::weak_ordering> orderOfCommonTexts(const text::QuickOrder& order, const std::string& a,
                                                     const std::string& b)
{
    if (!order.isCommon(a) || !order.isCommon(b))
        return std::nullopt;
    return order.compareCommon(a, b);
}

// Texts of common characters and a few others, alike enough that many pairs
// differ only far in, or only in accents, letter case or punctuation.
class TextMaker {
public:
    std::string text()
    {
        static const char* const pieces[] = {
            "a", "b", "c", "e", "h", "i", "l", "o", "s", "z", "A", "C", "I", "L", "O", "Z", "aa", "ch", "cs", "ll",
            "0", "1", "9", " ", "-", "_", ".", ",", "'", "(", "/", "#", "\u0301", "\u0300", "\u0308", "\u030a",
            "\u0327", "\u0323", "\u030c", "\u00df", "\u00e6", "\u00f8", "\u0111", "\u0142", "\u0131", "\u0130",
            "\u00e9", "\u00c5", "\u00b7", "\u2014", "\u2013", "\u2019", "\u00a0", "\u00ad", "\u00b2", "\u044f",
            "\u3042", "\U0001F600",
        };
        std::uniform_int_distribution<std::size_t> length(0, 20);
        std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
        std::string made;
        for (std::size_t count = length(random_); count > 0; --count)
            made += pieces[piece(random_)];
        return made;
    }
    // `text` with one piece changed, added or removed somewhere.
    std::string near(const std::string& text)
    {
        std::uniform_int_distribution<std::size_t> at(0, text.size());
        std::string other = text;
        const std::size_t place = at(random_);
        other.insert(place, this->text().substr(0, 3));
        return text::isValidUtf8(other) ? other : text + "x";
    }

private:
    std::mt19937 random_{20261215};
};

TEST_F(QuickOrderTest, AgreesWithTheCollatorOfEachLocale)
{
    struct Row {
        std::string a;
        std::string b;
    };
    const std::vector<Row> rows{
        {"apple", "Banana"},
        {"ABC", "abc"},
        {"resume", "re\u0301sume\u0301"},
        {"re\u0301sume", "resume\u0301"},
        {"Stra\u00dfe", "Strasse"},
        {"Strasse", "Strase"},
        {"cote", "co\u0302te"},
        {"co\u0302te", "cote\u0301"},
        {"Report \u2014 Draft", "Report - Draft"},
        {"l\u00b7l", "ll"},
        {"ch", "h"},
        {"aa", "z"},
        {"A\u0308pfel", "Apfel"},
        {"A\u030angstr\u00f6m", "Zebra"},
        {"\u0131", "i"},
        {"I", "i"},
        {"a\u0301\u0323", "a\u0323\u0301"},
        {"report 2", "report 10"},
        {"", "a"},
    };
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "fr_CA", "sv_SE", "da_DK", "cs_CZ", "tr_TR", "hu_HU",
                               "lt_LT", "es_ES", "ca_ES", "ru_RU", "ja_JP", "vi_VN"}) {
        text::setCurrentLocale(locale);
        const auto order = text::QuickOrder::forCurrentLocale();
        ASSERT_TRUE(order);
        EXPECT_EQ(order->locale(), locale);
        std::vector<Row> pairs = rows;
        TextMaker maker;
        for (int pair = 0; pair < 1500; ++pair) {
            std::string a = maker.text();
            pairs.push_back({a, pair % 2 ? maker.text() : maker.near(a)});
        }
        int compared = 0;
        for (const auto& [a, b] : pairs) {
            const auto expected = text::localizedCaseInsensitiveCompare(a, b);
            if (const auto quick = orderOfCommonTexts(*order, a, b)) {
                ++compared;
                EXPECT_EQ(*quick, expected) << locale << ": " << a << " / " << b;
            }
            if (const auto byPrefixes = orderOfPrefixes(*order, a, b)) {
                EXPECT_EQ(*byPrefixes, expected) << locale << " (prefixes): " << a << " / " << b;
            }
        }
        // Locales without contractions of common letters follow the table for most texts.
        if (std::string(locale) == "en_US" || std::string(locale) == "de_DE") {
            EXPECT_GT(compared, 300) << locale;
        }
    }
}

TEST_F(QuickOrderTest, PrefixesAreSureUpToTheCharacterBeforeAnUncommonOne)
{
    text::setCurrentLocale("en_US");
    const auto order = text::QuickOrder::forCurrentLocale();
    Prefix bytes{};
    struct Row {
        std::string text;
        std::size_t known;
        bool isWhole;
        bool isExact;
    };
    const std::vector<Row> rows{
        {"", 0, true, true},
        {"abc", 3, true, true},
        {"Abc", 3, true, true},
        {"a\u0301bc", 3, true, true},
        {"a\u0301b\u0301c\u0323\u0301", 3, true, true}, // accents in two bytes each
        {"Stra\u00dfe", 7, true, true}, // ß weighs as "ss"
        {"abcdefg", 7, true, true},
        {"abcdefgh", 8, true, true},      // no accents: the primary weights hold all
        {"abcdefgh\u0301", 8, true, true},
        {"a\u0301b\u0301c\u0301d\u0301efgh", 8, true, false}, // no zero left after the accents
        {"abcdefghijklm", 13, true, true},
        {"abcdefghijklmn", 14, true, false}, // no room for the count
        {"abcdefghijklmnopqrstuvwxyz", 16, false, false},
        {"abcdefghijklmnop", 16, true, false},
        // Not sure of the character before an uncommon one: the two may form one.
        {"abc\u044f", 2, false, false},
        {"l\u00b7", 0, false, false},
        {"\U0001F600abc", 0, false, false},
        {"abc\u3042", 2, false, false}, // three bytes
        // Bytes that are not UTF-8 count as uncommon characters: cut short,
        // without their continuation, or an overlong form.
        {"abc\xC3", 2, false, false},
        {"abc\xC3z", 2, false, false},
        {"abc\xC1\xA1", 2, false, false}, // "a" in two bytes
    };
    for (const auto& row : rows) {
        const auto prefix = order->prefix(row.text, bytes);
        EXPECT_EQ(prefix.known, row.known) << row.text;
        EXPECT_EQ(prefix.isWhole, row.isWhole) << row.text;
        EXPECT_EQ(prefix.isExact, row.isExact) << row.text;
        for (std::size_t index = prefix.known; index < bytes.size() && !prefix.isWhole; ++index)
            EXPECT_EQ(bytes[index], 0) << row.text;
    }
    // A text that ends inside a character is not read past its end, even where
    // the rest of the character follows.
    const std::string_view cutShort("abc\xC3\xA9", 4);
    EXPECT_EQ(order->prefix(cutShort, bytes).known, 2u);
    // Swedish joins A and a later diaeresis, also over other marks.
    text::setCurrentLocale("sv_SE");
    const auto swedish = text::QuickOrder::forCurrentLocale();
    EXPECT_EQ(swedish->prefix("abcdefghijklmnoA\u0327\u0308", bytes).known, 15u);
    EXPECT_EQ(swedish->prefix("abcdefghijklmnoAb\u0327\u0308", bytes).known, 16u);
    EXPECT_EQ(swedish->prefix("abcdefghijklmnopA\u0327\u0308", bytes).known, 16u);
    Prefix other{};
    order->prefix("ABC", other);
    order->prefix("abc", bytes);
    EXPECT_EQ(bytes, other);
}

// Every character counts, wherever it stands among runs of printable ASCII:
// before, inside or after a step of eight bytes, or as the last byte.
TEST_F(QuickOrderTest, ACommonTextHoldsOnlyCommonCharacters)
{
    text::setCurrentLocale("en_US");
    const auto order = text::QuickOrder::forCurrentLocale();
    struct Row {
        std::string text;
        bool isCommon;
    };
    const std::vector<Row> rows{
        {"", true},
        {"Quarterly Report (Draft) 2026-12-14", true},
        {"Quarterly Re\u0301sume\u0301 \u2014 cafe\u0301", true},
        {"Quarterly\tReport", false},
        {"abcdefgh\x7f", false},
        {"abcdefg\u044f", false},
        {"\u044fabcdefghijklmnop", false},
        {"abcdefghijklmno\u3042pqrstuvwxyz", false},
        {"abcdefghijklmnopqrstuvwx\U0001F600", false},
        {"abcdefgha\u0301\u0323", false}, // marks out of canonical order
        {"abcdefgha\u0323\u0301", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(order->isCommon(row.text), row.isCommon) << row.text;
}

// A caller that has read the first characters as printable ASCII may say so;
// the prefix is the same, whatever part of them it names.
TEST_F(QuickOrderTest, PrefixesFollowingAPrintableLeadAreTheSame)
{
    static const char* const starts[] = {"", "Quarterly Report ", "abcdefghijklmnopqrstuvwxyz0123456789 ", "chata ",
                                         "A", "x-y_z/"};
    for (const char* locale : {"en_US", "sv_SE", "cs_CZ", "hu_HU", "ja_JP"}) {
        text::setCurrentLocale(locale);
        const auto order = text::QuickOrder::forCurrentLocale();
        TextMaker maker;
        for (int count = 0; count < 2000; ++count) {
            const std::string text = starts[count % std::size(starts)] + maker.text();
            std::size_t lead = 0;
            while (lead < text.size() && text::isPrintableAscii(static_cast<unsigned char>(text[lead])))
                ++lead;
            std::array<std::uint8_t, 32> expected{};
            const auto whole = order->prefix(text, expected);
            for (const std::size_t said : {lead, lead / 2, std::min<std::size_t>(lead, 1)}) {
                std::array<std::uint8_t, 32> bytes{};
                const auto prefix = order->prefix(text, bytes, said);
                EXPECT_EQ(bytes, expected) << locale << ": " << text << " (" << said << ")";
                EXPECT_EQ(prefix.known, whole.known) << locale << ": " << text;
                EXPECT_EQ(prefix.isWhole, whole.isWhole) << locale << ": " << text;
                EXPECT_EQ(prefix.isExact, whole.isExact) << locale << ": " << text;
            }
        }
    }
}

} // namespace

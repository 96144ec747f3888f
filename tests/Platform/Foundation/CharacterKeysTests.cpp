#include "Platform/Foundation/CharacterKeys.h"
#include "Support/SimulatedWorld.h"

namespace text = plat::text;

namespace {

using CharacterKeysTest = wftest::WorldTest;

std::vector<text::ComposedCharacter> splitWithKeys(text::CharacterKeys& keys, std::string_view input,
                                                   std::size_t limit = SIZE_MAX)
{
    std::vector<text::CharacterKeys::Character> characters;
    keys.split(input, limit, characters);
    std::vector<text::ComposedCharacter> split;
    for (const auto& character : characters)
        split.push_back({std::string(character.text), character.range});
    return split;
}

// The quick split must cut exactly where ICU's break iterator does, or a query
// character would never meet its element.
TEST_F(CharacterKeysTest, SplitsLikeTheBreakIterator)
{
    const std::vector<std::string> texts{
        "Quarterly Report (Draft).docx",
        "Re\u0301sume\u0301 \u2014 cre\u0300me bru\u0302le\u0301e",
        "e\u0301\u0323x e\u0301\u20dd y\u0308\u0301\ty\u0308\u0301\u0336\u034f",
        "a\r\nb\n\rc\td\x01",
        "\u1112\u1161\u11AB\u1100\u1173\u11AF \uD55C",    // Hangul jamo and a syllable
        "\u0915\u094D\u0937\u093F \u0928\u092E\u0938\u094D\u0924\u0947", // Devanagari
        "\U0001F44D\U0001F3FD ok \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EB\U0001F1F7",
        "\u0e2a\u0e38\u0e14 \u0e17\u0e35\u0e48",              // Thai vowels and tone marks
        "\u0301lone mark, \u263a\ufe0f and a\u200d",
        "bad \xff utf-8 \xe2\x82",
        // Lone characters past ASCII, cut before ASCII first, then met again
        // before ASCII, before other characters, with a mark, at the end, and a
        // prepended mark that joins the ASCII after it.
        "\u2014 \u00df. \U0001D400a \u2014\u00df\u2014 \U0001D400",
        "x\u00df\u0301 \u2014\u2014a \U0001D400\u00df",
        "\u0600 a\u06001 \u2014",
        "",
    };
    text::CharacterKeys keys("en_US");
    for (const auto& input : texts) {
        EXPECT_EQ(splitWithKeys(keys, input), text::composedCharacters(input)) << input;
        for (std::size_t limit : {0, 3}) {
            auto first = text::composedCharacters(input);
            first.resize(std::min(first.size(), limit));
            EXPECT_EQ(splitWithKeys(keys, input, limit), first) << input << " (" << limit << ")";
        }
    }
}

// A cluster stands alone when it is one character past ASCII, cut before
// printable ASCII or the end, that joins no character before it: the folding
// then cuts it by its bytes wherever it stands so. Asked twice, as the second
// time finds the character by its bytes.
TEST_F(CharacterKeysTest, TellsWhichClustersStandAlone)
{
    struct Case {
        std::string text;
        std::size_t start;
        bool standsAlone;
    };
    const std::vector<Case> cases{
        {"x\u00df", 1, true},
        {"\u2014 a", 0, true},
        {"a\U0001D400b", 1, true},
        {"\u00df\u0301", 0, false},  // with a mark
        {"\u00df\t", 0, false},      // before ASCII that is not printable
        {"\u20D7a", 0, false},        // a mark, which joins a character before it elsewhere
        {"\u0301", 0, false},
        {"e\u0301", 0, false},
        {"ab", 0, false},
        {"\u1100\u1161", 0, false}, // two Hangul jamo in one cluster
    };
    text::CharacterKeys keys("en_US");
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            text::CharacterKeys::Cluster cluster;
            ASSERT_TRUE(keys.clusterAt(c.text, c.start, cluster)) << c.text;
            EXPECT_EQ(cluster.standsAlone, c.standsAlone) << c.text << " (" << pass << ")";
        }
    }
}

// Equal keys exactly when the characters are equal ignoring case and
// diacritics, whichever way a key was reached first.
TEST_F(CharacterKeysTest, KeysAreEqualExactlyWhenTheCharactersAre)
{
    const std::vector<std::string> characters{
        "a", "A", "\u00e1", "a\u0301", "\u00c5", "\uff41", "b", "I", "i", "\u0131", "\u0130", "I\u0307",
        "\u0438", "\u0439", "\u0418\u0306", "\u00f8", "o", "\u00a0", " ", "\u263a", "\u263a\ufe0f", "\U0001F44D",
    };
    for (const char* locale : {"en_US", "tr_TR"}) {
        text::setCurrentLocale(locale);
        text::CharacterKeys keys(locale);
        for (const auto& a : characters) {
            for (const auto& b : characters) {
                EXPECT_EQ(keys.keyOf(a) == keys.keyOf(b), text::equalIgnoringCaseAndDiacritics(a, b))
                    << locale << " " << a << " / " << b;
            }
        }
    }
}

} // namespace

/*
 * Tests a Regex wrapper whose options are bit flags and whose matches are reported as UTF-16
 * ranges, optionally counted only inside a given range. A pattern that fails to compile yields
 * null and an error text unless metacharacters are ignored. A pattern that backtracks without end
 * is abandoned, reported as no match and logged once.
 */
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Regex.h"
#include "Support/SimulatedWorld.h"

using plat::Regex;
using plat::text::Utf16Range;

namespace {

using RegexTest = wftest::WorldTest;

// The trailing numbers are the combined flag values that OptionBitsKeepThePlatformValues checks.
constexpr Regex::Options kTitleRule = Regex::CaseInsensitive | Regex::UseUnicodeWordBoundaries; // 65
constexpr Regex::Options kLiteralTitleRule = kTitleRule | Regex::IgnoreMetacharacters;           // 69

TEST_F(RegexTest, OptionBitsKeepThePlatformValues)
{
    EXPECT_EQ(kTitleRule, 65u);
    EXPECT_EQ(kLiteralTitleRule, 69u);
}

TEST_F(RegexTest, MatchesFollowTheOptions)
{
    struct Row {
        const char* pattern;
        Regex::Options options;
        std::string text;
        std::size_t count;
        std::optional<Utf16Range> first;
    };
    // Ranges count UTF-16 units: the emoji takes two, so its first match is {1, 2}, and in "CAFE"
    // followed by a combining accent, "e" plus the accent starts at 3 and is 2 long.
    const std::vector<Row> rows{
        {"draft", kTitleRule, "Draft - DRAFT", 2, Utf16Range{0, 5}},
        {"draft", 0, "Draft - DRAFT", 0, std::nullopt},
        {"a.c", kLiteralTitleRule, "abc A.C", 1, Utf16Range{4, 3}},
        {"a.c", kTitleRule, "abc A.C", 2, Utf16Range{0, 3}},
        // With Unicode word boundaries an apostrophe does not end a word.
        {"\\bt\\b", 0, "can't", 1, Utf16Range{4, 1}},
        {"\\bt\\b", Regex::UseUnicodeWordBoundaries, "can't", 0, std::nullopt},
        {"\U0001F600", 0, "a\U0001F600b\U0001F600", 2, Utf16Range{1, 2}},
        {"e\u0301", kTitleRule, "CAFE\u0301", 1, Utf16Range{3, 2}},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        auto regex = Regex::create(row.pattern, row.options);
        ASSERT_TRUE(regex);
        EXPECT_EQ(regex->numberOfMatches(row.text), row.count);
        EXPECT_EQ(regex->firstMatch(row.text), row.first);
    }
    auto regex = Regex::create("a", 0);
    // In "a😀aa" the range {1, 3} covers the emoji's two units and the "a" after it, so only one of
    // the three "a"s is counted.
    EXPECT_EQ(regex->numberOfMatches("a\U0001F600aa", Utf16Range{1, 3}), 1u); // only inside the range
}

TEST_F(RegexTest, AnInvalidPatternDoesNotCompileUnlessItIsTakenLiterally)
{
    std::string error;
    // Without IgnoreMetacharacters the open parenthesis is a syntax error, and the optional
    // out-parameter receives a message.
    EXPECT_EQ(Regex::create("(unbalanced", kTitleRule, &error), nullptr);
    EXPECT_FALSE(error.empty());
    auto literal = Regex::create("(unbalanced", kLiteralTitleRule);
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->numberOfMatches("An (Unbalanced) title"), 1u);
}

TEST_F(RegexTest, ACatastrophicPatternGivesUpAsNoMatch)
{
    auto regex = Regex::create("(a+)+$", 0);
    ASSERT_TRUE(regex);
    // Forty 'a's and then '!' make the nested quantifier try exponentially many splits before $
    // fails.
    const std::string text = std::string(40, 'a') + "!";
    plat::ScopedLogCapture log;
    EXPECT_EQ(regex->firstMatch(text), std::nullopt);
    EXPECT_EQ(regex->numberOfMatches("aa " + text), 0u); // an earlier match does not count either
    // Named once, not once per window it is tried on.
    ASSERT_EQ(log.sink().entries().size(), 1u);
    EXPECT_TRUE(log.sink().contains("matching \"(a+)+$\" gave up"));

    // The limit (its time is measured in bench/text_bench) leaves room for
    // ordinary rules on long titles.
    std::string longTitle;
    for (int i = 0; i < 30; ++i)
        longTitle += "Project notes - draft ";
    // The title is 30 × 22 = 660 characters; two alternations joined by .* must still finish
    // within the limit and find their one greedy match.
    EXPECT_EQ(Regex::create("(draft|notes).*(draft|notes).*project", Regex::CaseInsensitive)->numberOfMatches(longTitle),
              1u);
    EXPECT_EQ(Regex::create("^(?:.*\\s)?draft $", 0)->numberOfMatches(longTitle), 1u);
}

} // namespace

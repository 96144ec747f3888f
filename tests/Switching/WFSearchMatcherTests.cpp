#include "Switching/WFSearchMatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ASCII folding is enough for these cases; the engine folds with the locale.
struct Item {
    std::vector<WFSearchMatcher::Element> elements;
    int nameCount;
};

WFSearchMatcher::Kind kindOf(char c)
{
    if (c == ' ')
        return WFSearchMatcher::Kind::Space;
    if (c == '.' || c == '-' || c == '_' || c == '/')
        return WFSearchMatcher::Kind::TitleWordBreak;
    return WFSearchMatcher::Kind::Other;
}

Item item(const std::string& name, const std::string& title)
{
    Item result{{}, static_cast<int>(name.size())};
    for (char c : name)
        result.elements.push_back({static_cast<std::uint32_t>(std::tolower(c)), kindOf(c)});
    result.elements.push_back({' ', WFSearchMatcher::Kind::Space});
    for (char c : title) {
        if (result.elements.size() >= WFSearchMatcher::kMaxElements)
            break;
        result.elements.push_back({static_cast<std::uint32_t>(std::tolower(c)), kindOf(c)});
    }
    return result;
}

std::vector<std::uint32_t> keys(const std::string& query)
{
    return {query.begin(), query.end()};
}

} // namespace

TEST(WFSearchMatcher, WorkedExamplesAgainstEditorDraft)
{
    struct Case {
        const char* query;
        bool mismatchesAllowed;
        std::int64_t score;
        int mismatches;
        std::vector<int> name;
        std::vector<int> title;
    };
    const Case cases[] = {
        // The title-start bonus outweighs the name's second character.
        {"ed", true, 10, 0, {0}, {0}},
        {"dt", true, 7, 0, {}, {6, 0}}, // the t after the dot starts a word
        // Word start after the dot, with the chain and look-ahead bonuses.
        {"txt", true, 11, 0, {}, {8, 7, 6}},
        {"xed", true, 5, 1, {0}, {0}}, // the e no longer opens the query: no +5
        {"xed", false, WFSearchMatcher::kRejectedScore, 1, {0}, {0}},
        {"xxed", true, WFSearchMatcher::kRejectedScore, 2, {0}, {0}},
        {"xxed", false, WFSearchMatcher::kRejectedScore, 2, {0}, {0}},
    };
    WFSearchMatcher matcher;
    auto editor = item("Editor", "draft.txt");
    for (const auto& c : cases) {
        auto outcome = matcher.match(keys(c.query), editor.elements, editor.nameCount, c.mismatchesAllowed);
        EXPECT_EQ(outcome.score, c.score) << c.query;
        EXPECT_EQ(outcome.mismatches, c.mismatches) << c.query;
        EXPECT_EQ(outcome.nameMatches, c.name) << c.query;
        EXPECT_EQ(outcome.titleMatches, c.title) << c.query;
    }
}

TEST(WFSearchMatcher, ReusedTablesGiveTheSameAnswerAfterLongerMatches)
{
    WFSearchMatcher matcher;
    auto editor = item("Editor", "draft.txt");
    auto first = matcher.match(keys("ed"), editor.elements, editor.nameCount, true);
    auto longer = item(std::string(60, 'a'), std::string(80, 'b'));
    matcher.match(keys(std::string(20, 'b')), longer.elements, longer.nameCount, true);
    auto again = matcher.match(keys("ed"), editor.elements, editor.nameCount, true);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(first.nameMatches, again.nameMatches);
    EXPECT_EQ(longer.elements.size(), static_cast<size_t>(WFSearchMatcher::kMaxElements));
}

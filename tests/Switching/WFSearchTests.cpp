#include "Switching/WFSearch.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Workspace/Items/ItemsWorld.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSPlaceholderItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>

namespace {

using plat::text::Utf16Range;

struct GroupView {
    std::string title;
    std::vector<WFSItemRef> items;
    bool operator==(const GroupView&) const = default;
};

std::vector<Utf16Range> listed(std::span<const Utf16Range> ranges)
{
    return {ranges.begin(), ranges.end()};
}

std::vector<GroupView> groupsOf(const WFSearch& search)
{
    std::vector<GroupView> groups;
    for (const auto& group : search.resultGroups())
        groups.push_back({group->title(), group->items()});
    return groups;
}

std::ostream& operator<<(std::ostream& out, const GroupView& group)
{
    out << "'" << group.title << "' [";
    for (const auto& item : group.items)
        out << " " << item->applicationName() << ": " << item->title();
    return out << " ]";
}

class SearchTest : public wftest::ItemsTest {
protected:
    std::shared_ptr<WFSOtherProcessWindowItem> window(const std::shared_ptr<WFSProcessItem>& process,
                                                      const std::string& title)
    {
        return openWindow(process, {.title = title});
    }

    // The items by name, then title, as the collator orders them.
    static std::vector<WFSItemRef> inCollatorOrder(std::vector<WFSItemRef> items)
    {
        std::stable_sort(items.begin(), items.end(), [](const WFSItemRef& a, const WFSItemRef& b) {
            auto byName = plat::text::localizedCaseInsensitiveCompare(a->applicationName(), b->applicationName());
            return (byName != 0 ? byName : plat::text::localizedCaseInsensitiveCompare(a->title(), b->title())) < 0;
        });
        return items;
    }

    std::int64_t scoreOf(const WFSearch& search, const WFSItemRef& item)
    {
        auto result = search.resultForItem(item);
        return result ? result->score() : -1;
    }
};

TEST_F(SearchTest, WorkedExamplesAgainstEditorDraft)
{
    auto editor = launch("Editor");
    auto draft = window(editor, "draft.txt");
    auto placeholder = WFSPlaceholderItem::item();
    // The title is held decomposed: the é are two UTF-16 units each.
    auto xy = launch("Xy");
    auto resume = window(xy, "R\u00e9sum\u00e9");
    auto longApplication = launch(std::string(120, 'q'));
    auto longName = window(longApplication, std::string(150, 'w') + "ed");
    const std::vector<WFSItemRef> items{draft, placeholder};

    struct Case {
        std::string query;
        bool mismatchesAllowed;
        std::vector<GroupView> groups;
        std::int64_t score; // of the draft; -1: no result
        std::vector<Utf16Range> nameRanges;
        std::vector<Utf16Range> titleRanges;
    };
    const std::vector<Case> cases{
        {"ed", true, {{"All Results", {draft}}}, 10, {{0, 1}}, {{0, 1}}},
        {"dt", true, {{"All Results", {draft}}}, 7, {}, {{6, 1}, {0, 1}}},
        {"txt", true, {{"All Results", {draft}}}, 11, {}, {{8, 1}, {7, 1}, {6, 1}}},
        {"xed", true, {{"All Results", {draft}}}, 5, {{0, 1}}, {{0, 1}}},
        {"xed", false, {{"All Results", {}}}, -1, {}, {}},
        {"xxed", true, {{"All Results", {}}}, -1, {}, {}},
        {"xxed", false, {{"All Results", {}}}, -1, {}, {}},
        {"", true, {{"All", items}}, -1, {}, {}},
        {"zzzz", true, {{"All Results", {}}}, -1, {}, {}},
    };
    WFSearch search;
    for (const auto& c : cases) {
        search.setMismatchesAllowed(c.mismatchesAllowed);
        search.setQuery(c.query, items);
        EXPECT_EQ(groupsOf(search), c.groups) << c.query;
        auto result = search.resultForItem(draft);
        EXPECT_EQ(result ? result->score() : -1, c.score) << c.query;
        if (result) {
            EXPECT_EQ(listed(result->itemApplicationNameMatchRanges()), c.nameRanges) << c.query;
            EXPECT_EQ(listed(result->itemTitleMatchRanges()), c.titleRanges) << c.query;
        }
    }

    // Upper case and accents fold away; the ranges point into the title as held.
    search.setQuery("RESUME", {resume});
    auto resumeResult = search.resultForItem(resume);
    ASSERT_TRUE(resumeResult);
    EXPECT_EQ(listed(resumeResult->itemTitleMatchRanges()),
              (std::vector<Utf16Range>{{6, 2}, {5, 1}, {4, 1}, {3, 1}, {1, 2}, {0, 1}}));

    // A name longer than the table is cut so the separator still fits: "qq"
    // matches the name, the title lies beyond the table.
    search.setQuery("qq", {longName});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {longName}}}));
    search.setQuery("wed", {longName});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {}}}));
}

// Query characters meet item characters that are equal ignoring case and
// diacritics, and no others; the ranges name the matched characters in the name
// and title as the item shows them, however lowercasing changed their length.
TEST_F(SearchTest, MatchesCharactersEqualIgnoringCaseAndDiacriticsOnly)
{
    struct Case {
        const char* locale;
        std::string application;
        std::string title; // held decomposed by the item
        std::string query;
        bool matches;
        std::vector<Utf16Range> nameRanges;
        std::vector<Utf16Range> titleRanges;
    };
    const std::vector<Case> cases{
        {"en_US", "Caf\u00e9", "", "CAFE", true, {{3, 1}, {2, 1}, {1, 1}, {0, 1}}, {}},
        {"en_US", "Cafe", "", "caf\u00e9", true, {{3, 1}, {2, 1}, {1, 1}, {0, 1}}, {}},
        {"en_US", "X", "\u041c\u043e\u0439", "\u043c\u043e\u0438", true, {}, {{2, 2}, {1, 1}, {0, 1}}}, // й / и
        {"en_US", "X", "\u0622\u0628", "\u0627\u0628", true, {}, {{2, 1}, {0, 2}}}, // آ / ا
        {"en_US", "X", "\u0141\u00f3d\u017a", "lodz", true, {}, {{4, 2}, {3, 1}, {1, 2}, {0, 1}}},
        {"en_US", "X", "cafe", "\uff43\uff41\uff46\uff45", false, {}, {}}, // full-width
        {"en_US", "X", "x\u00b2y", "x2y", false, {}, {}},                     // superscript
        {"en_US", "X", "a\u00a0bc", "a bc", false, {}, {}},                   // no-break space
        {"en_US", "X", "\u30a2\u30d7\u30ea", "\u3042\u3077\u308a", false, {}, {}}, // katakana / hiragana
        {"en_US", "X", "\u263a\ufe0f ok", "\u263a ok", false, {}, {}},         // variation selector
        {"en_US", "X", "ab\u00adcd", "ab\u200bcd", false, {}, {}},           // soft hyphen / zero-width space
        // İ lowercases to two characters outside Turkish, to one inside; the
        // ranges still name the characters shown.
        {"en_US", "\u0130stanbul", "\u0130zmir \u0130", "isizm", true, {{1, 1}, {0, 1}}, {{3, 1}, {2, 1}, {0, 2}}},
        {"tr_TR", "\u0130stanbul", "\u0130zmir \u0130", "isizm", true, {{1, 1}, {0, 1}}, {{3, 1}, {2, 1}, {0, 2}}},
        {"tr_TR", "Istanbul", "", "\u0131stanbul", true, {{7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}, {}},
        {"tr_TR", "Istanbul", "", "istanbul", false, {}, {}},
        // Characters the break iterator cuts (an emoji with a skin tone) after
        // others: the ranges still count every unit before them.
        {"en_US", "X", "e\u0301a \U0001F44D\U0001F3FD b", "eab", true, {}, {{9, 1}, {2, 1}, {0, 2}}},
        {"en_US", "X", "ab \U0001F44D\U0001F3FD c", "abc", true, {}, {{8, 1}, {1, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        plat::text::setCurrentLocale(c.locale);
        auto application = launch(c.application);
        auto item = window(application, c.title);
        WFSearch search;
        search.setMismatchesAllowed(false);
        search.setQuery(c.query, {item});
        auto result = search.resultForItem(item);
        ASSERT_EQ(result != nullptr, c.matches) << c.locale << " " << c.query << " in " << c.title;
        if (result) {
            EXPECT_EQ(listed(result->itemApplicationNameMatchRanges()), c.nameRanges) << c.query;
            EXPECT_EQ(listed(result->itemTitleMatchRanges()), c.titleRanges) << c.query;
        }
    }
}

// An item holds the first characters of its name and title, a hundred in all:
// a title's characters past them find nothing, however the title was split.
TEST_F(SearchTest, LongTitlesAreCutAfterTheFirstHundredCharacters)
{
    auto application = launch("Ed"); // two characters and the separator before the title
    const std::string rest = std::string(95, 'a') + "bc";
    struct Case {
        std::string title;
        std::size_t bStart; // in UTF-16 units
    };
    const std::vector<Case> cases{
        {"a" + rest, 96},
        {"e\u0301" + rest, 97},                  // lengths kept from the first character on
        {"\U0001F44D\U0001F3FD" + rest, 99}, // split by the break iterator
    };
    for (const auto& c : cases) {
        auto item = window(application, c.title);
        WFSearch search;
        search.setMismatchesAllowed(false);
        search.setQuery("b", {item});
        auto result = search.resultForItem(item);
        ASSERT_TRUE(result) << c.title;
        EXPECT_EQ(listed(result->itemTitleMatchRanges()), (std::vector<Utf16Range>{{c.bStart, 1}})) << c.title;
        search.setQuery("c", {item});
        EXPECT_FALSE(search.resultForItem(item)) << c.title;
    }
}

// Plain ASCII is folded in runs, eight bytes at a time where it can: a letter
// with a combining mark ends a run wherever it falls, and the ranges of the
// letters after it still count its two units.
TEST_F(SearchTest, LettersWithMarksEndRunsOfAsciiAnywhere)
{
    auto application = launch("Ed");
    const std::string letters = "abcdefghijklmnopqrst";
    WFSearch search;
    search.setMismatchesAllowed(false);
    for (std::size_t first = 0; first < letters.size(); ++first) {
        // A second mark nine letters on: most runs between them are longer than eight.
        const std::size_t second = (first + 9) % letters.size();
        std::string title;
        std::vector<Utf16Range> expected;
        std::size_t start = 0;
        for (std::size_t index = 0; index < letters.size(); ++index) {
            const bool hasMark = index == first || index == second;
            title += letters[index];
            if (hasMark)
                title += "\u0301";
            expected.insert(expected.begin(), Utf16Range{start, hasMark ? 2u : 1u});
            start += hasMark ? 2 : 1;
        }
        auto item = window(application, title);
        search.setQuery(letters, {item});
        auto result = search.resultForItem(item);
        ASSERT_TRUE(result) << first;
        EXPECT_EQ(listed(result->itemTitleMatchRanges()), expected) << first;
        // Found by its accented letter alone.
        search.setQuery(std::string(1, letters[first]) + "\u0301", {item});
        EXPECT_TRUE(search.resultForItem(item)) << first;
    }
}

// Titles are folded eight bytes a step: every kind of character that ends a
// step's lone ASCII falls at every place of a step, texts end at every place
// of one, and the element limit falls at every place of one.
TEST_F(SearchTest, FoldsEveryCharacterAlikeWhereverAStepEnds)
{
    auto application = launch("Ed");
    const std::string letters = "abcdefghijklmnopqrst";
    WFSearch search;
    search.setMismatchesAllowed(false);
    auto expectRanges = [&](const std::string& title, const std::string& query, std::vector<Utf16Range> expected) {
        auto item = window(application, title);
        search.setQuery(query, {item});
        auto result = search.resultForItem(item);
        ASSERT_TRUE(result) << title;
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(listed(result->itemTitleMatchRanges()), expected) << title;
    };
    struct Kind {
        std::string text; // put before the letter at each place
        std::size_t units;
        bool joinsLetterBefore;
    };
    const std::vector<Kind> kinds{
        {"\u0301", 1, true},       // a combining mark
        {"\u0301\u0308", 2, true}, // two
        {"\u20D7", 1, true},       // a mark past the combining block
        {"\t", 1, false},          // a control character
        {"\u2014", 1, false},      // a dash
        {"\u00DF", 1, false},      // "ß"
        {"\U0001D11E", 2, false},  // a character of two units
    };
    for (const auto& kind : kinds) {
        for (std::size_t place = 1; place < letters.size(); ++place) {
            std::vector<Utf16Range> expected;
            std::size_t start = 0;
            for (std::size_t index = 0; index < letters.size(); ++index) {
                if (index == place && !kind.joinsLetterBefore)
                    start += kind.units;
                const bool joined = kind.joinsLetterBefore && index + 1 == place;
                expected.push_back({start, joined ? 1 + kind.units : 1});
                start += joined ? 1 + kind.units : 1;
            }
            expectRanges(letters.substr(0, place) + kind.text + letters.substr(place), letters, expected);
        }
    }
    // A mark cut alone at a title's start still joins a letter before it elsewhere.
    expectRanges("\u20D7a", "a", {{1, 1}});
    expectRanges("ab\u20D7c", "abc", {{0, 1}, {1, 2}, {3, 1}});
    // Texts ending at every place of a step, with and without a mark on the last letter.
    for (std::size_t length = 1; length <= letters.size(); ++length) {
        std::vector<Utf16Range> expected;
        for (std::size_t index = 0; index < length; ++index)
            expected.push_back({index, 1});
        expectRanges(letters.substr(0, length), letters.substr(0, length), expected);
        expected.back().length = 2;
        expectRanges(letters.substr(0, length) + "\u0301", letters.substr(0, length), expected);
    }
    // The element limit at every place of a step: the title keeps 97
    // characters after the name "Ed" and the separator, and a step starts
    // after each of its first letters with a mark.
    for (std::size_t marked = 0; marked < 8; ++marked) {
        constexpr std::size_t kKept = 97;
        std::string title;
        for (std::size_t index = 0; index < marked; ++index)
            title += "e\u0301";
        // The first character cut is a letter with a mark, known by then.
        title += std::string(kKept - 1 - marked, 'a') + "ye\u0301z" + std::string(20, 'a');
        auto item = window(application, title);
        search.setQuery("y", {item});
        auto result = search.resultForItem(item);
        ASSERT_TRUE(result) << marked;
        EXPECT_EQ(listed(result->itemTitleMatchRanges()), (std::vector<Utf16Range>{{kKept - 1 + marked, 1}})) << marked;
        for (const std::string query : {"ye", "z"}) {
            search.setQuery(query, {item});
            EXPECT_FALSE(search.resultForItem(item)) << marked << " " << query;
        }
    }
}

// A cluster the folding has met before is cut by its bytes alone: a title
// folds alike, to the score and the ranges, whether its clusters are new to
// the engine or known, wherever they fall in a step, whatever follows them,
// and wherever the element limit falls.
TEST_F(SearchTest, FoldsKnownClustersAsWhenTheyWereNew)
{
    auto editor = launch("Ed");
    struct Outcome {
        std::int64_t score;
        std::vector<Utf16Range> nameRanges;
        std::vector<Utf16Range> titleRanges;
        bool operator==(const Outcome&) const = default;
    };
    // The outcome of `query` over a window of `application` titled `title`, by
    // an engine that first folded `primer` (which makes its clusters known)
    // unless it is empty.
    auto outcomeOf = [&](const std::string& primer, const std::shared_ptr<WFSProcessItem>& application,
                         const std::string& title, const std::string& query) -> std::optional<Outcome> {
        WFSearch search;
        search.setMismatchesAllowed(false);
        if (!primer.empty())
            search.setQuery(query, {window(editor, primer)});
        auto item = window(application, title);
        search.setQuery(query, {item});
        auto result = search.resultForItem(item);
        if (!result)
            return std::nullopt;
        return Outcome{result->score(), listed(result->itemApplicationNameMatchRanges()),
                       listed(result->itemTitleMatchRanges())};
    };
    const std::string letters = "abcdefghijk";
    // Each cluster known from a primer that cuts it before printable ASCII.
    const std::vector<std::string> clusters{
        "e\u0301",    // a letter with a mark
        "y\u036F",    // with the last mark of the combining block
        "\u00df",     // a lone character of two bytes, after a letter anywhere but first
        "\u2014",     // of three
        "\U0001D400", // of four, two units long
    };
    for (const auto& cluster : clusters) {
        const std::string primer = cluster + " z";
        // A mark joins a cluster, a lone character ends one, a tab is ASCII
        // that is not printable.
        for (const std::string after : {"", "\u0308", "\u0301\u0308", "\u00df", "\t", "."}) {
            for (std::size_t place = 0; place <= letters.size(); ++place) {
                const std::string title = letters.substr(0, place) + cluster + after + letters.substr(place);
                // The whole title as the query (but a tab): every element is matched.
                const std::string query =
                    letters.substr(0, place) + cluster + (after == "\t" ? "" : after) + letters.substr(place);
                const auto known = outcomeOf(primer, editor, title, query);
                ASSERT_TRUE(known) << title;
                EXPECT_EQ(known, outcomeOf("", editor, title, query)) << title;
            }
        }
        // The element limit falls before, on and after the cluster, and between
        // it and a letter before it: in a title (97 characters after "Ed" and
        // the separator), and in a name (99 characters before the separator).
        const std::vector<std::string> queries{"b", "c", "ab", cluster};
        for (std::size_t before = 95; before <= 100; ++before) {
            const std::string text = std::string(before, 'a') + cluster + "bc";
            auto named = launch(text);
            for (const auto& query : queries) {
                EXPECT_EQ(outcomeOf(primer, editor, text, query), outcomeOf("", editor, text, query))
                    << before << " " << query;
                EXPECT_EQ(outcomeOf(primer, named, "t", query), outcomeOf("", named, "t", query))
                    << before << " " << query;
            }
        }
    }
}

// A matched character's range counts every unit before it in its text, however
// many characters lie between it and the last one longer than a unit.
TEST_F(SearchTest, RangesCountEveryUnitBeforeTheMatchedCharacter)
{
    auto application = launch("Ed");
    WFSearch search;
    search.setMismatchesAllowed(false);
    for (std::size_t between = 0; between <= 24; ++between) {
        auto item = window(application, "e\u0301" + std::string(between, 'a') + "b");
        search.setQuery("b", {item});
        auto result = search.resultForItem(item);
        ASSERT_TRUE(result) << between;
        EXPECT_EQ(listed(result->itemTitleMatchRanges()), (std::vector<Utf16Range>{{2 + between, 1}})) << between;
    }
}

// The same engine follows a change of locale between keystrokes: the texts it
// folded before are folded again with the new locale's equality.
TEST_F(SearchTest, FollowsALocaleChangeBetweenKeystrokes)
{
    plat::text::setCurrentLocale("en_US");
    auto application = launch("Atlas");
    auto item = window(application, "Istanbul");
    WFSearch search;
    search.setMismatchesAllowed(false);
    search.setQuery("istanbul", {item});
    EXPECT_TRUE(search.resultForItem(item));

    plat::text::setCurrentLocale("tr_TR");
    search.setQuery("istanbul", {item});
    EXPECT_FALSE(search.resultForItem(item));
    search.setQuery("\u0131stanbul", {item});
    ASSERT_TRUE(search.resultForItem(item));
    EXPECT_EQ(search.resultForItem(item)->itemTitleMatchRanges().size(), 8u);
}

// Equal scores order by application name, then title, ignoring case; a rename
// between keystrokes moves the window to its new place.
TEST_F(SearchTest, OrdersEqualScoresByNameThenTitleAcrossRenames)
{
    auto beta = launch("beta");
    auto alpha = launch("Alpha");
    auto betaA = window(beta, "x a");
    auto alphaB = window(alpha, "x b");
    auto alphaA = window(alpha, "X A");
    const std::vector<WFSItemRef> items{betaA, alphaB, alphaA};

    WFSearch search;
    search.setQuery("x", items);
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {alphaA, alphaB, betaA}}}));
    ASSERT_EQ(scoreOf(search, alphaA), scoreOf(search, betaA));

    alphaA->setTitle("x c");
    search.setQuery("x", items);
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {alphaB, alphaA, betaA}}}));

    // The same items in another order, one renamed so it no longer matches.
    betaA->setTitle("y");
    search.setMismatchesAllowed(false);
    search.setQuery("x", {alphaA, betaA, alphaB});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {alphaB, alphaA}}}));
}

// Titles alike far into their text are told apart by the rest of it, and the
// order holds while titles change many times and other lists are searched.
TEST_F(SearchTest, OrdersTitlesAlikeInTheirFirstCharactersByTheWholeTitle)
{
    auto editor = launch("Editor");
    const std::string start = "Quarterly report of the northern region, ";
    auto last = window(editor, start + "Z");
    auto first = window(editor, start + "a");
    auto upper = window(editor, start + "B");
    auto lower = window(editor, start + "b");
    const std::vector<WFSItemRef> items{last, first, lower, upper};
    // Equal ignoring case: the list's order stands.
    const std::vector<GroupView> expected{{"All Results", {first, lower, upper, last}}};

    WFSearch search;
    search.setQuery("q", items);
    EXPECT_EQ(groupsOf(search), expected);

    for (int rename = 0; rename < 300; ++rename) {
        last->setTitle(start + (rename % 2 ? "Y" : "Z") + std::string(40, 'z'));
        search.setQuery("q", items);
    }
    EXPECT_EQ(groupsOf(search), expected);
    for (int keystroke = 0; keystroke < 8; ++keystroke)
        search.setQuery("q", {upper});
    search.setQuery("q", items);
    EXPECT_EQ(groupsOf(search), expected);
}

// Two titles alike far into their text are ordered by the rest of it whichever
// comes first in the list; two equal ignoring case keep the list's order.
TEST_F(SearchTest, OrdersPairsOfTitlesAlikeFarInEitherWay)
{
    auto editor = launch("Editor");
    auto viewer = launch("Viewer");
    const std::string start = "Quarterly report of the northern region, ";
    auto editorB = window(editor, start + "b");
    auto editorA = window(editor, start + "a");
    auto viewerUpper = window(viewer, start + "X");
    auto viewerLower = window(viewer, start + "x");

    WFSearch search;
    search.setQuery("q", {editorB, editorA, viewerUpper, viewerLower});
    EXPECT_EQ(groupsOf(search),
              (std::vector<GroupView>{{"All Results", {editorA, editorB, viewerUpper, viewerLower}}}));
    search.setQuery("q", {viewerLower, editorA, viewerUpper, editorB});
    EXPECT_EQ(groupsOf(search),
              (std::vector<GroupView>{{"All Results", {editorA, editorB, viewerLower, viewerUpper}}}));
}

// Equal scores are ordered by title in the collator's order, for titles of
// common and other characters, alike far in, equal, or in long runs that only
// the whole titles tell apart.
TEST_F(SearchTest, OrdersTitlesAsTheCollatorDoes)
{
    static const char* const pieces[] = {"a", "b", "C", "e\u0301", "\u00e9", "o\u0308", "ss", "\u00df", " ", "-",
                                         "1", "10", "\u2014", "\u03a9", "\u65e5\u672c", "l\u00b7", "aa", "ch"};
    std::mt19937 random(7);
    // The first pieces are common text in most locales.
    constexpr std::size_t kCommonPieces = 13;
    auto randomTitle = [&](std::size_t pieceCount, std::size_t pieceKinds) {
        std::string title;
        for (std::size_t count = 0; count < pieceCount; ++count)
            title += pieces[random() % pieceKinds];
        return title;
    };
    for (const char* locale : {"en_US", "sv_SE", "ja_JP"}) {
        plat::text::setCurrentLocale(locale);
        // One application's titles are mostly of other characters, the other's
        // mostly common, with a few others among them.
        auto other = launch("Zed");
        auto common = launch("Zoo");
        std::vector<WFSItemRef> items;
        const std::string sharedStart = "\u03a9mega report of the northern region, " + randomTitle(6, std::size(pieces));
        for (int index = 0; index < 240; ++index) {
            std::string title = index < 40    ? sharedStart + randomTitle(3, std::size(pieces))
                                : index < 60  ? "Quarterly report of the northern region " + randomTitle(3, kCommonPieces)
                                : index < 70  ? "Inbox"
                                : index < 80  ? randomTitle(1 + random() % 6, std::size(pieces))
                                : index < 160 ? randomTitle(1 + random() % 12, kCommonPieces)
                                              : randomTitle(1 + random() % 12, std::size(pieces));
            items.push_back(window(index < 40 || index >= 160 ? other : common, title));
        }
        std::shuffle(items.begin(), items.end(), random);
        const std::vector<WFSItemRef> expected = inCollatorOrder(items);

        WFSearch search;
        search.setQuery("z", items);
        ASSERT_EQ(search.resultGroups().size(), 1u) << locale;
        for (const auto& result : search.results())
            ASSERT_EQ(result->score(), search.results().front()->score()) << locale;
        EXPECT_EQ(search.resultGroups().front()->items(), expected) << locale;
    }
}

// Titles alike past their keys that differ first at a character past ASCII, or
// in marks after a shared letter (some out of their canonical order), or in
// characters the table does not know (in Czech "ch" is a letter of its own
// after "h"), are ordered as the collator orders the whole titles: in runs of
// many titles, and in pairs.
TEST_F(SearchTest, OrdersTitlesAlikeFarInThatDifferPastAscii)
{
    static const char* const ends[] = {"\u00e9t\u00e9", "e\u0301te",  "e\u0300t",       "\u00e8",
                                       "e\u0301\u0323", "e\u0323\u0301", "e\u0301\u0300", "x\u0323\u0301b",
                                       "x\u0301\u0323a", "\u00df",      "ss",            "\u65e5",
                                       "\u00e9\u65e5",    "\u00e9",      "e",             "",
                                       "cha",           "da",          "ia"};
    for (const char* locale : {"en_US", "cs_CZ", "ja_JP"}) {
        plat::text::setCurrentLocale(locale);
        // Windows name their application while it runs.
        std::vector<std::shared_ptr<WFSProcessItem>> applications;
        std::vector<WFSItemRef> items;
        for (const std::string start : {"Quarterly report of the northern region ", "Quarterly r\u00e9port \u65e5 "}) {
            auto many = applications.emplace_back(launch("Many"));
            for (const char* end : ends)
                items.push_back(window(many, start + end));
            for (std::size_t a = 0; a < std::size(ends); ++a) {
                for (std::size_t b = a + 1; b < std::size(ends); ++b) {
                    auto pair = applications.emplace_back(
                        launch("Pair " + std::to_string(applications.size()) + ": " + std::to_string(a) + ", " + std::to_string(b)));
                    items.push_back(window(pair, start + ends[b]));
                    items.push_back(window(pair, start + ends[a]));
                }
            }
        }
        const std::vector<WFSItemRef> expected = inCollatorOrder(items);

        WFSearch search;
        search.setQuery("q", items);
        ASSERT_EQ(search.resultGroups().size(), 1u) << locale;
        EXPECT_EQ(search.resultGroups().front()->items(), expected) << locale;
    }
}

// A keystroke takes the references of the last keystroke's groups only from
// groups no one else holds, and only for the same item at the same position.
TEST_F(SearchTest, KeystrokesKeepGroupsHeldElsewhereAndFollowChangedLists)
{
    auto editor = launch("Editor");
    auto a = window(editor, "x a");
    auto b = window(editor, "x b");
    auto c = window(editor, "x c");
    auto d = window(editor, "x d");

    WFSearch search;
    search.setShortcutMaxLength(2);
    search.setQuery("x", {a, b, c});
    const auto held = search.resultGroups();
    const auto heldViews = groupsOf(search);
    ASSERT_EQ(heldViews, (std::vector<GroupView>{{"All Results", {a, b, c}}}));

    // Only the items of a group are held, not the group.
    search.setQuery("x", {a, b, c});
    const auto heldItems = search.resultGroups().front()->itemsSnapshot();
    search.setQuery("x", {a, b, c});
    EXPECT_EQ(groupsOf(search), heldViews);
    EXPECT_EQ(*heldItems, (std::vector<WFSItemRef>{a, b, c}));
    // The same positions holding other items, then the items in another order.
    search.setQuery("x", {d, b, c});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {b, c, d}}}));
    search.setQuery("x", {c, d, a});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, c, d}}}));
    search.setQuery("x", {c, d, a});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, c, d}}}));
    // A choice of the query's start claims its item in a group of its own.
    search.didActivateItem(c, "xc");
    search.setQuery("x", {a, b, c, d});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"Last Selected for 'x\u2026'", {c}},
                                                        {"Other Results", {a, b, d}}}));
    search.setQuery("x", {b, c, a, d});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"Last Selected for 'x\u2026'", {c}},
                                                        {"Other Results", {a, b, d}}}));
    // A reader that changes a group's items in place, then lets it go, changes
    // nothing of the next keystroke's groups.
    search.resultGroups().back()->editItems([](std::vector<WFSItemRef>& listed) {
        std::reverse(listed.begin(), listed.end());
    });
    search.setQuery("x", {b, c, a, d});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"Last Selected for 'x\u2026'", {c}},
                                                        {"Other Results", {a, b, d}}}));
    // Results held across keystrokes keep their items, scores and ranges.
    const auto heldResults = search.results();
    std::vector<std::pair<std::int64_t, std::size_t>> heldFigures;
    for (const auto& result : heldResults)
        heldFigures.emplace_back(result->score(), result->itemTitleMatchRanges().size());
    search.setQuery("xd", {d, a});
    search.setQuery("a", {a});
    ASSERT_EQ(heldResults.size(), 4u);
    EXPECT_EQ(heldResults[0]->item(), b);
    EXPECT_EQ(heldResults[3]->item(), d);
    for (std::size_t index = 0; index < heldResults.size(); ++index) {
        EXPECT_EQ(heldResults[index]->score(), heldFigures[index].first);
        EXPECT_EQ(heldResults[index]->itemTitleMatchRanges().size(), heldFigures[index].second);
    }

    std::vector<GroupView> stillHeld;
    for (const auto& group : held)
        stillHeld.push_back({group->title(), group->items()});
    EXPECT_EQ(stillHeld, heldViews);
}

// The list of all items shown for an empty query hands its references to the
// first letter's lists, unless someone still holds its group.
TEST_F(SearchTest, TheFirstLetterAfterAnEmptyQueryListsItsOwnItems)
{
    auto editor = launch("Editor");
    auto a = window(editor, "x a");
    auto b = window(editor, "x b");
    auto c = window(editor, "y c");
    auto d = window(editor, "x d");

    WFSearch search;
    search.setQuery("", {c, b, a});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All", {c, b, a}}}));
    search.setQuery("x", {c, b, a});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, b, c}}}));

    // Other items at the same places, and a list of another length.
    search.setQuery("", {c, b, a});
    search.setQuery("x", {d, b, a});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, b, d}}}));
    search.setQuery("", {a, b, c, d});
    search.setQuery("x", {a, b});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, b}}}));

    // A held group of all items keeps them.
    search.setQuery("", {a, b, c, d});
    const auto held = search.resultGroups();
    search.setQuery("x", {a, b, c, d});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, b, d, c}}}));
    EXPECT_EQ(held.front()->items(), (std::vector<WFSItemRef>{a, b, c, d}));
    // As does one changed by a reader that let it go.
    search.setQuery("", {a, b, c, d});
    search.resultGroups().front()->editItems([](std::vector<WFSItemRef>& listed) { listed.pop_back(); });
    search.setQuery("x", {a, b, c, d});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, b, d, c}}}));

    // What the search keeps for the first letter holds the list's items only.
    search.setQuery("x", {a, b, d, c});
    search.setQuery("", {a, b, c});
    const long heldAfterEmptyQuery = d.use_count();
    search.reset();
    EXPECT_EQ(d.use_count(), heldAfterEmptyQuery);
    search.setQuery("x", {a, b, c});
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {a, b, c}}}));
}

// Match ranges count UTF-16 units, also after a character hundreds of units
// long, and still after the engine has dropped many other items and moved what
// it keeps of this one.
TEST_F(SearchTest, RangesFollowCharactersOfManyUnits)
{
    std::string marks;
    for (int mark = 0; mark < 300; ++mark)
        marks += "\u0301";
    auto editor = launch("Editor");
    auto item = window(editor, "a" + marks + "b");
    WFSearch search;
    search.setMismatchesAllowed(false);
    const std::vector<Utf16Range> expected{{301, 1}, {0, 301}};
    search.setQuery("ab", {item});
    auto result = search.resultForItem(item);
    ASSERT_TRUE(result);
    EXPECT_EQ(listed(result->itemTitleMatchRanges()), expected);

    std::vector<WFSItemRef> others{item};
    for (int index = 0; index < 200; ++index)
        others.push_back(window(editor, "Quarterly report of the northern region, part " + std::to_string(index)));
    search.setQuery("ab", others);
    for (int keystroke = 0; keystroke < 3; ++keystroke)
        search.setQuery("ab", {item});
    result = search.resultForItem(item);
    ASSERT_TRUE(result);
    EXPECT_EQ(listed(result->itemTitleMatchRanges()), expected);

    // Such a character in the name too: the title's ranges count from its own
    // start, past the name's long lengths.
    auto longName = launch("a" + marks + "b");
    auto both = window(longName, "c" + marks + "d");
    search.setQuery("abcd", {both});
    result = search.resultForItem(both);
    ASSERT_TRUE(result);
    EXPECT_EQ(listed(result->itemApplicationNameMatchRanges()), expected);
    EXPECT_EQ(listed(result->itemTitleMatchRanges()), expected);
}

// Items the engine dropped once other lists left them out are folded again
// when a list holds them anew, into slots dropped items left free, and ordered
// among the items it kept.
TEST_F(SearchTest, FindsAndOrdersItemsListedAgainAfterTheyWereDropped)
{
    auto editor = launch("Editor");
    auto kept = window(editor, "report kept");
    std::vector<WFSItemRef> many{kept};
    for (int index = 0; index < 150; ++index)
        many.push_back(window(editor, "report " + std::to_string(1000 + index)));
    std::vector<WFSItemRef> others{kept};
    for (int index = 0; index < 150; ++index)
        others.push_back(window(editor, "other " + std::to_string(index)));

    WFSearch search;
    search.setQuery("report", many);
    const auto first = groupsOf(search);
    // Two lists without them: the engine drops them and later reuses their slots.
    search.setQuery("report", {kept});
    search.setQuery("report", {kept});
    search.setQuery("report", others);
    search.setQuery("report", many);
    EXPECT_EQ(groupsOf(search), first);
    std::vector<WFSItemRef> reversed(many.rbegin(), many.rend());
    search.setQuery("report", reversed);
    EXPECT_EQ(groupsOf(search), first);

    // Drops while some slots are free, with lists of new items between them.
    search.setQuery("other", others);
    const auto othersFound = groupsOf(search);
    for (int cycle = 0; cycle < 4; ++cycle) {
        std::vector<WFSItemRef> some(others.begin(), others.begin() + 20 + 30 * cycle);
        search.setQuery("other", some);
        search.setQuery("other", {kept});
        search.setQuery("other", {kept});
        std::vector<WFSItemRef> both = many;
        both.insert(both.end(), others.begin() + 1, others.end());
        search.setQuery("report", both);
        EXPECT_EQ(groupsOf(search), first) << cycle;
        search.setQuery("other", others);
        EXPECT_EQ(groupsOf(search), othersFound) << cycle;
    }
}

// Slots dropped once and still free when the next drop comes are not handed
// out twice: a list of new items larger than the free slots finds each item
// in its own place, in order.
TEST_F(SearchTest, OrdersNewItemsAfterTwoDropsWhileSlotsStayFree)
{
    auto editor = launch("Editor");
    auto kept = window(editor, "kept");
    auto windows = [&](const std::string& prefix, int count) {
        std::vector<WFSItemRef> made;
        for (int index = count - 1; index >= 0; --index)
            made.push_back(window(editor, prefix + std::to_string(1000 + index)));
        return made;
    };
    const auto first = windows("a", 300);
    const auto second = windows("b", 150);
    const auto third = windows("c", 400);

    WFSearch search;
    search.setQuery("a", first);
    // Two keystrokes without them drop them all; the second list takes half
    // their slots; two more drop it while the other half is still free.
    search.setQuery("k", {kept});
    search.setQuery("k", {kept});
    search.setQuery("b", second);
    search.setQuery("k", {kept});
    search.setQuery("k", {kept});
    search.setQuery("c", third);
    std::vector<WFSItemRef> expected(third.rbegin(), third.rend());
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", expected}}));
}

// Keys for characters are handed out as characters are seen: lists with many
// distinct characters, one after the other, are all found by any of them.
TEST_F(SearchTest, FindsItemsOfListsWithManyDistinctCharacters)
{
    auto editor = launch("Editor");
    // Ideographs from U+4E00 on, 90 new ones per title.
    char32_t next = 0x4E00;
    auto windows = [&](int count) {
        std::vector<WFSItemRef> items;
        for (int index = 0; index < count; ++index) {
            std::string title;
            for (int character = 0; character < 90; ++character)
                title += plat::text::fromCodePoint(next++);
            items.push_back(window(editor, title));
        }
        return items;
    };
    auto firstOf = [](const WFSItemRef& item) { return plat::text::composedCharacters(item->title()).front().text; };
    const auto first = windows(140);
    const auto second = windows(140);

    WFSearch search;
    search.setMismatchesAllowed(false);
    const std::vector<std::pair<WFSItemRef, const std::vector<WFSItemRef>*>> searches{
        {first.back(), &first}, {second.front(), &second}, {second.back(), &second}, {first.back(), &first}};
    for (const auto& [item, items] : searches) {
        search.setQuery(firstOf(item), *items);
        EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {item}}})) << firstOf(item);
    }

    // Both lists at once hold more distinct characters than there are keys; the
    // query's own characters are keyed first and still find their items.
    std::vector<WFSItemRef> both = first;
    both.insert(both.end(), second.begin(), second.end());
    search.setQuery(firstOf(second.back()), both);
    EXPECT_EQ(groupsOf(search), (std::vector<GroupView>{{"All Results", {second.back()}}}));
}

// A tab group shows its active window's title: the search follows a switch of
// tab and a rename of the active tab between keystrokes.
TEST_F(SearchTest, FollowsTheActiveTabOfATabGroup)
{
    auto notes = launch("Notes");
    auto recipes = window(notes, "recipes");
    auto budget = window(notes, "budget");
    auto group = WFSWindowTabGroupItem::create(notes);
    group->setWindowItems({recipes, budget});
    group->setActiveWindowItem(recipes);
    const std::vector<WFSItemRef> items{group};

    WFSearch search;
    search.setMismatchesAllowed(false);
    search.setQuery("rec", items);
    EXPECT_TRUE(search.resultForItem(group));

    group->setActiveWindowItem(budget);
    search.setQuery("rec", items);
    EXPECT_FALSE(search.resultForItem(group));
    search.setQuery("bud", items);
    EXPECT_TRUE(search.resultForItem(group));

    budget->setTitle("receipts");
    search.setQuery("bud", items);
    EXPECT_FALSE(search.resultForItem(group));
    search.setQuery("rec", items);
    EXPECT_TRUE(search.resultForItem(group));
}

TEST_F(SearchTest, RemembersChoicesAndRecommendsThemAfterARestart)
{
    auto defaults = plat::UserDefaults::standard();
    defaults->set(WFSearch::kLegacyMappingsKey, plat::Value("old"));

    auto maps = launch("Maps");
    auto route = window(maps, "Route");
    auto atlas = window(maps, "Atlas");
    auto mail = launch("Mail");
    auto inbox = window(mail, "Inbox");
    const std::vector<WFSItemRef> items{maps, atlas, route, mail, inbox};

    auto search = std::make_unique<WFSearch>();
    EXPECT_TRUE(defaults->object(WFSearch::kLegacyMappingsKey).isNull());
    search->setShortcutMaxLength(2);
    search->didActivateItem(route, "ma");
    search->didActivateItem(inbox, "mb");
    search->didActivateItem(mail, "mai"); // longer than the limit: forgotten
    EXPECT_EQ(search->mappedQueryForItem(route), "ma");
    EXPECT_EQ(search->mappedQueryForItem(mail), std::nullopt);

    search->setQuery("m", items);
    auto groups = groupsOf(*search);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0], (GroupView{"Last Selected for 'm\u2026'", {route, inbox}}));
    EXPECT_EQ(scoreOf(*search, route), 1000);
    EXPECT_EQ(scoreOf(*search, inbox), 990);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].title, "Other Results");

    // The choice for the query itself is among the items: nothing to recommend.
    search->setQuery("ma", items);
    EXPECT_EQ(groupsOf(*search)[0], (GroupView{"Last Selected for 'ma\u2026'", {route}}));

    // A three-character query is neither remembered nor looked up.
    search->setQuery("mai", items);
    EXPECT_NE(groupsOf(*search)[0].title.rfind("Last Selected", 0), 0u);

    // A failed write remembers nothing.
    search->realm()->setQueryOnly(true);
    {
        plat::ScopedLogCapture log;
        search->didActivateItem(atlas, "ma");
        EXPECT_TRUE(log.sink().contains("cannot remember"));
    }
    search->realm()->setQueryOnly(false);
    EXPECT_EQ(search->mappedQueryForItem(atlas), std::nullopt);
    EXPECT_EQ(search->mappedQueryForItem(route), "ma");

    // Titles of remembered choices follow their items.
    route->setTitle("Route 66");
    plat::Context::current().workspaceCenter().post(WFSItemTitleDidChangeNotification, route,
                                                    {{WFSItemKey, WFSItemRef(route)}});

    // After a restart, the stored choice recommends its application's items, the
    // window with the stored title first.
    search = std::make_unique<WFSearch>();
    search->setShortcutMaxLength(2);
    search->setQuery("ma", items);
    groups = groupsOf(*search);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (GroupView{"Recommended", {route, atlas, maps}}));
    EXPECT_EQ(groups[1].title, "Other Results");
    EXPECT_EQ(groups[1].items, (std::vector<WFSItemRef>{inbox, mail}));
    // Every shown item has a result.
    for (const auto& item : items)
        EXPECT_TRUE(search->resultForItem(item)) << item->title();
}

TEST_F(SearchTest, ForgetsChoicesOlderThanThirtyDaysAtStart)
{
    auto notes = launch("Notes");
    auto list = window(notes, "List");
    {
        WFSearch search;
        search.setShortcutMaxLength(2);
        search.didActivateItem(list, "no");
        world.advance(10 * 86400);
        search.didActivateItem(list, "li");
    }
    world.advance(21 * 86400); // "no" is 31 days old, "li" 21
    WFSearch search;
    auto stored = [&](const char* query) {
        return search.realm()
            ->objects(WFQShortcut::kClassName, "query", plat::db::Comparison::Equal, plat::Value(query))
            .count();
    };
    EXPECT_EQ(stored("no"), 0u);
    EXPECT_EQ(stored("li"), 1u);
}

// A store from a version without the date of last use keeps its choices: they
// count as used at this start, so they live a full term and recommend at once,
// and new choices are stored beside them.
TEST_F(SearchTest, AStoreFromAnOlderVersionKeepsItsChoices)
{
    auto maps = launch("Maps");
    auto route = window(maps, "Route");
    auto atlas = window(maps, "Atlas");
    {
        auto older = WFSearch::defaultRealmConfiguration();
        std::erase_if(older.schemas[0].fields, [](const plat::db::Field& field) {
            return field.name == "lastUsedDate" || field.name == "contentType";
        });
        auto store = plat::db::Database::open(older);
        ASSERT_TRUE(store);
        auto record = std::make_shared<plat::db::Object>(WFQShortcut::kClassName);
        record->set("query", "ma");
        record->set("bundleIdentifier", plat::Value(*maps->bundleIdentifier()));
        record->set("title", "Route");
        ASSERT_TRUE(store->transaction([&] { store->add(record); }));
    }
    world.advance(40 * 86400);
    WFSearch search;
    ASSERT_TRUE(search.realm());
    auto stored = [&](const char* query) {
        return search.realm()->objects(WFQShortcut::kClassName, "query", plat::db::Comparison::Equal, plat::Value(query)).all();
    };
    ASSERT_EQ(stored("ma").size(), 1u);
    EXPECT_TRUE(stored("ma")[0]->get("lastUsedDate") == plat::Value(plat::Value::Date{plat::Context::current().clock().absoluteTime()}));
    EXPECT_TRUE(stored("ma")[0]->get("contentType") == plat::Value(WFQShortcut::kContentTypeWindow));

    search.setShortcutMaxLength(2);
    search.setQuery("ma", {atlas, route});
    auto groups = groupsOf(search);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0], (GroupView{"Recommended", {route, atlas}}));

    search.didActivateItem(atlas, "at");
    EXPECT_EQ(stored("at").size(), 1u);
}

TEST_F(SearchTest, KeyHints)
{
    auto editor = launch("Editor");
    auto draft = window(editor, "draft.txt");
    auto notes = window(editor, "Notes.md");
    auto viewer = launch("Viewer");
    auto photo = window(viewer, "Photo");
    viewer->setTrackedWindows({photo});
    WFSearch search;

    struct Case {
        std::size_t maxLength;
        std::size_t trackedWindows;
        std::optional<std::string> draftHint;
    };
    const Case cases[] = {{2, 2, "ed"}, {1, 2, "e"}, {0, 2, std::nullopt}, {2, 1, "e"}};
    for (const auto& c : cases) {
        search.setShortcutMaxLength(c.maxLength);
        editor->setTrackedWindows(c.trackedWindows == 2 ? std::vector<WFSWindowItemRef>{draft, notes}
                                                        : std::vector<WFSWindowItemRef>{draft});
        EXPECT_EQ(search.potentialQueryForItem(draft), c.draftHint) << c.maxLength << " " << c.trackedWindows;
    }
    EXPECT_EQ(search.potentialQueryForItem(photo), "v");

    // A stored choice is offered to the application's other items once its own
    // item has closed.
    search.setShortcutMaxLength(2);
    editor->setTrackedWindows({draft, notes});
    search.didActivateItem(draft, "dr");
    EXPECT_EQ(search.potentialQueryForItem(notes), "en");
    draft->setOpen(false);
    EXPECT_EQ(search.potentialQueryForItem(notes), "dr");
}

TEST_F(SearchTest, WithoutItsStoreRemembersForThisLaunch)
{
    // A file where the store's folder should be: the store cannot be made.
    std::ofstream(world.home().path() / "blocked") << "x";
    auto configuration = WFSearch::defaultRealmConfiguration();
    configuration.path = (world.home().path() / "blocked" / "default.realm").string();
    plat::ScopedLogCapture log;
    WFSearch search(configuration);
    EXPECT_FALSE(search.realm());
    EXPECT_TRUE(log.sink().contains("cannot open"));

    auto maps = launch("Maps");
    auto route = window(maps, "Route");
    search.setShortcutMaxLength(2);
    search.didActivateItem(route, "ma");
    search.didActivateItem(route, "ma");
    search.setQuery("m", {maps, route});
    EXPECT_EQ(groupsOf(search)[0], (GroupView{"Last Selected for 'm\u2026'", {route}}));
    EXPECT_EQ(route->shortcuts().size(), 1u);
}

TEST_F(SearchTest, CompactsLargeFilesWithUnusedSpace)
{
    auto rule = WFSearch::defaultRealmConfiguration().shouldCompactOnLaunch;
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule(104'857'601, 104'857'600));
    EXPECT_FALSE(rule(104'857'601, 104'857'601));
    EXPECT_FALSE(rule(104'857'600, 1));
}

} // namespace

/*
 * Checks the outline's row views and the provider that fills and pools them. The static metric
 * functions are compared against a table keyed by content size and style. The fixture tests then
 * build rows through WFOutlineRowViewProvider and check frames worked out from those metrics, the
 * number and search hints, badges and match highlights. They also cover reuse through the pool,
 * where a dequeued row must carry nothing over from its last use. The rest drive a bare
 * WFOutlineRowView for badge layout, the tap flash, the drag image and colours.
 */
#include "OutlineWorld.h"

#include "Interface/WFAppearance.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/StandardImages.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSCustomGroupsList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wftest {
namespace {

TEST(OutlineRowViewMetrics, TheTableByContentSizeAndStyleClampedAtBothEnds)
{
    // For one content size, each row gives the horizontal padding, the text size and top, the
    // medium text size and top, the small text size, and the group and item row heights.
    struct Row {
        std::int64_t size;
        double horizontal, text, textTop, medium, mediumTop, small, group, item;
    } table[] = {
        {0, 6, 12, 4, 11, 2, 8.7, 32, 25},   {1, 6, 13, 4, 12, 1, 8.7, 33, 26}, {2, 7, 14, 4, 12.5, 2, 8.7, 34, 27},
        {3, 7, 15, 5, 13, 2, 10, 36, 28},    {4, 7, 16, 6, 14, 2, 10, 37, 29},
        {-3, 6, 12, 4, 11, 2, 8.7, 32, 25},  {9, 7, 16, 6, 14, 2, 10, 37, 29}, // clamped
    };
    // Sizes -3 and 9 fall outside 0 to 4 and must give exactly the rows for 0 and 4.
    for (const auto& row : table) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(WFOutlineRowView::horizontalPaddingForContentSize(row.size), row.horizontal);
        // Vertical padding is 2, and the separator style 2 is 10 high, at every size.
        EXPECT_EQ(WFOutlineRowView::verticalPaddingForContentSize(row.size), 2);
        EXPECT_EQ(WFOutlineRowView::textSizeForContentSize(row.size), row.text);
        EXPECT_EQ(WFOutlineRowView::textTopForContentSize(row.size), row.textTop);
        EXPECT_EQ(WFOutlineRowView::mediumTextSizeForContentSize(row.size), row.medium);
        EXPECT_EQ(WFOutlineRowView::mediumTextTopForContentSize(row.size), row.mediumTop);
        EXPECT_EQ(WFOutlineRowView::smallTextSizeForContentSize(row.size), row.small);
        // Styles 0 and 1 share the group height and styles 3 and 4 share the item height;
        // out-of-range styles clamp just as sizes do.
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(0, row.size), row.group);
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(1, row.size), row.group);
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(2, row.size), 10);
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(3, row.size), row.item);
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(4, row.size), row.item);
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(-1, row.size), row.group) << "clamped to style 0";
        EXPECT_EQ(WFOutlineRowView::rowHeightForStyle(12, row.size), row.item) << "clamped to style 4";
    }
}

class OutlineRows : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        // With this measurer a two-character hint is exactly as wide as its point size, which the
        // frame arithmetic below relies on.
        world.context().setService<plat::gfx::TextMeasurer>(std::make_shared<plat::gfx::FixedMetricTextMeasurer>());
    }
    WFOutlineRowViewProvider& provider() { return *controller->rowViewProvider(); }
    WFSItemRef shownItem(const std::string& title)
    {
        for (const auto& group : controller->dataSource()->groups())
            for (const auto& item : group->items())
                if (item->title() == title)
                    return item;
        // Returns nullptr when no group of the data source shows an item with that title.
        return nullptr;
    }
};

TEST_F(OutlineRows, PanelAndSidebarItemRowsPlaceTheirPartsFromTheMetricTable)
{
    controller->setMode(WFOutlineModeRecentItems);
    auto row = provider().rowViewForItem(shownItem("Inbox"), 3, WFItemKeyTypeNumber, false);
    // Content size 0: H 6, V 2, T 4; C = ceil(0.3 × 400) = 120; P = 9; X = 5.
    row->setFrame({0, 0, 400, WFOutlineRowView::rowHeightForStyle(3, 0)});
    // The icon sits at x = C with the vertical padding above it, and is 21 square because the row
    // is 25 high with 2 points of padding top and bottom.
    EXPECT_EQ(row->imageView()->frame(), plat::Rect(120, 2, 21, 21));
    // "99" at 12 points with the fixed measurer: 12 wide, so K = 14.
    EXPECT_EQ(row->indexLabel()->frame(), plat::Rect(14, 4, 14, 21));
    // The detail label runs from H past the index label's right edge at 28 to H short of the icon
    // at 120; its top is T and its height matches the icon.
    EXPECT_EQ(row->detailTextLabel()->frame(), plat::Rect(34, 4, 120 - 6 - 34, 21));
    // The title starts at 147 = 120 + 21 + 6, after the icon and H; its width subtracts P and X as
    // well as its origin from the row's 400.
    EXPECT_EQ(row->textLabel()->frame(), plat::Rect(147, 4, 400 - (9 + 147 + 5), 21));
    EXPECT_EQ(row->statusLabel()->frame().size, plat::Size{}) << "no badge";
    EXPECT_EQ(row->indexLabel()->alignment(), plat::gfx::TextAlignment::Right);

    auto sidebar = provider().rowViewForItem(shownItem("Inbox"), 4, WFItemKeyTypeNone, false);
    sidebar->setFrame({0, 0, 240, WFOutlineRowView::rowHeightForStyle(4, 0)});
    // The sidebar style puts the icon at x = H instead of at C. The title starts 3 points after
    // the icon (6 + 21 + 3 = 30), and H stays free on the right.
    EXPECT_EQ(sidebar->imageView()->frame(), plat::Rect(6, 2, 21, 21));
    EXPECT_EQ(sidebar->textLabel()->frame(), plat::Rect(30, 4, 240 - (6 + 30), 21));
    // "MM" at 8.7 points: 8.7 wide, K = 11; the hint overlaps the icon's bottom-left corner.
    EXPECT_EQ(sidebar->indexLabel()->frame(), plat::Rect(6 - 6, 25 - 10.7, 15, 10.7));
}

TEST_F(OutlineRows, NumberHintsAreThePositionsInTheNumberSwitcher)
{
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    auto list = workspace->customGroupsList();
    list->setNumberOfGroups(2);
    // Sixteen extra windows spread over two custom groups ensure the first group reaches a tenth
    // item and the second a third.
    for (int index = 0; index < 16; ++index)
        list->addItem(std::make_shared<TabbedWindow>("Extra " + std::to_string(index), 0));
    controller->setMode(WFOutlineModeRecentItems); // the hints do not depend on what the outline shows
    const auto groups = list->groups();
    ASSERT_GE(groups[0]->items().size(), 10u);
    ASSERT_GE(groups[1]->items().size(), 3u);
    auto hint = [&](const WFSItemRef& item) {
        auto row = provider().rowViewForItem(item, 3, WFItemKeyTypeNumber, false);
        EXPECT_EQ(row->indexStyle(), WFOutlineRowView::IndexStyleNumbers);
        return row->indexLabel()->stringValue();
    };
    // Hints read group number then position, both counted from 1. Items 1 to 9 of group 1 give "1"
    // to "9", the tenth gets none, and the third of group 2 gives "23".
    EXPECT_EQ(hint(groups[0]->items()[0]), "1");
    EXPECT_EQ(hint(groups[0]->items()[8]), "9");
    EXPECT_EQ(hint(groups[0]->items()[9]), "") << "the tenth item";
    EXPECT_EQ(hint(groups[1]->items()[2]), "23");
    // An item that belongs to no group gets an empty hint.
    EXPECT_EQ(hint(std::make_shared<TabbedWindow>("Nowhere", 0)), "");
}

TEST_F(OutlineRows, SearchHintsShowTheCharactersOfTheFirstTwoUnits)
{
    auto search = std::make_shared<WFSearch>();
    // Although shortcuts may reach three characters, the hint is the whole characters that cover
    // the query's first two UTF-16 units.
    search->setShortcutMaxLength(3);
    controller->setSearch(search);
    controller->setMode(WFOutlineModeRecentItems);
    struct Case {
        const char* title;
        std::string query;
        std::string hint;
    } cases[] = {
        {"Inbox", "inb", "in"},
        {"Start", "e\xCC\x81x", "e\xCC\x81"},       // e + combining acute: one character of two units
        {"News", "\xF0\x9F\x98\x80z", "\xF0\x9F\x98\x80"}, // an emoji of two units
    };
    for (const auto& each : cases) {
        auto item = shownItem(each.title);
        // The query recorded against the item here is what the search hint is taken from.
        search->didActivateItem(item, each.query);
        auto row = provider().rowViewForItem(item, 4, WFItemKeyTypeSearch, false);
        EXPECT_EQ(row->indexLabel()->stringValue(), each.hint) << each.title;
        EXPECT_EQ(row->indexStyle(), WFOutlineRowView::IndexStyleLetters);
    }
    auto none = provider().rowViewForItem(std::make_shared<TabbedWindow>("Nowhere", 0), 4, WFItemKeyTypeSearch, false);
    EXPECT_EQ(none->indexLabel()->stringValue(), "");
}

TEST_F(OutlineRows, RowViewsComeBackFromThePoolFilledAnew)
{
    controller->setMode(WFOutlineModeRecentItems);
    auto inbox = shownItem("Inbox");
    // The last argument asks for the badge; Inbox has none, so the status label stays hidden.
    auto row = provider().rowViewForItem(inbox, 3, WFItemKeyTypeNumber, true);
    EXPECT_EQ(row->textLabel()->stringValue(), "Inbox");
    EXPECT_EQ(row->detailTextLabel()->stringValue(), "Mail");
    ASSERT_FALSE(inbox->icon().empty());
    EXPECT_EQ(row->imageView()->image(), plat::ui::NamedImages::imageNamed(inbox->icon())) << "Mail's icon";
    EXPECT_TRUE(row->imageView()->image());
    EXPECT_TRUE(row->statusLabel()->isHidden()) << "no badge";
    auto badged = std::make_shared<TabbedWindow>("Badged", 0);
    badged->setBadge("3");
    EXPECT_EQ(provider().rowViewForItem(badged, 3, WFItemKeyTypeNone, false)->statusLabel()->stringValue(), "")
        << "badges only when asked";
    row = provider().rowViewForItem(badged, 3, WFItemKeyTypeNone, true);
    EXPECT_FALSE(row->statusLabel()->isHidden());
    EXPECT_EQ(row->statusLabel()->stringValue(), "3");

    // The separator request takes back the row just enqueued, restyles it to 2 and leaves the pool
    // empty.
    provider().enqueueReusableRowView(row);
    auto separator = provider().rowViewForSeparator();
    EXPECT_EQ(separator, row) << "the pool hands back the last view given";
    EXPECT_EQ(separator->style(), 2);
    EXPECT_TRUE(provider().reusableRowViews().empty());

    provider().enqueueReusableRowView(separator);
    // Handing the separator back and asking for a group row reuses the same object again, which
    // must lose the item's detail, hint, icon and badge.
    auto group = provider().rowViewForGroup(controller->dataSource()->groups().front(), 0);
    EXPECT_EQ(group, row);
    EXPECT_EQ(group->textLabel()->stringValue(), "Visible");
    EXPECT_EQ(group->detailTextLabel()->stringValue(), "");
    EXPECT_EQ(group->indexLabel()->stringValue(), "");
    EXPECT_FALSE(group->imageView()->image());
    EXPECT_TRUE(group->statusLabel()->isHidden());
    // With the pool empty, dequeue returns null rather than making a new view.
    EXPECT_FALSE(provider().dequeueReusableRowView());
}

// A row of an application without an icon of its own shows the platform's
// generic application icon, as the Dock does, never an empty one.
TEST_F(OutlineRows, AnApplicationWithoutAnIconHasTheGenericOneInItsRows)
{
    const auto plain = desktop().launch({.bundleIdentifier = "com.example.Plain", .localizedName = "Plain"});
    desktop().openWindow(plain, {.title = "Untitled", .space = 1});
    world.runUntilIdle();
    world.advance(1);
    controller->setMode(WFOutlineModeRecentItems);
    const auto untitled = shownItem("Untitled");
    ASSERT_TRUE(untitled);
    const auto row = provider().rowViewForItem(untitled, 3, WFItemKeyTypeNone, false);
    ASSERT_NE(row->imageView()->image(), nullptr);
    EXPECT_EQ(row->imageView()->image(), plat::ui::NamedImages::imageNamed(plat::ui::kImageNameGenericApplicationIcon));
}

TEST_F(OutlineRows, AReusedRowLaysOutLikeANewOneWhateverItShowedBefore)
{
    controller->setMode(WFOutlineModeRecentItems);
    struct Case {
        std::int64_t style;
        const char* keyType;
        std::int64_t contentSize;
    } cases[] = {{3, WFItemKeyTypeNumber, 0}, {4, WFItemKeyTypeNone, 0}, {3, WFItemKeyTypeNone, 0},
                 {3, WFItemKeyTypeNone, 3},   {0, WFItemKeyTypeNone, 3},   {3, WFItemKeyTypeNumber, 3}};
    // The frames of the parts the row shows.
    auto frames = [](const WFOutlineRowView& row) {
        std::vector<plat::Rect> shown;
        for (const auto& view : row.subviews())
            shown.push_back(view->frame());
        return shown;
    };
    // The subviews in order, by their part.
    auto parts = [](const WFOutlineRowView& row) {
        const std::vector<plat::ui::View*> named{row.seperatorView().get(), row.textLabel().get(),
                                                 row.detailTextLabel().get(), row.indexLabel().get(),
                                                 row.statusLabel().get(), row.imageView().get()};
        std::vector<long> order;
        for (const auto& view : row.subviews())
            order.push_back(std::find(named.begin(), named.end(), view.get()) - named.begin());
        return order;
    };
    WFOutlineRowViewRef reused;
    // Each pass builds a fresh row, then returns the previous pass's row to the pool and takes it
    // out again. The reused view therefore always carries the last case's style, key type and
    // content size.
    for (const auto& each : cases) {
        WFAppearance::currentAppearence()->setContentSize(each.contentSize);
        const plat::Rect frame{0, 0, 400, WFOutlineRowView::rowHeightForStyle(each.style, each.contentSize)};
        auto fresh = provider().rowViewForItem(shownItem("Inbox"), each.style, each.keyType, false);
        fresh->setFrame(frame);
        if (reused)
            provider().enqueueReusableRowView(reused);
        reused = provider().rowViewForItem(shownItem("Inbox"), each.style, each.keyType, false);
        // The fresh row never entered the pool, so a distinct object shows that the old row was
        // the one reused.
        ASSERT_NE(reused, fresh);
        reused->setFrame(frame);
        reused->layout();
        const std::string name = std::to_string(each.style) + " " + each.keyType + " " + std::to_string(each.contentSize);
        // Frames, fonts, index alignment and subview order must all match the fresh row's.
        EXPECT_EQ(frames(*reused), frames(*fresh)) << name;
        EXPECT_EQ(reused->textLabel()->font(), fresh->textLabel()->font()) << name;
        EXPECT_EQ(reused->indexLabel()->font(), fresh->indexLabel()->font()) << name;
        EXPECT_EQ(reused->indexLabel()->alignment(), fresh->indexLabel()->alignment()) << name;
        EXPECT_EQ(parts(*reused), parts(*fresh)) << name;
    }

    // The same title again drops the match highlights a search row left.
    reused->textLabel()->setStringValueWithHighlightedCharacterRanges("Inbox", {{0, 2}});
    // Refilled for a non-search row, the title setter must clear the ranges even though the string
    // itself is unchanged.
    provider().enqueueReusableRowView(reused);
    auto plain = provider().rowViewForItem(shownItem("Inbox"), 3, WFItemKeyTypeNone, false);
    ASSERT_EQ(plain, reused);
    EXPECT_TRUE(plain->textLabel()->highlightedCharacterRanges().empty());
    EXPECT_EQ(plain->textLabel()->stringValue(), "Inbox");
}

TEST_F(OutlineRows, TheBadgeShowsOnlyWhileThereIsAStatus)
{
    auto row = plat::ui::View::create<WFOutlineRowView>();
    // A bare row, made without the provider, styled as an item row of 400 by 25.
    row->setStyle(3);
    row->setFrame({0, 0, 400, 25});
    row->setStatus("12");
    EXPECT_FALSE(row->statusLabel()->isHidden());
    row->layoutSubtreeIfNeeded();
    const auto badge = row->statusLabel()->frame();
    EXPECT_GT(badge.width(), 0);
    EXPECT_EQ(badge.minX(), std::max(std::floor(120 + 21 + 3 - badge.width()), 120.0)) << "over the icon's corner";
    // needsLayout is cleared first so the next check can show that an unchanged status requests no
    // layout.
    row->setNeedsLayout(false);
    row->setStatus("12");
    EXPECT_FALSE(row->needsLayout()) << "the same status changes nothing";
    // An empty string and nullopt both hide the badge.
    row->setStatus("");
    EXPECT_TRUE(row->statusLabel()->isHidden());
    row->setStatus("4");
    row->setStatus(std::nullopt);
    EXPECT_TRUE(row->statusLabel()->isHidden());
}

TEST_F(OutlineRows, SearchRowsHighlightTheMatchedCharacters)
{
    auto search = std::make_shared<WFSearch>();
    controller->setSearch(search);
    controller->setMode(WFOutlineModeSearch, "inb");
    auto inbox = shownItem("Inbox");
    auto result = search->resultForItem(inbox);
    ASSERT_TRUE(result);
    auto row = provider().rowViewForItem(inbox, 3, WFItemKeyTypeNone, false);
    EXPECT_FALSE(row->textLabel()->highlightedCharacterRanges().empty());
    const auto titleRanges = result->itemTitleMatchRanges();
    const auto nameRanges = result->itemApplicationNameMatchRanges();
    EXPECT_EQ(row->textLabel()->highlightedCharacterRanges(),
              std::vector<plat::text::Utf16Range>(titleRanges.begin(), titleRanges.end()));
    EXPECT_EQ(row->detailTextLabel()->highlightedCharacterRanges(),
              std::vector<plat::text::Utf16Range>(nameRanges.begin(), nameRanges.end()));

    controller->setMode(WFOutlineModeRecentItems);
    auto plain = provider().rowViewForItem(inbox, 3, WFItemKeyTypeNone, false);
    EXPECT_TRUE(plain->textLabel()->highlightedCharacterRanges().empty()) << "only in search mode";
}

TEST_F(OutlineRows, HighlightsNameWholeCharactersOfAccentedTitles)
{
    // Items keep their titles decomposed, so the highlights count the marks as
    // their own units; a match must take the mark along with its letter.
    const char* titles[] = {"Caf\u00E9 Cr\u00E8me", "Cre\u0300me bru\u0302le\u0301e"}; // composed, decomposed
    for (const auto* title : titles)
        desktop().openWindow(notes, {.title = title, .space = 1});
    world.runUntilIdle();
    world.advance(1);
    auto search = std::make_shared<WFSearch>();
    controller->setSearch(search);
    controller->setMode(WFOutlineModeSearch, "cre");
    for (const auto* title : titles) {
        SCOPED_TRACE(title);
        auto item = shownItem(plat::text::decomposed(title));
        ASSERT_TRUE(item) << ::testing::PrintToString(shown());
        auto row = provider().rowViewForItem(item, 3, WFItemKeyTypeNone, false);
        const std::string shownTitle = row->textLabel()->stringValue();
        auto ranges = row->textLabel()->highlightedCharacterRanges();
        std::ranges::sort(ranges, {}, &plat::text::Utf16Range::location); // the engine may give them back to front
        std::string marked;
        for (const auto& range : ranges)
            marked += plat::text::utf16Substring(shownTitle, range);
        EXPECT_EQ(marked, "Cre\u0300");
    }
}

TEST_F(OutlineRows, ATapFlashesTheRowAndLeavesItsOpacity)
{
    auto row = plat::ui::View::create<WFOutlineRowView>();
    row->setTapped(true);
    // The expected values put the dip at 0.9 after 0.08 s and back at 1 after 0.16 s; 0.04 s into
    // a second flash it is halfway, at 0.95.
    world.advance(0.08);
    EXPECT_NEAR(row->layer().presentedOpacity(), 0.9, 1e-9);
    world.advance(0.08);
    EXPECT_EQ(row->layer().presentedOpacity(), 1) << "plays back";
    row->setTapped(false); // the value is not read: every tap flashes
    world.advance(0.04);
    EXPECT_NEAR(row->layer().presentedOpacity(), 0.95, 1e-9);
    // Only the presented value animates; the layer's own opacity stays 1 throughout.
    EXPECT_EQ(row->layer().opacity, 1);
}

TEST_F(OutlineRows, TheDragImageIsTheRowsBackgroundWithItsTexts)
{
    const plat::gfx::RGBA red{1, 0, 0, 1};
    auto row = plat::ui::View::create<WFOutlineRowView>();
    row->setStyle(3);
    row->setFrame({0, 0, 400, 25});
    row->layer().backgroundColor = plat::gfx::Color::calibratedRGB(1, 0, 0);
    row->textLabel()->setStringValue("WWWW");
    const auto image = row->dragImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 800) << "as wide as the row outside a window, two pixels a point";
    EXPECT_EQ(image->pixelsHigh(), 50);
    EXPECT_EQ(image->pixel(0, 0).alpha, 0) << "a rounded corner";
    EXPECT_EQ(image->pixel(700, 48), red);
    // The title starts at x 147, y 4: some of its pixels are not the background.
    bool drawn = false;
    // Pixels 296 to 339 across and 8 to 45 down are points 148 to 169 and 4 to 22 at two pixels a
    // point, inside the title's frame; one non-red pixel is enough.
    for (int x = 296; x < 340 && !drawn; ++x)
        for (int y = 8; y < 46 && !drawn; ++y)
            drawn = image->pixel(x, y) != red;
    EXPECT_TRUE(drawn) << "the title is drawn over the background";

    // A 60-point row still gives a 200-pixel image: the 100-point minimum at two pixels a point.
    row->setFrame({0, 0, 60, 25});
    EXPECT_EQ(row->dragImage()->pixelsWide(), 200) << "at least 100 points";
}

TEST_F(OutlineRows, ColoursFollowSelectionPlaceholdersAndTheStyle)
{
    using plat::gfx::Color;
    using plat::gfx::SystemColor;
    auto appearance = WFAppearance::currentAppearence();
    auto row = plat::ui::View::create<WFOutlineRowView>();
    row->setStyle(3);
    // Colours are applied by updateColors, so every change of style, selection or placeholder is
    // followed by a call before the check.
    row->updateColors();
    EXPECT_EQ(row->textLabel()->textColor(), appearance->outlineRowViewLabelColor());
    EXPECT_EQ(row->textLabel()->highlightedCharactersColor(), appearance->outlineRowViewHighlightColor());
    EXPECT_EQ(row->indexLabel()->textColor(), appearance->outlineRowViewTertiaryLabelColor());

    row->setIsPlaceholder(true);
    row->updateColors();
    // A placeholder dims both its title and its detail to the tertiary colour.
    EXPECT_EQ(row->textLabel()->textColor(), appearance->outlineRowViewTertiaryLabelColor());
    EXPECT_EQ(row->detailTextLabel()->textColor(), appearance->outlineRowViewTertiaryLabelColor());

    row->setSelected(true); // a selected placeholder uses the selected colours like any row
    row->updateColors();
    for (const auto& label : {row->textLabel(), row->detailTextLabel(), row->indexLabel()}) {
        EXPECT_EQ(label->textColor(), appearance->outlineRowViewSelectedLabelColor());
        EXPECT_EQ(label->highlightedCharactersColor(), appearance->outlineRowViewSelectedHighlightColor());
    }

    row->setSelected(false);
    row->setIsPlaceholder(false);
    // Style 0 draws its separator line in the system colour with a tertiary title. Style 1 clears
    // the line. Style 4 gives the index label secondary text on a background and makes the row
    // emphasized.
    row->setStyle(0);
    row->updateColors();
    EXPECT_EQ(row->seperatorView()->backgroundColor(), Color::system(SystemColor::Separator));
    EXPECT_EQ(row->textLabel()->textColor(), Color::system(SystemColor::TertiaryLabel));
    row->setStyle(1);
    row->updateColors();
    EXPECT_EQ(row->seperatorView()->backgroundColor(), Color::clear()) << "the sidebar header draws no line";
    row->setStyle(4);
    row->updateColors();
    EXPECT_EQ(row->indexLabel()->textColor(), Color::system(SystemColor::SecondaryLabel));
    EXPECT_TRUE(row->indexLabel()->drawsBackground());
    EXPECT_TRUE(row->isEmphasized());
}

} // namespace
} // namespace wftest

/*
 * Tests an outline view driven by a small in-memory tree that serves as both its data source and
 * its delegate. Set-up builds two expandable groups of leaves and puts the outline in a scroll
 * view with a flipped clip view, so row 0 sits at the top. It also gives the outline one column
 * with no spacing, so row heights add up exactly. The tree logs item counts and row-view additions
 * and removals, and tests drain that log with take() to see which calls a step caused. Tests read
 * rows back by name through rowNames() and find items by slash-separated path through item().
 */
#include "Platform/UI/OutlineView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;

namespace {

// One tree node; group marks a node as both expandable and a group row, which the delegate makes
// 30 points high.
struct Node {
    std::string name;
    std::vector<std::shared_ptr<Node>> children;
    bool group = false;
};

std::shared_ptr<Node> node(std::string name, std::vector<std::shared_ptr<Node>> children = {}, bool group = false)
{
    return std::make_shared<Node>(Node{std::move(name), std::move(children), group});
}

// A tree of named nodes; groups are expandable. Records the delegate's calls.
class Tree : public OutlineViewDataSource, public OutlineViewDelegate {
public:
    std::vector<std::shared_ptr<Node>> roots;
    std::vector<std::string> calls;
    bool refuseSelection = false;
    bool keepExpanded = false;
    double height = 20;

    // Unwraps an item to the node it holds; callers pass only items made from this tree's nodes.
    static const Node& of(const OutlineItem& item) { return *item.as<Node>(); }

    // A null item stands for the root and is logged as "count root"; each call leaves one entry in
    // calls.
    int numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) override
    {
        calls.push_back("count " + (item ? of(item).name : std::string("root")));
        return static_cast<int>(item ? of(item).children.size() : roots.size());
    }
    OutlineItem child(OutlineView&, int index, const OutlineItem& item) override
    {
        // The index is used unchecked, so the view must ask only for indexes below the count it
        // was given.
        return (item ? of(item).children : roots)[static_cast<std::size_t>(index)];
    }
    bool isItemExpandable(OutlineView&, const OutlineItem& item) override { return of(item).group; }

    // Group rows are 30 points and others take height (20 by default): with all expanded, 2 groups
    // and 5 leaves give 2*30 + 5*20 = 160.
    double heightOfRowByItem(OutlineView&, const OutlineItem& item) override { return of(item).group ? 30 : height; }
    bool isGroupItem(OutlineView&, const OutlineItem& item) override { return of(item).group; }
    bool shouldSelectItem(OutlineView&, const OutlineItem&) override { return !refuseSelection; }
    bool shouldCollapseItem(OutlineView&, const OutlineItem&) override { return !keepExpanded; }
    // Additions log the item's name, looked up by row, while removals log only the row number, so
    // tests expect entries such as "add Mail" and "remove 0".
    void didAddRowView(OutlineView& outline, TableRowView&, int row) override
    {
        calls.push_back("add " + of(outline.itemAtRow(row)).name);
    }
    void didRemoveRowView(OutlineView&, TableRowView&, int row) override
    {
        calls.push_back("remove " + std::to_string(row));
    }

    // Hands over the log and empties it; clear() is needed because a moved-from vector's contents
    // are unspecified.
    std::vector<std::string> take()
    {
        auto result = std::move(calls);
        calls.clear();
        return result;
    }
};

class FlippedClipView : public ClipView {
public:
    bool isFlipped() const override { return true; }
};

class OutlineViewTests : public wftest::WorldTest {
protected:
    void SetUp() override
    {
        tree->roots = {node("Mail", {node("Inbox"), node("Drafts")}, true),
                       node("Browser", {node("Start"), node("News"), node("Docs")}, true)};
        // A flipped clip view makes document y grow downward, so row frames and scroll offsets
        // below count from the top.
        scroll->setContentView(View::create<FlippedClipView>());
        scroll->layoutSubtreeIfNeeded();
        outline->addTableColumn(std::make_shared<TableColumn>("main"));
        // With zero spacing each row's rectangle is exactly its delegate height, which the frame
        // and scroll checks rely on.
        outline->setIntercellSpacing({0, 0});
        outline->setDataSource(tree);
        outline->setDelegate(tree);
        scroll->setDocumentView(outline);
    }

    std::vector<std::string> rowNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < outline->numberOfRows(); ++row)
            names.push_back(Tree::of(outline->itemAtRow(row)).name);
        return names;
    }
    // Walks a path such as "Browser/News" one level per segment: "Browser" (start 0, end 7) is
    // matched among the roots, then "News" (start 8, end 12) among its children; start becomes 13
    // and the loop ends. Where names repeat within one level, the last match wins.
    OutlineItem item(const std::string& path) const
    {
        std::shared_ptr<Node> found;
        const std::vector<std::shared_ptr<Node>>* level = &tree->roots;
        std::size_t start = 0;
        // The <= lets the last segment run once even though no slash follows it.
        while (start <= path.size()) {
            // With no slash left, find gives npos, which min clamps to the path's end.
            const auto end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            for (auto& candidate : *level) {
                if (candidate->name == name)
                    found = candidate;
            }
            level = &found->children;
            start = end + 1;
        }
        return found;
    }

    std::shared_ptr<Tree> tree = std::make_shared<Tree>();
    std::shared_ptr<ScrollView> scroll = View::create<ScrollView>(Rect(0, 0, 200, 100));
    std::shared_ptr<OutlineView> outline = View::create<OutlineView>();
};

} // namespace

TEST_F(OutlineViewTests, ExpandingShowsChildrenOneLevelDeeperAndRefusedCollapseKeepsThemOpen)
{
    outline->reloadData();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Mail", "Browser"}));

    // Expanding from the null root with the second argument true opens both groups.
    outline->expandItem(nullptr, true);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Mail", "Inbox", "Drafts", "Browser", "Start", "News", "Docs"}));
    const OutlineItem news = item("Browser/News");
    // Rows 0 to 5 are Mail, Inbox, Drafts, Browser, Start and News.
    EXPECT_EQ(outline->rowForItem(news), 5);
    EXPECT_EQ(outline->parentForItem(news), item("Browser"));
    EXPECT_EQ(outline->childIndexForItem(news), 1);
    EXPECT_EQ(outline->levelForItem(news), 1);
    EXPECT_EQ(outline->levelForItem(item("Mail")), 0);
    EXPECT_FALSE(outline->parentForItem(item("Mail"))) << "root items have the root as parent";
    EXPECT_EQ(outline->rowForItem(node("Stranger")), -1);
    // Only rows 0 to 6 exist, so row 7 gives a null item.
    EXPECT_FALSE(outline->itemAtRow(7));
    EXPECT_EQ(outline->numberOfChildrenOfItem(item("Browser")), 3);
    EXPECT_EQ(outline->child(2, item("Browser")), item("Browser/Docs"));
    EXPECT_EQ(outline->viewAtColumn(0, 1), nullptr) << "the delegate makes no cells";
    EXPECT_EQ(outline->frame().height(), 2 * 30 + 5 * 20);

    // With keepExpanded set, shouldCollapseItem returns false and the collapse is refused.
    tree->keepExpanded = true;
    outline->collapseItem(item("Mail"));
    EXPECT_TRUE(outline->isItemExpanded(item("Mail")));
    EXPECT_EQ(outline->numberOfRows(), 7);
    tree->keepExpanded = false;
    outline->collapseItem(item("Mail"));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Mail", "Browser", "Start", "News", "Docs"}));
    // Expansion is kept by item across a full reload.
    outline->reloadData();
    EXPECT_FALSE(outline->isItemExpanded(item("Mail")));
    EXPECT_TRUE(outline->isItemExpanded(item("Browser")));
}

TEST_F(OutlineViewTests, ReloadingOneItemAsksOnlyItsChildrenAgain)
{
    outline->reloadData();
    outline->expandItem(nullptr, true);
    // Drops the calls made while loading and expanding, so later checks see only what each reload
    // asks.
    tree->take();

    // Changes the data source made without telling stay unseen...
    tree->roots[0]->children.push_back(node("Sent"));
    tree->roots[1]->children.pop_back();
    // Reloading an item without its children redraws only its row: its row view is removed and
    // added again, and neither Sent nor the dropped Docs shows.
    outline->reloadItem(item("Mail"), false);
    EXPECT_EQ(outline->numberOfRows(), 7);
    EXPECT_EQ(tree->take(), (std::vector<std::string>{"remove 0", "add Mail"})) << "one row made again";

    // ...until that item's children are reloaded: the other group keeps its rows.
    outline->reloadItem(item("Mail"), true);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Mail", "Inbox", "Drafts", "Sent", "Browser", "Start", "News", "Docs"}));
    const auto calls = tree->take();
    // Mail's children are counted once and Browser's not at all, so Browser's rows still include
    // the stale Docs.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "count Mail"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "count Browser"), 0);

    // Reloading the null root picks up the dropped Docs too, though its second argument is false.
    outline->reloadItem(nullptr, false);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Mail", "Inbox", "Drafts", "Sent", "Browser", "Start", "News"}));
}

TEST_F(OutlineViewTests, RowViewsComeAndGoWithTheSight)
{
    outline->reloadData();
    outline->expandItem(nullptr, true);
    // 100 points: Mail (30), Inbox, Drafts (20 each) and Browser (30) are in sight.
    EXPECT_NE(outline->rowViewAtRow(3), nullptr);
    // Start begins at 100, just past the visible height, so it has no row view yet.
    EXPECT_EQ(outline->rowViewAtRow(4), nullptr);
    tree->take();

    // 40 to 140: Mail leaves the sight, Start and News come in.
    scroll->contentView()->scrollToPoint({0, 40});
    // Layout tiles the rows: Mail (0 to 30) is removed by row number, and Start and News (100 to
    // 140) are added.
    outline->layoutSubtreeIfNeeded();
    EXPECT_EQ(tree->take(), (std::vector<std::string>{"remove 0", "add Start", "add News"}));

    // A row view asked for out of sight is made and added; the next tile takes it out.
    auto docsRow = outline->rowViewAtRow(6, true);
    ASSERT_NE(docsRow, nullptr);
    // Docs lies below six rows, 2*30 + 4*20 = 140, and spans the 200-point width of the scroll
    // view.
    EXPECT_EQ(docsRow->frame(), Rect(0, 140, 200, 20));
    EXPECT_EQ(tree->take(), (std::vector<std::string>{"add Docs"}));
    EXPECT_EQ(outline->rowViewAtRow(7, true), nullptr) << "no such row";
    outline->tile();
    EXPECT_EQ(tree->take(), (std::vector<std::string>{"remove 6"}));

    // Scrolling as little as needed puts the bottom of Docs at the bottom of the 100-point view:
    // 160 - 100 = 60.
    outline->scrollRowToVisible(6);
    EXPECT_EQ(scroll->documentVisibleRect().minY(), 60) << "Docs ends the document at 160";
    outline->scrollRowToVisible(0);
    EXPECT_EQ(scroll->documentVisibleRect().minY(), 0);
    EXPECT_NE(outline->rowViewAtRow(0), nullptr);
}

TEST_F(OutlineViewTests, HitTestingAndClicksReportTheClickedRowEvenWithoutSelection)
{
    // A borderless 200 by 100 window, the same size as the scroll view, so window and outline
    // points differ only by the flip.
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 100), WindowStyleBorderless);
    window->setContentView(scroll);
    outline->reloadData();
    outline->expandItem(nullptr, true);
    window->contentView()->layoutSubtreeIfNeeded();

    std::vector<int> clicked;
    // The action records clickedRow when it fires, showing the row is set even when no selection
    // follows.
    outline->setAction([&](TableView& sender) { clicked.push_back(sender.clickedRow()); });
    tree->refuseSelection = true;
    // Window coordinates have their origin at the bottom left: y 100 - 55 is inside Drafts.
    const Point drafts{20, 45};
    EXPECT_EQ(outline->rowAtPoint(outline->convertPointFromView(drafts, nullptr)), 2);
    auto hit = window->contentView()->hitTest(drafts);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOf(*outline));
    outline->mouseDown(Event::mouseDown(drafts));
    EXPECT_TRUE(clicked.empty()) << "the action waits for the mouse up";
    EXPECT_EQ(outline->clickedRow(), 2);
    // Builds the mouse up by copying the mouse down at the same point and changing only its type.
    Event up = Event::mouseDown(drafts);
    up.type = Event::Type::MouseUp;
    outline->mouseUp(up);
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(outline->selectedRow(), -1) << "the delegate refused the selection";

    // Code selects regardless of the delegate; the selection follows its item.
    outline->selectRowIndexes({5}, false);
    // Row 5 (News) lies below the 100 points in sight, so it may have no row view; any row view it
    // has must show as selected.
    EXPECT_TRUE(outline->rowViewAtRow(5) == nullptr || outline->rowViewAtRow(5)->isSelected());
    tree->keepExpanded = false;
    // Collapsing Mail removes Inbox and Drafts above News, moving it from row 5 to row 3.
    outline->collapseItem(item("Mail"));
    EXPECT_EQ(outline->selectedRow(), 3);
    EXPECT_EQ(Tree::of(outline->itemAtRow(outline->selectedRow())).name, "News");
    outline->deselectAll();
    EXPECT_TRUE(outline->selectedRowIndexes().empty());
}

TEST_F(OutlineViewTests, InsetStyleAddsFifteenPointsAndLevelsIndentCells)
{
    // Unlike Tree, this delegate makes an empty view for every cell, so viewAtColumn has frames to
    // check.
    class Cells : public Tree {
    public:
        std::shared_ptr<View> viewForTableColumn(OutlineView&, TableColumn*, const OutlineItem&) override
        {
            return View::create<View>();
        }
    };
    auto cells = std::make_shared<Cells>();
    // Shares the same nodes, so item() still finds them through the fixture's tree.
    cells->roots = tree->roots;
    outline->setDataSource(cells);
    outline->setDelegate(cells);
    outline->setIndentationPerLevel(12);
    outline->reloadData();
    // Row 1 must be Mail's child Inbox, at level 1, for the 12-point indent checked below.
    outline->expandItem(nullptr);
    EXPECT_EQ(outline->effectiveStyle(), TableViewStyle::FullWidth);
    const double plain = outline->frame().height();
    outline->setStyle(TableViewStyle::Inset);
    // Inset style adds 15 points to the height, and 5 of them go above row 0.
    EXPECT_EQ(outline->frame().height(), plain + 15);
    EXPECT_EQ(outline->rectOfRow(0).minY(), 5);
    EXPECT_EQ(outline->viewAtColumn(0, 0)->frame().minX(), 0);
    EXPECT_EQ(outline->viewAtColumn(0, 1)->frame().minX(), 12);
    outline->setSelectionHighlightStyle(TableSelectionHighlightStyle::SourceList);
    // Set back to Automatic, the style now resolves to SourceList, following the source-list
    // highlight style.
    outline->setStyle(TableViewStyle::Automatic);
    EXPECT_EQ(outline->effectiveStyle(), TableViewStyle::SourceList);
}

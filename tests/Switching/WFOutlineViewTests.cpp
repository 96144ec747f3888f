/*
 * Tests the outline view on its own: its fixed setup, what it does with no data source or
 * controller, how it sums row heights from the model, where its first item sits, and how modifier
 * keys change a click. wire() gives the view to the controller and then makes FixedHeights its
 * delegate, so every height is a known constant and sums show exactly which rows were counted.
 * RecordingOutlineView logs the flags of each right click that reaches it.
 */
#include "OutlineWorld.h"

#include "Interface/WFTableView.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineDragDropCoordinator.h"
#include "Workspace/Items/WFSCustomGroupsList.h"

#include <gtest/gtest.h>

namespace wftest {
namespace {

using plat::ui::Event;
using plat::ui::OutlineItem;

// Row heights that tell groups, items and tabs apart.
class FixedHeights : public plat::ui::OutlineViewDelegate {
public:
    // Distinct heights, so a sum shows how many groups, items and tabs were counted.
    static constexpr double kGroup = 30, kItem = 20, kTab = 12;

    double heightOfRowByItem(plat::ui::OutlineView&, const OutlineItem& item) override
    {
        if (item.as<WFSGroup>())
            return kGroup;
        // A tab item gets kTab; every other non-group gets kItem.
        return std::dynamic_pointer_cast<WFSTabItem>(item.as<WFSItem>()) ? kTab : kItem;
    }
};

// Records the right clicks the view hands on.
class RecordingOutlineView : public WFOutlineView {
public:
    void rightMouseDown(const Event& event) override
    {
        // The flags are logged before the base class handles the click, so a control-click that
        // ends up here is recorded.
        rightClicks.push_back(event.modifierFlags);
        WFOutlineView::rightMouseDown(event);
    }
    std::vector<std::uint32_t> rightClicks;
};

class OutlineView : public OutlineTest {
protected:
    // Wires the view, then gives it the fixed heights in place of the row machinery.
    void wire()
    {
        controller->setOutlineViews({view});
        // Set after the controller has the view, so FixedHeights is the delegate the tests
        // measure.
        view->setDelegate(heights);
    }
    // The bottom of the last laid-out row.
    double laidOutHeight()
    {
        const int rows = view->numberOfRows();
        // Zero with no rows; otherwise the bottom edge of the last row.
        return rows ? view->rectOfRow(rows - 1).maxY() : 0;
    }

    std::shared_ptr<RecordingOutlineView> view = plat::ui::View::create<RecordingOutlineView>();
    std::shared_ptr<FixedHeights> heights = std::make_shared<FixedHeights>();
};

TEST_F(OutlineView, IsConfiguredAsOneBareColumnThatTakesOnlyItsOwnRows)
{
    ASSERT_EQ(view->tableColumns().size(), 1u);
    EXPECT_EQ(view->tableColumns()[0]->identifier(), "column");
    EXPECT_TRUE(std::dynamic_pointer_cast<WFTableColumn>(view->tableColumns()[0]));
    EXPECT_EQ(view->indentationPerLevel(), 0);
    EXPECT_EQ(view->intercellSpacing().width, 0);
    EXPECT_EQ(view->intercellSpacing().height, 0);
    EXPECT_TRUE(view->wantsLayer());
    EXPECT_EQ(view->layer().backgroundColor, plat::gfx::Color::clear());
    EXPECT_EQ(view->draggingDestinationFeedbackStyle(),
              plat::ui::OutlineView::DraggingDestinationFeedbackStyle::Gap);
    EXPECT_EQ(view->draggingSourceOperationMask(plat::ui::DraggingContext::WithinApplication),
              plat::ui::DragOperationMove);
    EXPECT_EQ(view->draggingSourceOperationMask(plat::ui::DraggingContext::OutsideApplication),
              plat::ui::DragOperationNone);
    EXPECT_EQ(view->registeredDraggedTypes(), std::vector<std::string>{WFOutlineRowPasteboardType});
    EXPECT_FALSE(view->acceptsFirstResponder());
    EXPECT_FALSE(view->allowsVibrancy());
}

TEST_F(OutlineView, WithoutDataSourceOrControllerItShowsNothingAndRefusesDrags)
{
    // The empty item stands for the root; with nothing wired every query gives zero, null or
    // refusal.
    EXPECT_EQ(view->numberOfChildrenOfItem(*view, {}), 0);
    EXPECT_FALSE(view->child(*view, 0, {}));
    EXPECT_FALSE(view->isItemExpandable(*view, {}));
    EXPECT_FALSE(view->canDragRowsWithIndexes(*view, {0}, {}));
    plat::ui::Pasteboard pasteboard;
    EXPECT_FALSE(view->writeItems(*view, {}, pasteboard));
    plat::ui::DraggingSession session(view, {});
    EXPECT_EQ(view->validateDrop(*view, session, {}, 0), plat::ui::DragOperationNone);
    EXPECT_FALSE(view->acceptDrop(*view, session, {}, 0));
    EXPECT_EQ(view->height(), 0);
    EXPECT_EQ(view->firstItemViewOffsetFromTop(), 0);
    view->reloadData();
    EXPECT_EQ(view->numberOfRows(), 0);
}

TEST_F(OutlineView, HeightSumsTheRowsOfTheModelWithoutLayingThemOut)
{
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    workspace->customGroupsList()->addItem(std::make_shared<TabbedWindow>("Tabbed", 2));
    wire();
    // No rows are counted before the first mode is set.
    EXPECT_EQ(view->height(), 0) << "nothing before the first reload";

    controller->setMode(WFOutlineModeCustomGroups);
    // Group 1: Finder, Groceries, Inbox, Start, News, Tabbed with two tabs.
    EXPECT_EQ(view->height(), FixedHeights::kGroup + 6 * FixedHeights::kItem + 2 * FixedHeights::kTab);
    EXPECT_EQ(view->height(), laidOutHeight());

    // The model ahead of the rows: a new window counts before the views reload.
    workspace->customGroupsList()->addItem(std::make_shared<TabbedWindow>("Later", 0));
    // The added window counts at once: 30 + 7 × 20 + 24 = 194, before any reload.
    EXPECT_EQ(view->height(), FixedHeights::kGroup + 7 * FixedHeights::kItem + 2 * FixedHeights::kTab);

    // The inset style adds its 15 points, as the laid-out rows do.
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayHidden));
    // Full Screen (empty), Desktop 1: Groceries, Start, Desktop 2: News, Desktop 3: Inbox.
    const double plain = 4 * FixedHeights::kGroup + 4 * FixedHeights::kItem;
    // 4 × 30 + 4 × 20 = 200 points, so the inset style gives 215 while the laid-out rows end at
    // 205.
    EXPECT_EQ(view->height(), plain);
    view->setStyle(plat::ui::TableViewStyle::Inset);
    EXPECT_EQ(view->height(), plain + 15);
    EXPECT_EQ(view->height(), laidOutHeight() + 10) << "5 points above the first row, 10 below the last";
}

TEST_F(OutlineView, TheFirstItemSitsBelowTheFirstGroupsHeader)
{
    wire();
    EXPECT_EQ(view->firstItemViewOffsetFromTop(), 0) << "no groups";

    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayHidden));
    ASSERT_EQ(shown().front(), "Full Screen:");
    // An empty first group puts the first item 2 points above the header's bottom: 30 − 2 = 28.
    EXPECT_EQ(view->firstItemViewOffsetFromTop(), FixedHeights::kGroup - 2) << "an empty first group";

    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr,
                        std::string(WFItemDisplayInSeparateGroup));
    // The reset and a second setMode make the new display option load before the rows are checked.
    controller->setNeedsReset(true);
    controller->setMode(WFOutlineModeSpaceGroups);
    ASSERT_EQ(shown().front(), "Apps: Finder");
    // With items in the first group, the first item sits at the full header height, 30.
    EXPECT_EQ(view->firstItemViewOffsetFromTop(), FixedHeights::kGroup);
}

TEST_F(OutlineView, ControlClickIsARightClickAndCommandOrOptionLeaveAClickPlain)
{
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 400), plat::ui::WindowStyleBorderless);
    window->setContentView(view);
    wire();
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayHidden));
    window->contentView()->layoutSubtreeIfNeeded();
    std::vector<int> clicked;
    view->setAction([&](plat::ui::TableView& sender) { clicked.push_back(sender.clickedRow()); });

    // Row 2 is Groceries, under Full Screen and Desktop 1.
    const auto groceries = view->rectOfRow(2);
    // The middle of row 2, in window coordinates, since the events carry window points.
    const auto point = view->convertPointToView({groceries.midX(), groceries.midY()}, nullptr);
    // Each click sends a mouse down and then the same event as a mouse up.
    auto click = [&](std::uint32_t flags) {
        Event down = Event::mouseDown(point);
        down.modifierFlags = flags;
        Event up = down;
        up.type = Event::Type::MouseUp;
        view->mouseDown(down);
        view->mouseUp(up);
    };
    // Plain, command, option, and command with option each fire the action once on row 2 and send
    // no right click.
    for (std::uint32_t flags : {0u, std::uint32_t(plat::ui::ModifierCommand), std::uint32_t(plat::ui::ModifierOption),
                                std::uint32_t(plat::ui::ModifierCommand | plat::ui::ModifierOption)}) {
        clicked.clear();
        click(flags);
        EXPECT_EQ(clicked, std::vector<int>{2}) << flags;
    }
    EXPECT_TRUE(view->rightClicks.empty());

    clicked.clear();
    // Control with command fires no action and reaches rightMouseDown once with both flags.
    click(plat::ui::ModifierControl | plat::ui::ModifierCommand);
    EXPECT_TRUE(clicked.empty()) << "no activation";
    EXPECT_EQ(view->rightClicks, std::vector<std::uint32_t>{plat::ui::ModifierControl | plat::ui::ModifierCommand});
}

} // namespace
} // namespace wftest

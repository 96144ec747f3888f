#include "OutlineEditingWorld.h"

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Switching/WFOutlineDragDropCoordinator.h"
#include "Platform/Sim/SimulatedDragAndDrop.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineMenuProvider.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using plat::ui::DragOperation;
using plat::ui::DragOperationMove;
using plat::ui::DragOperationNone;
using plat::ui::DraggingSession;
using plat::ui::OutlineItem;

// The strings of a drag payload, or nothing when it does not read back as strings.
std::optional<std::vector<std::string>> payloadTitles(const plat::ui::Pasteboard& pasteboard)
{
    auto data = pasteboard.dataForType(WFOutlineRowPasteboardType);
    auto root = data ? plat::KeyedUnarchiver::unarchivedObject(*data) : std::nullopt;
    if (!root || !root->asArray())
        return std::nullopt;
    std::vector<std::string> titles;
    for (const auto& object : *root->asArray()) {
        if (!object.asString())
            return std::nullopt;
        titles.push_back(*object.asString());
    }
    return titles;
}

// The controller's own row views, 30 points high, for an outline with nothing else wired.
class ProvidedRows : public plat::ui::OutlineViewDelegate {
public:
    static constexpr double kRowHeight = 30;

    explicit ProvidedRows(std::shared_ptr<WFOutlineController> controller) : controller_(std::move(controller)) {}
    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(plat::ui::OutlineView&, const OutlineItem& item) override
    {
        if (auto group = item.as<WFSGroup>())
            return controller_->rowViewProvider()->rowViewForGroup(group, 1);
        return controller_->rowViewProvider()->rowViewForItem(item.as<WFSItem>(), 4, WFItemKeyTypeNone, false);
    }
    double heightOfRowByItem(plat::ui::OutlineView&, const OutlineItem&) override { return kRowHeight; }

private:
    std::shared_ptr<WFOutlineController> controller_;
};

class OutlineDragAndDrop : public OutlineEditingTest {
protected:
    WFOutlineDragDropCoordinator& coordinator() { return *controller->dragDropCoordinator(); }

    // A drag of the item out of this outline, as the view starts one.
    std::shared_ptr<DraggingSession> startDrag(const WFSItemRef& item)
    {
        auto session = std::make_shared<DraggingSession>(view, plat::Point{});
        EXPECT_TRUE(coordinator().writeItems(*view, {item}, session->draggingPasteboard()));
        return session;
    }

    // The drop proposed at (parent, index): validated as the view does on every
    // move of the pointer, then, when a move, performed at the place the
    // validation settled on. Answers the operation.
    DragOperation drop(DraggingSession& session, const OutlineItem& parent, int index)
    {
        view->setDropItem(parent, index);
        const DragOperation operation = coordinator().validateDrop(*view, session, parent, index);
        if (operation != DragOperationNone) {
            EXPECT_TRUE(coordinator().acceptDrop(*view, session, view->dropItem(), view->dropChildIndex()));
        }
        return operation;
    }
    DragOperation dragAndDrop(const std::string& title, const OutlineItem& parent, int index)
    {
        auto session = startDrag(shownItem(title));
        return drop(*session, parent, index);
    }

    std::vector<std::string> customGroups() { return describeGroups(workspace->customGroupsList()->groups()); }

    // The view in a window 300 points wide on screen, its rows made by the controller's provider.
    void putOnScreen()
    {
        view->setDelegate(rows);
        view->setFrame(plat::Rect(0, 0, 300, 400));
        window->setContentView(view);
        window->orderFront();
        view->reloadData();
        view->expandItem({}, true);
    }
    // A point of the row's view, in the window, then on the screen.
    plat::Point inWindow(int row, plat::Point point)
    {
        const plat::Rect rect = view->rectOfRow(row);
        return view->convertPointToView({rect.minX() + point.x, rect.minY() + point.y}, nullptr);
    }
    plat::Point onScreen(int row, plat::Point point) { return window->convertPointToScreen(inWindow(row, point)); }

    std::shared_ptr<ProvidedRows> rows = std::make_shared<ProvidedRows>(controller);
    std::shared_ptr<plat::ui::Window> window =
        std::make_shared<plat::ui::Window>(plat::Rect(100, 100, 300, 400), plat::ui::WindowStyleBorderless);
};

TEST_F(OutlineDragAndDrop, RowsDragOnlyInTheGroupedModesWithTheirTitlesOnThePasteboard)
{
    showCustomGroups(1);
    EXPECT_TRUE(coordinator().canDragRowsWithIndexes(*view, {1}, {}));
    plat::ui::Pasteboard pasteboard;
    pasteboard.setData({1, 2, 3}, "public.text"); // whatever was there before
    ASSERT_TRUE(coordinator().writeItems(*view, {shownItem("Start")}, pasteboard));
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{WFOutlineRowPasteboardType});
    EXPECT_EQ(payloadTitles(pasteboard), std::vector<std::string>{"Start"});
    EXPECT_EQ(coordinator().itemsBeingDragged(), std::vector<OutlineItem>{shownItem("Start")});

    // A group row is "Group"; objects that are neither are left out.
    ASSERT_TRUE(coordinator().writeItems(
        *view, {shownGroup(0), OutlineItem(std::make_shared<std::string>("other")), shownItem("News")}, pasteboard));
    EXPECT_EQ(payloadTitles(pasteboard), (std::vector<std::string>{"Group", "News"}));

    showSpaceGroups();
    EXPECT_TRUE(coordinator().canDragRowsWithIndexes(*view, {1}, {}));
    for (WFOutlineMode mode : {WFOutlineModeRecentItems, WFOutlineModeSearch}) {
        controller->setMode(mode);
        EXPECT_FALSE(coordinator().canDragRowsWithIndexes(*view, {1}, {})) << mode;
        plat::ui::Pasteboard untouched;
        EXPECT_FALSE(coordinator().writeItems(*view, {OutlineItem(workspace->processes().front())}, untouched));
        EXPECT_TRUE(untouched.types().empty());
    }

    DraggingSession session(view, {});
    coordinator().draggingSessionEnded(*view, session, {}, DragOperationNone);
    EXPECT_TRUE(coordinator().itemsBeingDragged().empty());
}

TEST_F(OutlineDragAndDrop, CustomGroupsTakeDropsInAnyAcceptableSlotOfAnyGroup)
{
    showCustomGroups(2);
    ASSERT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries, Inbox, Start, News", "Group 2:"));
    const auto first = shownGroup(0), second = shownGroup(1);

    // Within a group the index counts the item itself: the first item dropped at
    // index 3 lands between the third and the fourth.
    EXPECT_EQ(dragAndDrop("Finder", first, 3), DragOperationMove);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Groceries, Inbox, Finder, Start, News", "Group 2:"));
    // Past a group's end: retargeted to its end.
    EXPECT_EQ(dragAndDrop("Groceries", second, 7), DragOperationMove);
    EXPECT_EQ(view->dropItem(), OutlineItem(second));
    EXPECT_EQ(view->dropChildIndex(), 0);
    EXPECT_EQ(dragAndDrop("Inbox", second, 1), DragOperationMove);
    EXPECT_EQ(dragAndDrop("Start", second, 2), DragOperationMove);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Finder, News", "Group 2: Groceries, Inbox, Start"));
    // Into another group the index is taken as it is.
    EXPECT_EQ(dragAndDrop("Finder", second, 3), DragOperationMove);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: News", "Group 2: Groceries, Inbox, Start, Finder"));

    // Among a window's tab rows: just below the window.
    EXPECT_EQ(dragAndDrop("News", shownItem("Inbox"), 0), DragOperationMove);
    EXPECT_EQ(view->dropItem(), OutlineItem(second));
    EXPECT_EQ(view->dropChildIndex(), 2);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1:", "Group 2: Groceries, Inbox, News, Start, Finder"));

    // Refused: onto a row and between the groups.
    for (const auto& [parent, index] : std::vector<std::pair<OutlineItem, int>>{
             {OutlineItem(second), -1}, {OutlineItem(shownItem("Start")), -1}, {OutlineItem(), 1}})
        EXPECT_EQ(dragAndDrop("News", parent, index), DragOperationNone);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1:", "Group 2: Groceries, Inbox, News, Start, Finder"));
}

TEST_F(OutlineDragAndDrop, AReservedSlotTakesOnlyItsApplicationAndTheReservationSurvivesARestart)
{
    showCustomGroups(2);
    const auto first = shownGroup(0), second = shownGroup(1);
    ASSERT_EQ(dragAndDrop("Inbox", second, 0), DragOperationMove);
    ASSERT_EQ(dragAndDrop("Start", second, 1), DragOperationMove);
    // Inbox's slot is reserved for Mail from its menu.
    auto menu = controller->menuProvider()->menuForItem(shownItem("Inbox"));
    desktop().menus()->answerNextClick({"Reserve Spot for Mail"});
    bool chosen = false;
    desktop().menus()->click([&] { chosen = menu->popUpMenuPositioningItem(nullptr, {}, nullptr); });
    ASSERT_TRUE(chosen);
    ASSERT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries, News", "Group 2: Inbox, Start"));

    EXPECT_EQ(dragAndDrop("News", second, 0), DragOperationNone) << "Mail's slot";
    EXPECT_EQ(dragAndDrop("News", second, 1), DragOperationMove) << "the free slot below it";
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries", "Group 2: Inbox, News, Start"));
    // Inbox leaves its slot for the end of the first group: the slot stays Mail's
    // and the items below it do not flow up into it.
    EXPECT_EQ(dragAndDrop("Inbox", first, 2), DragOperationMove);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries, Inbox", "Group 2: Mail, News, Start"));
    EXPECT_EQ(dragAndDrop("Groceries", second, 0), DragOperationNone) << "Mail's placeholder";
    EXPECT_EQ(dragAndDrop("Inbox", second, 0), DragOperationMove) << "back into its own slot";
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries", "Group 2: Inbox, News, Start"));

    // The next launch reads the reservation back from the defaults file.
    const auto defaultsFile = plat::UserDefaults::standard()->filePath();
    DesktopWorld restarted;
    ASSERT_TRUE(plat::UserDefaults::useStandardFile(defaultsFile));
    WFSCustomGroupsList list(std::weak_ptr<WFSWorkspaceNotifier>{});
    EXPECT_EQ(list.reservationPreferences(),
              (WFSCustomGroupsList::Reservations{
                  {plat::IndexPath{1, 0}, {{"applicationName", "Mail"}, {"bundleIdentifier", "com.example.Mail"}}}}));
}

TEST_F(OutlineDragAndDrop, SpaceGroupsReorderOneApplicationsWindowsWithinTheirGroup)
{
    // Desktop 1 holds Notes' "Groceries" and "Recipes" (A1, A2) and Safari's "Start" (B1).
    desktop().openWindow(notes, {.title = "Recipes", .space = 1});
    world.runUntilIdle();
    world.advance(1);
    showSpaceGroups();
    const auto shownDesktop1 = shownGroup("Desktop 1");
    const auto order = [&] {
        world.advance(1);
        return describeGroups({workspace->spaceGroupsList()->groupsForSpaceNumbers({1})});
    };
    ASSERT_THAT(order(), ElementsAre("Desktop 1: Groceries, Recipes, Start"));

    struct Case {
        const char* what;
        const char* title;
        OutlineItem parent;
        int index;
        DragOperation operation;
    };
    const std::vector<Case> refused = {
        {"A1 to the end, next to B1", "Groceries", shownDesktop1, 3, DragOperationNone},
        {"A1 back to its own place", "Groceries", shownDesktop1, 0, DragOperationNone},
        {"A1 just below itself", "Groceries", shownDesktop1, 1, DragOperationNone},
        {"B1 above A2", "Start", shownDesktop1, 1, DragOperationNone},
        {"into another group", "Groceries", shownGroup(0), 0, DragOperationNone},
        {"onto a row", "Recipes", shownItem("Groceries"), -1, DragOperationNone},
    };
    for (const auto& testCase : refused)
        EXPECT_EQ(dragAndDrop(testCase.title, testCase.parent, testCase.index), testCase.operation) << testCase.what;
    EXPECT_THAT(order(), ElementsAre("Desktop 1: Groceries, Recipes, Start"));

    EXPECT_EQ(dragAndDrop("Recipes", shownDesktop1, 0), DragOperationMove) << "A2 above A1";
    EXPECT_THAT(order(), ElementsAre("Desktop 1: Recipes, Groceries, Start"));
    showSpaceGroups();
    EXPECT_EQ(dragAndDrop("Recipes", shownGroup("Desktop 1"), 2), DragOperationMove) << "A2 below A1";
    EXPECT_THAT(order(), ElementsAre("Desktop 1: Groceries, Recipes, Start"));
}

TEST_F(OutlineDragAndDrop, TheDragImageIsTheFirstRowHeldWhereItWasGrabbed)
{
    showCustomGroups(1);
    putOnScreen();
    const int row = view->rowForItem(shownItem("Inbox"));
    plat::ui::Event press{plat::ui::Event::Type::MouseDown, inWindow(row, {40, 10})};
    plat::Point offset;
    auto image = coordinator().dragImageForRowsWithIndexes(*view, {row, row + 1}, press, offset);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (plat::Size{300, ProvidedRows::kRowHeight})) << "as wide as the window";
    // The image's centre lies this far from the pointer: the grab point stays put.
    EXPECT_EQ(offset, (plat::Point{150 - 40, ProvidedRows::kRowHeight / 2 - 10}));

    // It shows the row's own picture.
    auto rowView = std::dynamic_pointer_cast<WFOutlineRowView>(view->rowViewAtRow(row, true));
    ASSERT_TRUE(rowView);
    const auto expected = rowView->dragImage();
    plat::gfx::Bitmap drawn(expected->pixelsWide(), expected->pixelsHigh());
    {
        plat::gfx::GraphicsContext context(drawn, WFOutlineRowView::kDragImageScale);
        context.drawImage(*image, plat::Rect({}, image->size()));
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {100, 30}, {300, 40}})
        EXPECT_EQ(drawn.pixel(x, y), expected->pixel(x, y)) << x << "," << y;

    EXPECT_FALSE(coordinator().dragImageForRowsWithIndexes(*view, {view->numberOfRows()}, press, offset));
    EXPECT_FALSE(coordinator().dragImageForRowsWithIndexes(*view, {}, press, offset));
}

TEST_F(OutlineDragAndDrop, AMouseDragMovesTheRowWithItsImageUnderThePointer)
{
    showCustomGroups(1);
    putOnScreen();
    // Finder, grabbed 20 points in, dropped on the lower quarter of Inbox: the gap below Inbox.
    const int finderRow = view->rowForItem(shownItem("Finder"));
    const int inboxRow = view->rowForItem(shownItem("Inbox"));
    std::vector<plat::Point> imageOffsets;
    desktop().dragAndDrop().setWhileDragging([&](const DraggingSession& session) {
        if (session.draggedImage())
            imageOffsets.push_back(session.imageOffset());
        EXPECT_EQ(coordinator().itemsBeingDragged().size(), 1u);
    });
    const auto result = desktop().dragAndDrop().drag(onScreen(finderRow, {20, 10}), onScreen(inboxRow, {20, 27}));
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.operation, DragOperationMove);
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Groceries, Inbox, Finder, Start, News"));
    ASSERT_FALSE(imageOffsets.empty());
    EXPECT_EQ(imageOffsets.front(), (plat::Point{150 - 20, ProvidedRows::kRowHeight / 2 - 10}));
    EXPECT_TRUE(coordinator().itemsBeingDragged().empty()) << "cleared when the drag ends";
}

TEST_F(OutlineDragAndDrop, DropsFromElsewhereUnreadablePayloadsAndItemsGoneAreRefused)
{
    showCustomGroups(2);
    const auto second = shownGroup(1);

    // Another outline (another sidebar, a panel) drags the same item.
    auto other = plat::ui::View::create<WFOutlineView>();
    auto session = startDrag(shownItem("Start"));
    DraggingSession fromOther(other, {});
    fromOther.draggingPasteboard() = session->draggingPasteboard();
    EXPECT_EQ(drop(fromOther, second, 0), DragOperationNone);
    EXPECT_FALSE(coordinator().acceptDrop(*view, fromOther, second, 0));

    // The payload was replaced by something that does not read back.
    for (const plat::Value::Data& payload :
         {plat::Value::Data{'{', 'x'}, plat::KeyedArchiver::archivedData(plat::ArchiveObject(std::int64_t{7})),
          plat::KeyedArchiver::archivedData(plat::ArchiveObject(plat::ArchiveObject::Array{}))}) {
        auto garbled = startDrag(shownItem("Start"));
        garbled->draggingPasteboard().setData(payload, WFOutlineRowPasteboardType);
        EXPECT_EQ(drop(*garbled, second, 0), DragOperationNone);
        EXPECT_FALSE(coordinator().acceptDrop(*view, *garbled, second, 0));
    }
    auto empty = startDrag(shownItem("Start"));
    empty->draggingPasteboard().clearContents();
    EXPECT_EQ(drop(*empty, second, 0), DragOperationNone);

    // The dragged window closes before the drop: it left the outline.
    auto gone = startDrag(shownItem("Start"));
    desktop().closeWindow(desktop().windows(safari).front().number);
    world.runUntilIdle();
    ASSERT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries, Inbox, News", "Group 2:"));
    EXPECT_EQ(drop(*gone, second, 0), DragOperationNone);
    EXPECT_FALSE(coordinator().acceptDrop(*view, *gone, second, 0));
    EXPECT_THAT(customGroups(), ElementsAre("Group 1: Finder, Groceries, Inbox, News", "Group 2:"));

    // After the drag ended nothing is being dragged.
    auto ended = startDrag(shownItem("News"));
    coordinator().draggingSessionEnded(*view, *ended, {}, DragOperationNone);
    EXPECT_EQ(drop(*ended, second, 0), DragOperationNone);
}

} // namespace
} // namespace wftest

/*
 * Tests an outline controller that owns a data source and five helpers (actions, drag-and-drop
 * coordinator, menu provider, row view provider and updater) and drives one or more outline views.
 * Each test attaches views with setOutlineViews and then calls setMode to choose a mode, a query
 * and filters. Filters are stored at once, but the groups are rebuilt only on the first call, when
 * the query changes, or after setNeedsReset(true). The tests also check that the helpers and views
 * point back at the controller without keeping it alive, which setters ask the updater for a
 * reload, and that visibility follows the first view's window.
 */
#include "OutlineWorld.h"

#include "Platform/UI/Window.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineDragDropCoordinator.h"
#include "Switching/WFOutlineMenuProvider.h"
#include "Switching/WFOutlineRowViewProvider.h"
#include "Switching/WFOutlineUpdater.h"
#include "Workspace/Items/WFSCustomGroupsList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace wftest {
namespace {

using ::testing::ElementsAre;

// Adds to the shared outline fixture one unattached view and a helper that flattens a view's rows
// into text for comparison.
class OutlineController : public OutlineTest {
protected:
    // "level title" for every row of the view; groups by title.
    std::vector<std::string> rows(WFOutlineView& view)
    {
        std::vector<std::string> lines;
        for (int row = 0; row < view.numberOfRows(); ++row) {
            auto item = view.itemAtRow(row);
            // An item is read as a group first, then as a workspace item; anything else prints as
            // "?".
            auto group = item.as<WFSGroup>();
            auto object = item.as<WFSItem>();
            std::string title = group ? group->title() : object ? object->title() : "?";
            // Tab items print as "tab" whatever their own title, so the expectations do not depend
            // on tab titles.
            if (object && std::dynamic_pointer_cast<WFSTabItem>(object))
                title = "tab";
            // Level 0 is a group row, 1 an item in it and 2 a tab under a window, as in "2 tab".
            lines.push_back(std::to_string(view.levelForRow(row)) + " " + title);
        }
        return lines;
    }

    // Not attached to the controller until a test passes it to setOutlineViews.
    std::shared_ptr<WFOutlineView> view = plat::ui::View::create<WFOutlineView>();
};

TEST_F(OutlineController, StartsWithItsSixComponentsAndTheInitialSettings)
{
    // A fresh controller has no selection, takes mouse events, has no views, uses row style 2 for
    // groups and 4 for items, starts in space-group mode and has no search engine.
    EXPECT_FALSE(controller->allowsSelection());
    EXPECT_FALSE(controller->updatesSelectionOnMouseMove());
    EXPECT_TRUE(controller->respondsToMouseEvents());
    EXPECT_FALSE(controller->showWorkspaceItemsStatus());
    EXPECT_TRUE(controller->showFirstGroupRowView());
    EXPECT_FALSE(controller->needsReset());
    EXPECT_TRUE(controller->outlineViews().empty());
    EXPECT_EQ(controller->ignoreMouseMoveEventsTillTime(), 0);
    EXPECT_EQ(controller->itemKeyType(), WFItemKeyTypeNone);
    EXPECT_EQ(controller->groupRowViewStyle(), 2);
    EXPECT_EQ(controller->itemRowViewStyle(), 4);
    EXPECT_EQ(controller->mode(), WFOutlineModeSpaceGroups);
    EXPECT_FALSE(controller->search());
    EXPECT_FALSE(controller->isVisible());

    // Each helper refers back to the same controller, and the actions share the controller's data
    // source.
    EXPECT_EQ(controller->actions()->controller(), controller);
    EXPECT_EQ(controller->actions()->dataSource(), controller->dataSource());
    EXPECT_EQ(controller->dragDropCoordinator()->controller(), controller);
    EXPECT_EQ(controller->menuProvider()->controller(), controller);
    EXPECT_EQ(controller->rowViewProvider()->controller(), controller);
    EXPECT_EQ(controller->updater()->controller(), controller);

    // The back references do not keep the controller alive.
    std::weak_ptr<WFOutlineController> gone = controller;
    // A strong reference to one helper is kept across the reset so that its back reference can be
    // checked once the controller is gone.
    auto actions = controller->actions();
    controller.reset();
    EXPECT_TRUE(gone.expired());
    // The back reference now answers null.
    EXPECT_FALSE(actions->controller());
}

TEST_F(OutlineController, WiresEveryViewAndShowsTheOutlineInEachAfterAModeChange)
{
    auto second = plat::ui::View::create<WFOutlineView>();
    // Setting the views makes each one point at the controller, read data through the controller's
    // data source and report to the updater as its delegate.
    controller->setOutlineViews({view, second});
    for (const auto& each : {view, second}) {
        EXPECT_EQ(each->controller(), controller);
        EXPECT_EQ(each->actualDataSource(), controller->dataSource());
        EXPECT_EQ(each->dataSource().get(), static_cast<plat::ui::OutlineViewDataSource*>(each.get()))
            << "the view is its own data source";
        EXPECT_EQ(each->delegate(), controller->updater());
    }
    EXPECT_EQ(view->numberOfRows(), 0) << "empty until the first mode change";

    // All spaces on the first screen, with windowless apps in a separate group: Apps leads, then
    // Full Screen and each desktop, with the windows one level below.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen(0),
                        std::string(WFItemDisplayInSeparateGroup));
    const std::vector<std::string> expected{"0 Apps",      "1 Finder", "0 Full Screen", "0 Desktop 1",
                                            "1 Groceries", "1 Start",  "0 Desktop 2",   "1 News"};
    // Both views get the same rows from the one reload.
    EXPECT_EQ(rows(*view), expected);
    EXPECT_EQ(rows(*second), expected);

    // The views hold the controller weakly: a view that outlives it still takes clicks.
    controller.reset();
    EXPECT_FALSE(view->controller());
    // The events below must be handled with no controller left to forward them to.
    const auto point = view->convertPointToView({5, 5}, nullptr);
    view->mouseDown(plat::ui::Event::mouseDown(point));
    view->mouseMoved({plat::ui::Event::Type::MouseMoved, point});
    view->rightMouseDown({plat::ui::Event::Type::RightMouseDown, point});
}

TEST_F(OutlineController, TabRowsShowOneLevelBelowTheirWindowInTheGroupedModes)
{
    // Custom grouping, with a window holding two tabs appended to the custom list.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    workspace->customGroupsList()->addItem(std::make_shared<TabbedWindow>("Tabbed", 2));
    controller->setOutlineViews({view});
    controller->setMode(WFOutlineModeCustomGroups);
    EXPECT_THAT(rows(*view), ElementsAre("0 Group 1", "1 Finder", "1 Groceries", "1 Inbox", "1 Start", "1 News",
                                         "1 Tabbed", "2 tab", "2 tab"));
}

TEST_F(OutlineController, TheSameModeAndQueryReloadOnlyWhenAResetIsDue)
{
    controller->setOutlineViews({view});
    // Recent items over all spaces; only the nonactive-process filter varies, and the other three
    // filters stay normal.
    auto recent = [this](std::optional<std::string> nonactive) {
        controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::move(nonactive),
                            std::string(WFItemDisplayNormal), std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayNormal));
    };
    recent(std::string(WFItemDisplayNormal));
    // The group pointers are kept so that later checks can tell a rebuild (new groups) from no
    // rebuild.
    const auto firstGroups = controller->dataSource()->groups();
    ASSERT_EQ(firstGroups.size(), 1u);
    // One group row plus five item rows makes 6.
    EXPECT_EQ(view->numberOfRows(), 6);

    // Filters change at once, the groups only with the next reload.
    recent(std::string(WFItemDisplayHidden));
    EXPECT_EQ(controller->dataSource()->nonactiveProcessesDisplay(), WFItemDisplayHidden);
    EXPECT_EQ(controller->dataSource()->groups(), firstGroups);
    EXPECT_EQ(view->numberOfRows(), 6);

    // A pending reset forces the rebuild even though the mode and query match, and it is cleared
    // afterwards.
    controller->setNeedsReset(true);
    recent(std::string(WFItemDisplayHidden));
    EXPECT_FALSE(controller->needsReset());
    EXPECT_NE(controller->dataSource()->groups(), firstGroups);
    EXPECT_THAT(shown(), ElementsAre("Visible: Start, News"));
    // With nonactive processes hidden, only Start and News remain: 1 group row + 2 items = 3.
    EXPECT_EQ(view->numberOfRows(), 3);

    // Another query is another outline; a search query is stored as given.
    const auto before = controller->dataSource()->groups();
    // The two-argument form sets a query; "x" differs from no query, so the groups are rebuilt.
    controller->setMode(WFOutlineModeRecentItems, "x");
    EXPECT_EQ(controller->dataSource()->searchQuery(), "x");
    EXPECT_NE(controller->dataSource()->groups(), before);
    const auto again = controller->dataSource()->groups();
    // Same mode and same query without a reset: the groups keep their identity.
    controller->setMode(WFOutlineModeRecentItems, "x");
    EXPECT_EQ(controller->dataSource()->groups(), again);
}

TEST_F(OutlineController, TheFourArgumentFormStoresItsFiltersEvenWhenTheModeChangeReturnsEarly)
{
    // With windowless apps hidden, all spaces give four groups.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayHidden));
    EXPECT_EQ(shown().size(), 4u);
    // The mode is unchanged, so the spaces option and the screen are stored but nothing is
    // rebuilt.
    controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen(1), std::string(WFItemDisplayHidden));
    EXPECT_EQ(controller->dataSource()->spacesOption(), WFSpacesOptionAllOnScreen);
    EXPECT_EQ(controller->dataSource()->screen(), screen(1));
    EXPECT_EQ(shown().size(), 4u) << "the old groups until the next forced reload";

    controller->setNeedsReset(true);
    // The one-argument form keeps the stored filters, so the forced reload now applies screen 1:
    // only Full Screen and Desktop 3.
    controller->setMode(WFOutlineModeSpaceGroups);
    EXPECT_THAT(shown(), ElementsAre("Full Screen:", "Desktop 3: Inbox"));
}

TEST_F(OutlineController, SomeSettersAskForAReloadAndTheOthersWaitForTheNextOne)
{
    // Each case runs on a fresh controller so that a reload request from one setter cannot carry
    // over into the next.
    struct Case {
        const char* name;
        std::function<void(WFOutlineController&)> change;
        bool requestsReload;
    } cases[] = {
        {"item key type and reload", [](auto& c) { c.setItemKeyTypeAndReloadOutline(WFItemKeyTypeNumber); }, true},
        {"items status", [](auto& c) { c.setShowWorkspaceItemsStatus(true); }, true},
        {"item row style", [](auto& c) { c.setItemRowViewStyle(3); }, true},
        {"item key type", [](auto& c) { c.setItemKeyType(WFItemKeyTypeSearch); }, false},
        {"group row style", [](auto& c) { c.setGroupRowViewStyle(0); }, false},
        {"first group row", [](auto& c) { c.setShowFirstGroupRowView(false); }, false},
        {"mouse moves", [](auto& c) { c.setUpdatesSelectionOnMouseMove(true); }, false},
    };
    for (const auto& each : cases) {
        auto fresh = WFOutlineController::create();
        each.change(*fresh);
        EXPECT_EQ(fresh->updater()->needsReloadOutline(), each.requestsReload) << each.name;
    }
    // Besides asking for a reload, this setter stores the key type.
    controller->setItemKeyTypeAndReloadOutline(WFItemKeyTypeNumber);
    EXPECT_EQ(controller->itemKeyType(), WFItemKeyTypeNumber);
    controller->setItemRowViewStyle(3);
    EXPECT_EQ(controller->itemRowViewStyle(), 3);
    controller->setAllowsSelection(true);
    EXPECT_TRUE(controller->allowsSelection());
    controller->setAllowsSelection(false);
    EXPECT_FALSE(controller->allowsSelection());
}

TEST_F(OutlineController, IsVisibleWhileTheFirstViewsWindowIsOnScreen)
{
    // Two windows; the one holding the second view is ordered front first.
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 400), plat::ui::WindowStyleBorderless);
    window->setContentView(view);
    auto other = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 400), plat::ui::WindowStyleBorderless);
    auto second = plat::ui::View::create<WFOutlineView>();
    other->setContentView(second);
    other->orderFront();

    controller->setOutlineViews({view, second});
    EXPECT_FALSE(controller->isVisible()) << "only the first view's window counts";
    window->orderFront();
    EXPECT_TRUE(controller->isVisible());
    // With no views there is no first window, so the controller reports itself not visible.
    controller->setOutlineViews({});
    EXPECT_FALSE(controller->isVisible());
    controller->setMode(WFOutlineModeRecentItems); // no views: nothing to reload
    // The data source still rebuilds with no views: recent items form one group.
    EXPECT_EQ(controller->dataSource()->groups().size(), 1u);
}

} // namespace
} // namespace wftest

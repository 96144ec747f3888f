/*
 * Tests the sidebars controller against a simulated desktop. It covers one sidebar per screen as
 * chosen by the display mode, settings that take effect only once the hand-over ends, the free
 * screen area given to the workspace, and other applications' windows kept clear of a sidebar. It
 * also covers which sidebar the pointer's screen selects. The Sidebars fixture groups the
 * workspace by space and builds a fresh controller per test; world.advance moves the virtual clock
 * so delayed appearance and layout run. sidebarScreens and listed read back each sidebar's display
 * identifier and the item titles its outline shows.
 */
#include "SidebarWorld.h"

#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFSidebarsController.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace wftest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using plat::Rect;

class Sidebars : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        workspace = WFSWorkspace::sharedWorkspace();
        // Grouping by space is the state every test starts from; runUntilIdle lets the workspace
        // settle before the test body runs.
        workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        world.runUntilIdle();
    }

    // The settings store's hand-over, in its order; then the sidebars come in collapsed.
    void configure(const char* displayMode = WFDisplayModeAllScreens, const char* edge = WFWindowHorizontalAlignmentRight,
                   std::int64_t inactiveWidth = 1)
    {
        handOverSettings(displayMode, edge, inactiveWidth);
        world.advance(1.2); // shown, collapsed
    }
    void handOverSettings(const char* displayMode = WFDisplayModeAllScreens,
                          const char* edge = WFWindowHorizontalAlignmentRight, std::int64_t inactiveWidth = 1)
    {
        sidebars->setDisplayMode(displayMode);
        sidebars->setSpacesOption(WFSpacesOptionAllOnScreen);
        sidebars->setItemKeyType(WFItemKeyTypeSearch);
        sidebars->setShowWorkspaceItemsStatus(true);
        sidebars->setHorizontalAlignment(edge);
        sidebars->setVerticalAlignment(WFWindowVerticalAlignmentTop);
        sidebars->setWidth(2);
        sidebars->setInactiveWidth(inactiveWidth);
        // The closing call of the hand-over: without it the sidebars stay hidden and the workspace
        // gets no free-area function, as BeforeTheSettingsAreInNothingIsAppliedOrShown checks.
        sidebars->didInitPreferences();
    }

    void twoDisplays()
    {
        // Display 1 at the origin is the menu-bar screen here (the menu-bar display mode keeps
        // only it); display 2 starts at x 1440, so its right edge is at 2720.
        desktop().setDisplays({
            {.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900}, .spaces = {{kDesktopSpace}}},
            {.identifier = 2, .uuid = "RIGHT", .frame = {1440, 0, 1280, 800}, .spaces = {{kRightSpace}}},
        });
        world.runUntilIdle();
    }
    void oneDisplay()
    {
        // Drops display 2, so the controller has to remove that screen's sidebar and keep display
        // 1's.
        desktop().setDisplays({{.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900}, .spaces = {{kDesktopSpace}}}});
        world.runUntilIdle();
    }

    // Identifiers come in the order windowControllers lists the sidebars, and the tests compare
    // them with ElementsAre, so that order matters.
    std::vector<std::uint32_t> sidebarScreens()
    {
        std::vector<std::uint32_t> identifiers;
        for (const auto& sidebar : sidebars->windowControllers())
            identifiers.push_back(sidebar->window()->displayScreen()->displayIdentifier());
        return identifiers;
    }

    // The titles of the rows a sidebar lists under its groups; a row of a closed
    // item reads "(closed)".
    std::vector<std::string> listed(std::size_t sidebar)
    {
        std::vector<std::string> titles;
        auto view = sidebars->windowControllers().at(sidebar)->outlineController()->outlineViews().front();
        for (int row = 0; row < view->numberOfRows(); ++row) {
            // Rows whose item does not convert to WFSItem are skipped, so only item rows are
            // reported.
            if (auto item = view->itemAtRow(row).as<WFSItem>())
                titles.push_back(item->isOpen() ? item->title() : "(closed)");
        }
        return titles;
    }

    std::shared_ptr<WFSWorkspace> workspace;
    // Built when the fixture is constructed, before SetUp runs; tests may reset it or, case by
    // case, replace it.
    std::shared_ptr<WFSidebarsController> sidebars = WFSidebarsController::create();
};

TEST_F(Sidebars, OnePerScreenWithTheSettingsAppliedAndRebuiltWhenAScreenGoesAndComes)
{
    configure();
    auto search = std::make_shared<WFSearch>();
    sidebars->setSearch(search); // by the application controller, once the settings are in
    ASSERT_THAT(sidebarScreens(), ElementsAre(1u, 2u));
    for (const auto& sidebar : sidebars->windowControllers()) {
        EXPECT_TRUE(sidebar->window()->isVisible());
        // Collapsed, each window is 31 points wide while the controller's width setting still
        // reads 2.
        EXPECT_EQ(sidebar->window()->frame().width(), 31);
        EXPECT_EQ(sidebar->width(), 2);
        EXPECT_EQ(sidebar->verticalAlignment(), WFWindowVerticalAlignmentTop);
        auto outline = sidebar->outlineController();
        EXPECT_EQ(outline->search(), search);
        EXPECT_EQ(outline->itemKeyType(), WFItemKeyTypeSearch);
        EXPECT_TRUE(outline->showWorkspaceItemsStatus());
        EXPECT_EQ(outline->mode(), WFOutlineModeSpaceGroups);
        EXPECT_EQ(outline->dataSource()->screen(), sidebar->window()->displayScreen());
    }
    // Right-aligned on display 2: its right edge 1440 + 1280 = 2720, less the 31-point window,
    // gives 2689.
    EXPECT_EQ(sidebars->windowControllers()[1]->window()->frame().minX(), 1440 + 1280 - 31);

    auto first = sidebars->windowControllers()[0];
    // Weak pointers let the test prove that the dropped screen's controller and window are
    // destroyed, not just hidden.
    std::weak_ptr<WFSidebarWindowController> second = sidebars->windowControllers()[1];
    std::weak_ptr<WFSidebarWindow> secondWindow = second.lock()->window();
    oneDisplay();
    EXPECT_THAT(sidebarScreens(), ElementsAre(1u));
    EXPECT_EQ(sidebars->windowControllers()[0], first); // reused with its state
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(secondWindow.expired());

    twoDisplays();
    // A sidebar rebuilt for the returning display needs the same delay as at start before it
    // shows.
    world.advance(1.2);
    ASSERT_THAT(sidebarScreens(), ElementsAre(1u, 2u));
    EXPECT_EQ(sidebars->windowControllers()[0], first);
    EXPECT_TRUE(sidebars->windowControllers()[1]->window()->isVisible());
    EXPECT_EQ(sidebars->windowControllers()[1]->width(), 2);
    EXPECT_EQ(sidebars->windowControllers()[1]->outlineController()->search(), search);
}

TEST_F(Sidebars, TheMenuBarScreenOnlyOrNone)
{
    configure(WFDisplayModeMenubarScreen);
    EXPECT_THAT(sidebarScreens(), ElementsAre(1u));
    auto only = sidebars->windowControllers()[0];
    sidebars->setDisplayMode(WFDisplayModeActiveScreen); // a panel's choice: any other value means every screen
    EXPECT_THAT(sidebarScreens(), ElementsAre(1u, 2u));
    // Widening the display mode adds a sidebar for display 2 but keeps the first controller.
    EXPECT_EQ(sidebars->windowControllers()[0], only);

    sidebars->setDisplayMode(WFDisplayModeNone);
    EXPECT_TRUE(sidebars->windowControllers().empty());
    // The dropped controller's window is hidden; the test still holds that controller through
    // only.
    EXPECT_FALSE(only->window()->isVisible());
    for (const auto& screen : plat::ui::Application::shared().screens())
        EXPECT_TRUE(sidebars->availableRectForScreen(screen).isInfinite());
}

TEST_F(Sidebars, BeforeTheSettingsAreInNothingIsAppliedOrShown)
{
    sidebars->setDisplayMode(WFDisplayModeAllScreens);
    sidebars->setWidth(3); // reaches the sidebars, which are not shown
    sidebars->setItemKeyType(WFItemKeyTypeNumber);
    world.advance(2);
    ASSERT_THAT(sidebarScreens(), ElementsAre(1u, 2u));
    for (const auto& sidebar : sidebars->windowControllers()) {
        EXPECT_FALSE(sidebar->window()->isVisible());
        EXPECT_EQ(sidebar->width(), 3);
        EXPECT_EQ(sidebar->outlineController()->itemKeyType(), WFItemKeyTypeNumber);
    }
    // No free-area function reaches the workspace before the hand-over.
    EXPECT_FALSE(workspace->hasAvailableRectForScreen());

    oneDisplay(); // screen changes are not followed yet
    // Still two sidebars, because screen changes are not yet followed.
    EXPECT_THAT(sidebarScreens(), ElementsAre(1u, 2u));
}

TEST_F(Sidebars, TheFreeAreaIsTheScreenLessTheCollapsedSidebar)
{
    setContentSize(1);
    configure();
    const auto primary = screen(0), right = screen(1);
    ASSERT_TRUE(workspace->hasAvailableRectForScreen());
    // Right edge: 1440 − 32 = 1408 points stay free on the primary screen.
    EXPECT_EQ(sidebars->availableRectForScreen(primary), Rect(0, 0, 1408, 900));
    // Display 2 is 800 high under a 900-high primary, so in top-left coordinates its top is at 900
    // − 800 = 100.
    EXPECT_EQ(sidebars->availableRectForScreen(right), Rect(1440, 100, 1280 - 32, 800)); // top-left coordinates

    sidebars->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    world.advance(0.2);
    // On the left edge the free area starts at x 33 and keeps 1440 − 33 = 1407 points.
    EXPECT_EQ(sidebars->availableRectForScreen(primary), Rect(33, 0, 1407, 900));

    sidebars->setInactiveWidth(0); // hidden: no room taken
    EXPECT_TRUE(sidebars->availableRectForScreen(primary).isInfinite());

    // The function the workspace holds lets the controller go, and then frees every screen.
    std::weak_ptr<WFSidebarsController> gone = sidebars;
    sidebars.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(Sidebars, WindowsOfOtherApplicationsAreKeptClearOfTheCollapsedSidebar)
{
    const auto mail = desktop().launch({.bundleIdentifier = "com.example.Mail", .localizedName = "Mail"});
    const auto inbox = desktop().openWindow(mail, {.title = "Inbox", .frame = {1000, 80, 420, 300}});
    desktop().activate(mail);
    world.runUntilIdle();
    // Constraining is switched on before any sidebar exists, so the unchanged frame shows that it
    // takes a sidebar to move windows.
    workspace->setEnableConstrainWindowFrames(true);
    world.advance(3);
    EXPECT_EQ(desktop().window(inbox)->frame, Rect(1000, 80, 420, 300)); // no sidebar yet

    configure();
    world.advance(3);
    // Only the width shrinks: the right edge moves from 1000 + 420 = 1420 to 1409, where the
    // 31-point sidebar begins (1440 − 31).
    EXPECT_EQ(desktop().window(inbox)->frame, Rect(1000, 80, 409, 300));
}

TEST_F(Sidebars, AScreenChangeRenewsTheWindowConstraints)
{
    const auto mail = desktop().launch({.bundleIdentifier = "com.example.Mail", .localizedName = "Mail"});
    const auto inbox = desktop().openWindow(mail, {.title = "Inbox", .frame = {1000, 80, 420, 300}});
    desktop().activate(mail);
    world.runUntilIdle();
    workspace->setEnableConstrainWindowFrames(true);
    configure(WFDisplayModeAllScreens, WFWindowHorizontalAlignmentRight, /*inactiveWidth=*/0); // hidden: no room taken
    world.advance(3);
    ASSERT_EQ(desktop().window(inbox)->frame, Rect(1000, 80, 420, 300));

    // The collapsed sidebar takes room now, but only a renewal looks at the windows again.
    sidebars->setInactiveWidth(1);
    world.advance(3);
    ASSERT_EQ(desktop().window(inbox)->frame, Rect(1000, 80, 420, 300));

    // The sidebars' own answer to a display change (the workspace answers it too).
    sidebars->didChangeScreenParameters();
    world.advance(3);
    EXPECT_EQ(desktop().window(inbox)->frame, Rect(1000, 80, 409, 300));
}

// A sidebar comes in a second after it is built, and its outline heeds the model
// only while it is shown: what changed in that second is listed when it appears,
// whether it was shown first, built for a screen the display mode added, or had
// its grouping changed meanwhile.
TEST_F(Sidebars, WhatChangedBeforeASidebarAppearedIsListedWhenItAppears)
{
    const auto mail = desktop().launch({.bundleIdentifier = "com.example.Mail", .localizedName = "Mail"});
    desktop().activate(mail);
    world.runUntilIdle();
    // Each case names a sidebar index, the space the test's windows open on, and the steps that
    // show the sidebar.
    struct Case {
        const char* name;
        std::size_t sidebar;
        plat::ws::SpaceId space;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"shown first", 0, kDesktopSpace, [&] { handOverSettings(); }},
        {"built for a screen the display mode added", 1, kRightSpace,
         [&] {
             configure(WFDisplayModeMenubarScreen);
             sidebars->setDisplayMode(WFDisplayModeAllScreens);
         }},
        {"the grouping changed", 0, kDesktopSpace,
         [&] {
             handOverSettings();
             workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
             sidebars->didUpdateGrouping();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller per case, and grouping set back because the third case switches it to
        // custom.
        sidebars = WFSidebarsController::create();
        workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        // Windows open on the case's screen: x 1600 lies on display 2, x 100 on display 1.
        const plat::Rect frame = c.space == kRightSpace ? plat::Rect(1600, 80, 420, 300) : plat::Rect(100, 80, 420, 300);
        const std::string name = c.name;
        const auto closing = desktop().openWindow(mail, {.title = name + " closing", .frame = frame, .space = c.space});
        // The window that will close is in the model well before the sidebar is shown.
        world.advance(2);

        c.show();
        world.advance(0.2); // past the list's first load
        // The open and the close fall after the list's first load but before the sidebar appears,
        // which is the gap the outline must catch up on.
        desktop().openWindow(mail, {.title = name + " opened", .frame = frame, .space = c.space});
        desktop().closeWindow(closing);
        world.advance(0.3);
        // Half a second after being shown the sidebar is still hidden; by 1.2 seconds it has
        // appeared.
        ASSERT_FALSE(sidebars->windowControllers().at(c.sidebar)->window()->isVisible());
        world.advance(0.7);
        ASSERT_TRUE(sidebars->windowControllers().at(c.sidebar)->window()->isVisible());
        EXPECT_THAT(listed(c.sidebar), Contains(name + " opened"));
        // The closed window has to be gone, not left behind as a "(closed)" row.
        EXPECT_THAT(listed(c.sidebar), Not(Contains("(closed)")));
    }
}

TEST_F(Sidebars, OutlinesFollowTheGroupingAndTheSpacesOption)
{
    configure();
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    // After changing the grouping, the controller only learns of it through didUpdateGrouping.
    sidebars->didUpdateGrouping();
    for (const auto& sidebar : sidebars->windowControllers())
        EXPECT_EQ(sidebar->outlineController()->mode(), WFOutlineModeCustomGroups);
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    // The grouping went back to by-space without a didUpdateGrouping; setting the spaces option
    // alone brings the outlines back to space groups.
    sidebars->setSpacesOption(WFSpacesOptionVisibleOnScreen);
    for (const auto& sidebar : sidebars->windowControllers()) {
        EXPECT_EQ(sidebar->outlineController()->mode(), WFOutlineModeSpaceGroups);
        EXPECT_EQ(sidebar->outlineController()->dataSource()->spacesOption(), WFSpacesOptionVisibleOnScreen);
    }
}

TEST_F(Sidebars, TheSlideGestureDrivesTheSidebarOfThePointersScreen)
{
    configure();
    // A copy of the list, so later results can be compared with it.
    const auto all = sidebars->windowControllers();
    sidebars->setSpacesOption(WFSpacesOptionVisibleOnScreen);
    pointerAt({2000, 400}); // on the second screen
    // With the visible-on-screen option, only the sidebar of the pointer's screen matches.
    EXPECT_THAT(sidebars->windowControllersMatchingSpacesOption(), ElementsAre(all[1]));
    pointerAt({100, 400});
    EXPECT_THAT(sidebars->windowControllersMatchingSpacesOption(), ElementsAre(all[0]));
    pointerAt({5000, 5000}); // off every screen: the first
    EXPECT_THAT(sidebars->windowControllersMatchingSpacesOption(), ElementsAre(all[0]));
    sidebars->setSpacesOption(WFSpacesOptionAll);
    // With All, every sidebar matches, in the same order.
    EXPECT_EQ(sidebars->windowControllersMatchingSpacesOption(), all);
    sidebars->setSpacesOption(WFSpacesOptionAllOnScreen);
    sidebars->setDisplayMode(WFDisplayModeNone);
    // With no sidebars, nothing matches.
    EXPECT_TRUE(sidebars->windowControllersMatchingSpacesOption().empty());
}

} // namespace
} // namespace wftest

/*
 * Tests for the sidebar window controller, run in the simulated world of the SidebarTest fixture.
 * There, time moves only when world.advance is called, and the pointer, trackpad, spaces, menus
 * and notifications are driven through desktop() and the world's notification centers. Each test
 * builds or shows a sidebar, acts on it, advances simulated seconds and checks the window's frame
 * and alpha, the controller's visibility state and the outline controller's selection flags.
 * Timing checks place one advance just short of an expected moment and one just past it, so
 * changing a delay or animation length in the controller moves these numbers.
 */
#include "SidebarWorld.h"

#include "Interface/WFView.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Trackpad.h"
#include "Platform/UI/RunningApplication.h"
#include "Switching/WFOutlineController.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using V = WFSidebarWindowController::WindowVisibility;

// Fixture that keeps the controller under test and gives shorthand for its current window frame
// and for placing the pointer on or off its strip.
class SidebarWindow : public SidebarTest {
protected:
    // Reads the live frame, so a check made during an animation sees the width in between.
    plat::Rect frame() { return sidebar->window()->frame(); }
    // Over the sidebar's collapsed strip on the left screen.
    void pointerOverSidebar() { pointerAt({1439, 450}); }
    // Mid-screen, far from both the right strip (x ≥ 1409) and the left one (x < 32), so neither
    // alignment counts the pointer as inside.
    void pointerAway() { pointerAt({700, 450}); }

    // Held here so each test owns the only strong reference;
    // ADroppedSidebarRunsNoneOfItsDelayedSteps resets it to prove nothing else keeps it alive.
    std::shared_ptr<WFSidebarWindowController> sidebar;
};

// The factory alone builds the window, content, outline and tracking area, but does not show
// anything; the state starts at Expanded before any collapse.
TEST_F(SidebarWindow, StartsExpandedInMemoryWithItsWindowOutlineAndTrackingArea)
{
    sidebar = WFSidebarWindowController::windowController();
    auto window = sidebar->window();
    EXPECT_EQ(window->windowController(), sidebar);
    EXPECT_EQ(window->title(), "Sidebar");
    EXPECT_EQ(window->level(), plat::ui::WindowLevelDock);
    // Raw bitmask values are compared as whole numbers, so any change in the flags the controller
    // sets fails here.
    EXPECT_EQ(window->collectionBehavior(), 73u);
    EXPECT_EQ(window->styleMask(), 128u);
    EXPECT_EQ(window->layoutDelegate(), sidebar);
    EXPECT_EQ(window->horizontalAlignment(), WFWindowHorizontalAlignmentRight);
    EXPECT_EQ(window->verticalAlignment(), WFWindowVerticalAlignmentCenter);
    EXPECT_EQ(window->width(), 130);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanded);
    // Collapsed choice 1 is the one the menu lists as "Show Icons".
    EXPECT_EQ(sidebar->inactiveWidth(), 1);
    EXPECT_FALSE(sidebar->keepActive() || sidebar->hideUntilActivated() || sidebar->ignoreMouseEvents());

    auto content = sidebar->contentView();
    EXPECT_EQ(window->contentView(), content);
    EXPECT_EQ(content->contentWidth(), 130);
    auto outline = sidebar->outlineController();
    // The outline controller drives exactly one outline view, the content's own.
    EXPECT_THAT(outline->outlineViews(), ElementsAre(content->outlineView()));
    EXPECT_EQ(content->scrollView()->documentView(), content->outlineView());
    EXPECT_EQ(content->outlineView()->style(), plat::ui::TableViewStyle::FullWidth);
    EXPECT_TRUE(outline->updatesSelectionOnMouseMove());
    EXPECT_EQ(outline->groupRowViewStyle(), 1);
    EXPECT_EQ(outline->itemRowViewStyle(), 4);
    // The tracking area belongs to the outline view but is registered on the content view.
    EXPECT_EQ(sidebar->trackingArea()->options(), 643u);
    EXPECT_EQ(sidebar->trackingArea()->owner(), content->outlineView());
    EXPECT_THAT(content->trackingAreas(), ElementsAre(sidebar->trackingArea()));
}

// Checks the expanded width for every content size and width step, then the collapsed width for
// each collapsed choice at both edges.
TEST_F(SidebarWindow, WidthsFollowTheStepTheChoiceTheContentSizeAndTheEdge)
{
    sidebar = WFSidebarWindowController::windowController();
    // Rows are content sizes 0–4 and columns width steps 0–4; for example, size 2 at step 2
    // expects 186.
    const double expanded[5][5] = {{130, 145, 160, 175, 190},
                                   {141, 157, 173, 189, 206},
                                   {151, 169, 186, 203, 221},
                                   {162, 180, 199, 217, 236},
                                   {172, 192, 212, 231, 251}};
    // The icon strip is one point wider on the left edge than on the right at every size, such as
    // 31 on the right and 32 on the left at size 0.
    const double icons[2][5] = {{31, 32, 35, 36, 37}, {32, 33, 36, 37, 38}}; // right, left
    const double titleStart[5] = {60, 65, 70, 75, 80};
    for (int size = 0; size <= 4; ++size) {
        setContentSize(size);
        for (int step = 0; step <= 4; ++step) {
            sidebar->setWidth(step);
            EXPECT_EQ(sidebar->scaledWidth(), expanded[size][step]) << "size " << size << " step " << step;
        }
        // Fixes step 2 so the fractional and full choices below are measured against
        // expanded[size][2], e.g. 160 at size 0.
        sidebar->setWidth(2);
        for (int edge = 0; edge < 2; ++edge) {
            sidebar->setHorizontalAlignment(edge == 0 ? WFWindowHorizontalAlignmentRight
                                                      : WFWindowHorizontalAlignmentLeft);
            // Choices -1 and 0 both give a one-point strip, 1 gives the icon strip, 2 gives the
            // title-start width, 3 gives 60% of the expanded width (160 × 0.6 = 96 at size 0), and
            // 5 and 9 both give the full expanded width.
            const struct {
                std::int64_t choice;
                double width;
            } cases[] = {{-1, 1},
                         {0, 1},
                         {1, icons[edge][size]},
                         {2, titleStart[size]},
                         {3, expanded[size][2] * 0.6},
                         {5, expanded[size][2]},
                         {9, expanded[size][2]}};
            for (const auto& each : cases) {
                sidebar->setInactiveWidth(each.choice);
                // A double comparison, because the 0.6 product is not exact in floating point.
                EXPECT_DOUBLE_EQ(sidebar->inactiveScaledWidth(), each.width)
                    << "size " << size << " edge " << edge << " choice " << each.choice;
            }
        }
    }
}

TEST_F(SidebarWindow, ComesInCollapsedOneSecondAfterShowingAtEitherEdge)
{
    for (const char* edge : {WFWindowHorizontalAlignmentRight, WFWindowHorizontalAlignmentLeft}) {
        // A new controller for each edge, so the show delay starts fresh each time.
        sidebar = WFSidebarWindowController::windowController();
        sidebar->window()->setDisplayScreen(screen(0));
        sidebar->setHorizontalAlignment(edge);
        sidebar->showWindow();
        // 0.99 s and then 0.02 s bracket the one-second delay before the window first appears.
        world.advance(0.99);
        EXPECT_FALSE(sidebar->window()->isVisible());
        world.advance(0.02);
        EXPECT_TRUE(sidebar->window()->isVisible());
        EXPECT_EQ(sidebar->windowVisibility(), V::Contracted);
        const bool right = std::string(edge) == WFWindowHorizontalAlignmentRight;
        // On the right, 1409 + 31 = 1440 puts the strip flush with the screen's right edge; on the
        // left, the 32-point strip starts at 0.
        EXPECT_EQ(frame().width(), right ? 31 : 32);
        EXPECT_EQ(frame().minX(), right ? 1409 : 0);
        EXPECT_EQ(sidebar->window()->alphaValue(), 1);
    }
}

TEST_F(SidebarWindow, ExpandsWhileThePointerIsOverItAndCollapsesWhenItLeaves)
{
    sidebar = shownSidebar();
    // Entering the strip starts expanding at once, and from then on the outline allows selection.
    pointerOverSidebar();
    EXPECT_TRUE(sidebar->mouseInside());
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanding);
    EXPECT_TRUE(sidebar->outlineController()->allowsSelection());
    // 0.04 s into the expansion, the width lies strictly between collapsed (31) and expanded
    // (130).
    world.advance(0.04);
    EXPECT_GT(frame().width(), 31);
    EXPECT_LT(frame().width(), 130);
    sidebar->expandWindow(); // ignored while expanding: the animation keeps its end
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanding);
    // 0.081 s in total is past the expansion's end.
    world.advance(0.041);
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanded);
    EXPECT_EQ(frame().width(), 130);
    // 1440 − 130 = 1310 keeps the expanded window right-aligned.
    EXPECT_EQ(frame().minX(), 1310);

    pointerAway(); // found by the next poll
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanded);
    // Within 0.02 s the poll sees the pointer gone and the collapse starts, and selection is
    // switched off.
    world.advance(0.02);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracting);
    EXPECT_FALSE(sidebar->outlineController()->allowsSelection());
    // The collapse finishes within 0.1 s.
    world.advance(0.1);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracted);
    EXPECT_EQ(frame(), plat::Rect(1409, frame().minY(), 31, frame().height()));
}

TEST_F(SidebarWindow, TheHideChoiceLeavesAnInvisibleOnePointStrip)
{
    sidebar = shownSidebar();
    // Choosing "Hide" while collapsed starts a new collapse toward one point.
    sidebar->setInactiveWidth(0);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracting);
    EXPECT_EQ(sidebar->window()->alphaValue(), 1); // until the layout is done
    world.advance(0.1);
    EXPECT_EQ(frame().width(), 1);
    // Once laid out, the one-point strip is fully transparent but stays ordered in, so it can
    // still detect the pointer.
    EXPECT_EQ(sidebar->window()->alphaValue(), 0);
    EXPECT_TRUE(sidebar->window()->isVisible());

    pointerAt({1439.5, 450}); // the strip still takes the pointer
    world.advance(0.1);
    EXPECT_EQ(sidebar->window()->alphaValue(), 1);
    EXPECT_EQ(frame().width(), 130);
}

TEST_F(SidebarWindow, HidingForNowIgnoresThePointerForHalfASecond)
{
    sidebar = shownSidebar();
    pointerOverSidebar();
    // 0.2 s lets the expansion finish.
    world.advance(0.2);
    ASSERT_EQ(frame().width(), 130);

    // Hiding for now collapses to the transparent one-point strip and sets hideUntilActivated.
    sidebar->setHideOnDeactivate();
    EXPECT_TRUE(sidebar->hideUntilActivated());
    world.advance(0.1);
    EXPECT_EQ(frame().width(), 1);
    EXPECT_EQ(sidebar->window()->alphaValue(), 0);
    pointerAt({1439.5, 450}); // onto the strip at once: nothing
    // 0.4 s after hiding, the pointer on the strip has still not reopened it.
    world.advance(0.3);
    EXPECT_EQ(frame().width(), 1);
    EXPECT_TRUE(sidebar->hideUntilActivated());

    world.advance(0.2); // the next report after the half second opens it
    // 0.6 s after hiding, the flags are cleared and the expansion follows.
    EXPECT_FALSE(sidebar->ignoreMouseEvents());
    EXPECT_FALSE(sidebar->hideUntilActivated());
    world.advance(0.1);
    EXPECT_EQ(frame().width(), 130);
}

TEST_F(SidebarWindow, ASwipeTowardsItsEdgeHidesItAndTheOtherWayNothing)
{
    struct Case {
        const char* edge;
        bool natural;
        // As in the table below: with natural scrolling a right-aligned sidebar hides on +200, and
        // without it on -200.
        double deltaX; // the events' deltas; natural scrolling follows the fingers
        bool hides;
    } cases[] = {
        {WFWindowHorizontalAlignmentRight, true, 200, true},    {WFWindowHorizontalAlignmentRight, true, -200, false},
        {WFWindowHorizontalAlignmentRight, false, -200, true},  {WFWindowHorizontalAlignmentLeft, true, -200, true},
        {WFWindowHorizontalAlignmentLeft, true, 200, false},    {WFWindowHorizontalAlignmentLeft, false, 200, true},
    };
    // Each case uses a fresh sidebar and waits 1.2 s after the edge change, past the one-second
    // steps an edge change schedules.
    for (const Case& each : cases) {
        sidebar = shownSidebar();
        const bool right = std::string(each.edge) == WFWindowHorizontalAlignmentRight;
        sidebar->setHorizontalAlignment(each.edge);
        world.advance(1.2);
        desktop().eventSystem()->setNaturalScrolling(each.natural);
        // Puts the pointer on whichever strip this edge uses: x 1439 on the right, x 1 on the
        // left.
        pointerAt({right ? 1439.0 : 1.0, 450});
        world.advance(0.2);
        // Horizontal motion far larger than vertical, so the movement counts as a swipe.
        desktop().trackpad()->swipe(each.deltaX, 5, 4, true, 0.01);
        world.advance(0.05); // the swipe's last event
        // Right after the swipe's last event nothing is decided yet; the outcome is checked 0.1 s
        // later.
        EXPECT_FALSE(sidebar->hideUntilActivated());
        world.advance(0.1);
        EXPECT_EQ(sidebar->hideUntilActivated(), each.hides) << each.edge << " " << each.deltaX;
        // Takes this case's window off screen before the next case shows another.
        sidebar->window()->orderOut();
    }
}

TEST_F(SidebarWindow, AMostlyVerticalScrollIsNoSwipe)
{
    sidebar = shownSidebar();
    pointerOverSidebar();
    world.advance(0.2);
    // Vertical motion is larger than horizontal, so no hiding follows.
    desktop().trackpad()->swipe(100, 150, 4, false, 0.01);
    world.advance(0.5);
    EXPECT_FALSE(sidebar->hideUntilActivated());
}

TEST_F(SidebarWindow, OnAFullScreenSpaceItShrinksToOnePointAndReturnsAfterwards)
{
    sidebar = shownSidebar();
    // A second sidebar on screen 1 checks that only the screen whose space became full screen is
    // affected.
    auto right = shownSidebar(1);
    desktop().switchToSpace(kFullScreenSpace);
    world.runUntilIdle();
    // Just after the switch the strip is still 31 points; it shrinks only after a delay of up to
    // 0.3 s.
    EXPECT_EQ(frame().width(), 31);
    world.advance(0.3);
    EXPECT_EQ(frame().width(), 1);
    EXPECT_EQ(right->window()->frame().width(), 31); // the other screen is still a desktop

    desktop().switchToSpace(kDesktopSpace);
    // Back on a desktop, the width returns between 0.19 s and 0.39 s after the switch.
    world.advance(0.19);
    EXPECT_EQ(frame().width(), 1);
    world.advance(0.2);
    EXPECT_EQ(frame().width(), 31);
}

class SidebarWithoutSpaceFunctions : public SidebarWindow {
protected:
    // Turns off the space framework, so full-screen detection must rely on the active
    // application's window geometry.
    void prepareDesktop() override { desktop().setSpaceFrameworkAvailable(false); }
};

TEST_F(SidebarWithoutSpaceFunctions, AnActiveWindowFillingTheMainDisplayCountsAsFullScreen)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    const auto safari = desktop().launch({.bundleIdentifier = "com.example.Safari", .localizedName = "Safari"});
    // A window exactly the main display's size at the origin, owned by the application made active
    // next.
    const auto page = desktop().openWindow(safari, {.title = "Movie", .frame = {0, 0, 1440, 900}});
    desktop().activate(safari);
    world.runUntilIdle();
    sidebar = shownSidebar();
    // Shown while that window fills the display, the sidebar starts as a one-point strip.
    EXPECT_EQ(frame().width(), 1);

    desktop().resizeWindow(page, {1440, 850}); // no longer down to the display's bottom edge
    world.advance(0.3);
    EXPECT_EQ(frame().width(), 31);
    desktop().resizeWindow(page, {1440, 900});
    world.advance(0.3);
    EXPECT_EQ(frame().width(), 1);
    // Moved 10 points across, the window no longer covers the display, so the icon strip comes
    // back.
    desktop().moveWindow(page, {10, 0});
    world.advance(0.3);
    EXPECT_EQ(frame().width(), 31);
}

// Each setKeepActive starts a half-second hold; renewing it every 0.4 s keeps the sidebar expanded
// for all four steps.
TEST_F(SidebarWindow, TheSlideGestureKeepsItExpandedHalfASecondPerStep)
{
    sidebar = shownSidebar();
    auto outline = sidebar->outlineController();
    for (int step = 0; step < 4; ++step) {
        sidebar->setKeepActive(true);
        EXPECT_TRUE(outline->allowsSelection());
        // While the gesture holds it, selection stops following pointer moves.
        EXPECT_FALSE(outline->updatesSelectionOnMouseMove());
        world.advance(0.4);
        EXPECT_EQ(frame().width(), 130);
    }
    // 0.51 s after the last renewal the hold has run out, and the mouse-move selection returns.
    world.advance(0.11);
    EXPECT_FALSE(sidebar->keepActive());
    EXPECT_FALSE(outline->allowsSelection());
    EXPECT_TRUE(outline->updatesSelectionOnMouseMove());
    // Then the collapse completes within 0.1 s.
    world.advance(0.1);
    EXPECT_EQ(frame().width(), 31);

    pointerOverSidebar(); // with the pointer over it, the end of the gesture changes nothing
    world.advance(0.2);
    sidebar->setKeepActive(true);
    // 0.6 s is past the hold, yet the pointer being inside keeps it expanded with selection
    // allowed.
    world.advance(0.6);
    EXPECT_EQ(frame().width(), 130);
    EXPECT_TRUE(outline->allowsSelection());
}

TEST_F(SidebarWindow, ItShowsItsSelectionWhileThePointerIsOverItOrTheGestureHoldsIt)
{
    sidebar = shownSidebar();
    auto outline = sidebar->outlineController();
    EXPECT_FALSE(outline->allowsSelection());

    // The gesture holds it: the pointer passing over it and away leaves the selection shown.
    sidebar->setKeepActive(true);
    pointerOverSidebar();
    world.advance(0.05);
    pointerAway();
    world.advance(0.15); // the poll finds the pointer gone
    ASSERT_FALSE(sidebar->mouseInside());
    EXPECT_TRUE(outline->allowsSelection());
    // 0.05 + 0.15 + 0.4 = 0.6 s since setKeepActive, past its half-second hold.
    world.advance(0.4); // the hold runs out
    EXPECT_FALSE(outline->allowsSelection());

    // The pointer is over it: the gesture letting go leaves the selection shown.
    pointerOverSidebar();
    world.advance(0.05);
    sidebar->setKeepActive(true);
    // Holding and releasing at once while the pointer is inside must not clear selection.
    sidebar->setKeepActive(false);
    EXPECT_TRUE(outline->allowsSelection());
    pointerAway();
    world.advance(0.15);
    // Only the pointer leaving clears it.
    EXPECT_FALSE(outline->allowsSelection());
}

TEST_F(SidebarWindow, ALayoutOvertakenByTheOtherDecisionLeavesTheStateToIt)
{
    sidebar = shownSidebar();
    sidebar->setInactiveWidth(0); // collapsed: an invisible strip
    pointerOverSidebar();
    world.advance(0.2);
    ASSERT_EQ(sidebar->windowVisibility(), V::Expanded);

    // The pointer leaves and comes back while the sidebar is collapsing: the
    // collapse's completion must neither mark it contracted nor make it invisible.
    pointerAway();
    // Advances in 0.01 s steps, up to 0.2 s, until the poll notices the exit and the collapse
    // begins.
    for (int step = 0; step < 20 && sidebar->windowVisibility() != V::Contracting; ++step)
        world.advance(0.01);
    ASSERT_EQ(sidebar->windowVisibility(), V::Contracting);
    world.advance(0.03);
    pointerOverSidebar();
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanding);
    world.advance(0.06); // past the collapse's end, before the expansion's
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanding);
    // The finished collapse toward the hidden strip has not set alpha to 0 over the newer
    // expansion.
    EXPECT_EQ(sidebar->window()->alphaValue(), 1);
    world.advance(0.2);
    EXPECT_EQ(sidebar->windowVisibility(), V::Expanded);
    EXPECT_EQ(sidebar->window()->alphaValue(), 1);
    EXPECT_EQ(frame().width(), 130);

    // Hidden while expanding: the expansion's completion must not mark it expanded.
    pointerAway();
    world.advance(0.3);
    ASSERT_EQ(sidebar->windowVisibility(), V::Contracted);
    // Back to the icon strip, with 0.2 s to lay it out, so the next expansion starts from the
    // visible collapsed state.
    sidebar->setInactiveWidth(1);
    world.advance(0.2);
    pointerOverSidebar();
    world.advance(0.03);
    // On a right-aligned sidebar a right swipe hides it for now, in the middle of the expansion.
    sidebar->swipeRight();
    world.advance(0.06); // past the expansion's end, before the collapse's
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracting);
    world.advance(0.2);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracted);
    // One point rather than 31, because the sidebar is still hidden until activated.
    EXPECT_EQ(frame().width(), 1);
}

TEST_F(SidebarWindow, ADroppedSidebarRunsNoneOfItsDelayedSteps)
{
    sidebar = shownSidebar();
    std::weak_ptr<WFSidebarWindow> window = sidebar->window();
    // The calls below each leave delayed work pending: the show delay, the keep-active hold,
    // hiding for now, corner renewal after an edge change, and the space check.
    sidebar->showWindow();
    sidebar->setKeepActive(true);
    sidebar->setHideOnDeactivate();
    sidebar->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    sidebar->activeSpaceDidChangeNotification();
    std::weak_ptr<WFSidebarWindowController> gone = sidebar;
    // Dropping the fixture's reference must free both the controller and its window at once, so
    // none of that pending work may keep them alive.
    sidebar.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(window.expired());
    world.advance(2); // nothing runs against the gone sidebar
}

TEST_F(SidebarWindow, ChangesOfItsOwnOutlineSpaceAndActivationRecomputeTheFrame)
{
    sidebar = shownSidebar();
    auto& center = world.context().defaultCenter();
    auto other = plat::ui::View::create<WFView>();
    // A frame change from an unrelated view is ignored.
    center.post(WFViewFrameDidChangeNotification, other);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracted);
    // A frame change from the sidebar's own outline view starts a new layout right away.
    center.post(WFViewFrameDidChangeNotification, sidebar->contentView()->outlineView());
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracting);
    world.advance(0.2);

    world.context().workspaceCenter().post(plat::ui::WorkspaceDidDeactivateApplicationNotification);
    // Application deactivation triggers a new layout only after about 0.2 s: not at 0.19 s, but by
    // 0.21 s.
    world.advance(0.19);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracted);
    world.advance(0.02);
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracting);
    world.advance(0.2);

    sidebar->setHideOnDeactivate(); // hidden: only the pointer or a setting brings it back
    world.advance(0.2);
    center.post(WFViewFrameDidChangeNotification, sidebar->contentView()->outlineView());
    EXPECT_EQ(sidebar->windowVisibility(), V::Contracted);
    // Changing the vertical alignment clears hideUntilActivated at once, and the icon strip is
    // laid out again.
    sidebar->setVerticalAlignment(WFWindowVerticalAlignmentTop);
    EXPECT_FALSE(sidebar->hideUntilActivated());
    world.advance(0.2);
    EXPECT_EQ(frame().width(), 31);
}

TEST_F(SidebarWindow, ChangingTheEdgeMovesItAtOnceAndRenewsItsCornersASecondLater)
{
    sidebar = shownSidebar();
    // No corner mask is set before the first edge change.
    EXPECT_FALSE(sidebar->window()->cornerMask());
    sidebar->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    world.advance(0.1);
    EXPECT_EQ(frame().minX(), 0);
    // The move to the left edge and the left strip's width of 32 take effect within 0.1 s.
    EXPECT_EQ(frame().width(), 32);
    world.advance(0.85);
    EXPECT_FALSE(sidebar->window()->cornerMask());
    world.advance(0.1);
    // The corners are renewed between 0.95 s and 1.05 s after the change.
    EXPECT_TRUE(sidebar->window()->cornerMask());
    world.advance(0.1);
    // After the renewal the left strip measures 33 points, one more than right after the move.
    EXPECT_EQ(frame().width(), 33);
}

TEST_F(SidebarWindow, EachEdgeChangeRenewsTheCornersASecondAfterItEvenWhenAnotherFollowsSooner)
{
    sidebar = shownSidebar();
    sidebar->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    world.advance(0.5);
    sidebar->setHorizontalAlignment(WFWindowHorizontalAlignmentRight);
    // 0.95 s after the first change and 0.45 s after the second: nothing has been renewed yet.
    world.advance(0.45);
    EXPECT_FALSE(sidebar->window()->cornerMask());
    world.advance(0.1); // a second after the first change
    const auto first = sidebar->window()->cornerMask();
    EXPECT_TRUE(first) << "the second change does not withdraw the first one's renewal";
    world.advance(0.4);
    // The mask stays the same until the second change's own second has passed.
    EXPECT_EQ(sidebar->window()->cornerMask(), first);
    world.advance(0.1); // a second after the second change
    EXPECT_TRUE(sidebar->window()->cornerMask());
    EXPECT_NE(sidebar->window()->cornerMask(), first) << "renewed again for the edge it ends at";
}

TEST_F(SidebarWindow, ItsMenuOffersHidingTheCollapsedWidthsAndWindowWidths)
{
    sidebar = shownSidebar();
    // Renders each menu item as one string: "-" for a separator, " *" appended when checked, and "
    // (off)" appended when it is disabled and not a separator.
    auto titles = [&] {
        std::vector<std::string> lines;
        const auto menu = sidebar->sidebarMenu();
        for (const auto& item : menu->items()) {
            std::string line = item->isSeparatorItem() ? "-" : item->title();
            if (item->state() == plat::ui::ControlState::On)
                line += " *";
            if (!item->isEnabled() && !item->isSeparatorItem())
                line += " (off)";
            lines.push_back(line);
        }
        return lines;
    };
    EXPECT_THAT(titles(), ElementsAre("Hide For Now", "Swiping right with cursor (off)",
                                      "over Sidebar also hides it. (off)", "-", "When Cursor Not Over (off)", "Hide",
                                      "Show Icons *", "Show Icons & Title Start", "Keep Expanded", "-",
                                      "Auto adjust windows widths", "so they are not overlapped. (off)"));
    auto menu = sidebar->sidebarMenu();
    EXPECT_EQ(menu->itemWithTitle("Hide For Now")->toolTip(),
              "Sidebar can also be temporarily hidden by swiping towards the edge of the display while the cursor is "
              "over it.");
    EXPECT_EQ(menu->itemWithTitle("Auto adjust windows widths")->toolTip(),
              "Window widths will only be decreased a little. If you are okay with a particular window being "
              "overlapped, just resize it again. This does not apply to full screen windows.");
    // Each collapsed-width item carries its choice as an int64, so the menu's choices match the
    // numbers setInactiveWidth takes.
    std::vector<std::int64_t> values;
    for (const char* title : {"Hide", "Show Icons", "Show Icons & Title Start", "Keep Expanded"})
        values.push_back(std::any_cast<std::int64_t>(menu->itemWithTitle(title)->representedObject()));
    EXPECT_THAT(values, ElementsAre(0, 1, 2, 5));

    sidebar->setInactiveWidth(0);
    // With "Hide" chosen, the whole menu is expected to be exactly these five items, with "Hide"
    // checked.
    EXPECT_THAT(titles(), ElementsAre("When Cursor Not Over (off)", "Hide *", "Show Icons", "Show Icons & Title Start",
                                      "Keep Expanded"));
    sidebar->setInactiveWidth(5);
    sidebar->setHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
    // The swipe hint names the direction of the edge the sidebar sits on.
    EXPECT_EQ(titles()[1], "Swiping left with cursor (off)");
    EXPECT_EQ(titles()[8], "Keep Expanded *");

    // From the menu button: "Hide For Now" hides it.
    desktop().menus()->answerNextClick({"Hide For Now"});
    desktop().menus()->click([&] { sidebar->contentView()->menuButton()->performClick(); });
    EXPECT_EQ(desktop().menus()->openedMenus().size(), 1u);
    EXPECT_TRUE(sidebar->hideUntilActivated());
    // Without a settings store the choices change nothing.
    menu->itemWithTitle("Hide")->action()(*menu->itemWithTitle("Hide"));
    menu->itemWithTitle("Auto adjust windows widths")->action()(*menu->itemWithTitle("Auto adjust windows widths"));
    EXPECT_EQ(sidebar->inactiveWidth(), 5);
}

TEST_F(SidebarWindow, ContentLaysOutTheToolbarOverTheListAtEachContentSize)
{
    // Top inset of the toolbar for each content size, 0–4.
    const double topInsets[5] = {6, 6, 7, 7, 8};
    for (int size = 0; size <= 4; ++size) {
        setContentSize(size);
        sidebar = shownSidebar();
        auto content = sidebar->contentView();
        EXPECT_EQ(content->toolbarViewTopInset(), topInsets[size]);
        EXPECT_EQ(content->toolbarViewTopInsetConstraint(), topInsets[size]);
        EXPECT_EQ(content->scrollViewWidthConstraint(), sidebar->scaledWidth());
        EXPECT_EQ(content->height(), 60); // an empty outline still gets 60 points
        EXPECT_EQ(content->cornerRadius(), 8);
        EXPECT_TRUE(content->hideOnDeactivateButton()->isHidden());
        content->layoutSubtreeIfNeeded();
        const double height = content->bounds().height();
        const double width = sidebar->scaledWidth();
        // The scroll view starts 5 points up and spans the full content width and height.
        EXPECT_EQ(content->scrollView()->frame(), plat::Rect(0, 5, width, height));
        // The 12-point toolbar sits its inset below the content's top edge, e.g. height − 6 − 12
        // at size 0.
        EXPECT_EQ(content->toolbarView()->frame(), plat::Rect(0, height - topInsets[size] - 12, width, 12));
        // The menu button is 16 × 12 points, its left side 19 points in from the right edge; the
        // hide button ends where it begins.
        EXPECT_EQ(content->menuButton()->frame(), plat::Rect(width - 19, 0, 16, 12));
        EXPECT_EQ(content->hideOnDeactivateButton()->frame().maxX(), width - 19);
        EXPECT_EQ(sidebar->firstItemViewOffsetFromTopForWindow(*sidebar->window()), -5);
    }
}

} // namespace
} // namespace wftest

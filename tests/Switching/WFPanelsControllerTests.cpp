/*
 * Exercises the panels controller on the two-display outline desktop. It keeps one panel window
 * controller per screen, in screen order, and all of them feed one shared outline controller.
 * Display modes shrink or empty that list and reuse the first panel. Showing runs on the simulated
 * clock: with the show-after-delay setting a panel is placed transparent at 0.125 s and is fully
 * shown after kAlphaDelay more, and hiding clears the active and visible flags at once but orders
 * the windows out only after kOrderOutDelay. Further tests cover key-window handling, command text
 * mirrored from the first panel to the others, the width and height rules, and the search keyboard
 * layout.
 */
#include "Switching/WFPanelsController.h"

#include "Input/WFActionDispatcher.h"
#include "Interface/WFAppearance.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/UI/Application.h"
#include "Switching/OutlineWorld.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindowController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace wftest;
using plat::ev::EventType;
using plat::ui::Application;
namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

constexpr plat::ev::EventFlags LeftCommand = Flag::Command | Flag::LeftCommandDevice;

// Only type, key code and flags are set; a test that needs typed text fills in characters itself.
plat::ev::Event keyEvent(plat::ev::KeyCode key, plat::ev::EventFlags flags, EventType type = EventType::KeyDown)
{
    plat::ev::Event event;
    event.type = type;
    event.keyCode = key;
    event.flags = flags;
    return event;
}

// The outline tests' two displays (LEFT 1440 × 900 with the menu bar, RIGHT 1280
// × 800 beside it) with the panels and the dispatcher wired as the program wires them.
class PanelsController : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
        dispatcher->setPanelsController(panels);
    }

    const std::vector<WFPanelWindowControllerRef>& panelControllers() { return panels->windowControllers(); }
    // at() throws on a missing index, which gtest reports as a failure instead of reading past the
    // list.
    std::shared_ptr<WFWindow> panel(std::size_t index) { return panelControllers().at(index)->window(); }
    // Which panels are on screen and fully shown.
    std::vector<bool> onScreen()
    {
        std::vector<bool> shown;
        for (const auto& controller : panelControllers())
            shown.push_back(controller->window()->isVisible() && controller->window()->alphaValue() == 1.0);
        return shown;
    }
    // An ASSERT in a helper returns only from the helper, so a test that calls it goes on after a
    // failure.
    void commandTab() { ASSERT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Tab, LeftCommand))); }
    // What the outline's actions post when the user's choice closes the panel.
    void postCancel()
    {
        // Posted on the current context's default center with the outline controller as sender, so
        // the panels react as they would to a real cancel.
        plat::Context::current().defaultCenter().post(WFOutlineControllerDidCancelNotification, panels->outlineController());
    }

    WFActionDispatcherRef dispatcher = WFActionDispatcher::create();
    WFPanelsControllerRef panels = WFPanelsController::create(dispatcher);
};

TEST_F(PanelsController, OnePanelPerScreenInScreenOrderSharingOneOutline)
{
    ASSERT_EQ(panelControllers().size(), 2u);
    EXPECT_EQ(panel(0)->displayScreen(), screen(0));
    EXPECT_EQ(panel(1)->displayScreen(), screen(1));
    EXPECT_EQ(panels->commandTextViews().size(), 2u);
    ASSERT_EQ(panels->outlineController()->outlineViews().size(), 2u);
    EXPECT_EQ(panels->outlineController()->outlineViews()[1], panelControllers()[1]->contentView()->outlineView());
    EXPECT_EQ(panel(0)->title(), "Panel");
    EXPECT_EQ(panel(0)->level(), 101);
    EXPECT_EQ(panel(0)->collectionBehavior(), 73u);
    EXPECT_EQ(panel(0)->delegate(), panels);
    EXPECT_EQ(panel(0)->layoutDelegate(), panelControllers()[0]);
    EXPECT_EQ(panelControllers()[1]->actionDispatcher(), dispatcher);

    const auto first = panelControllers()[0];
    // Menu-bar-screen mode keeps one controller, the same object as before, and the shared outline
    // drops the removed panel's view.
    panels->setDisplayMode(WFDisplayModeMenubarScreen);
    ASSERT_EQ(panelControllers().size(), 1u);
    EXPECT_EQ(panelControllers()[0], first) << "the first panel is reused";
    EXPECT_EQ(panels->outlineController()->outlineViews().size(), 1u);

    // With no panels left, showPanels and hidePanels still toggle panelsActive.
    panels->setDisplayMode(WFDisplayModeNone);
    EXPECT_TRUE(panelControllers().empty());
    EXPECT_EQ(panels->commandString(), "");
    panels->showPanels();
    EXPECT_TRUE(panels->panelsActive()) << "without panels only the flags change";
    panels->hidePanels();
    EXPECT_FALSE(panels->panelsActive());
}

TEST_F(PanelsController, AScreenLeavingKeepsTheFirstPanelsAndDropsTheRest)
{
    commandTab();
    const auto first = panelControllers()[0];
    const auto second = panelControllers()[1];
    // The new display list holds only LEFT with its two spaces, so RIGHT's panel is dropped.
    desktop().setDisplays({{.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900}, .spaces = {{1}, {2}}}});
    world.runUntilIdle();
    ASSERT_EQ(panelControllers().size(), 1u);
    EXPECT_EQ(panelControllers()[0], first);
    // The dropped panel stops being active at once but stays visible until its order-out delay
    // runs out.
    EXPECT_FALSE(second->windowActive());
    world.advance(WFPanelWindowController::kOrderOutDelay);
    EXPECT_FALSE(second->window()->isVisible()) << "the dropped panel leaves the screen";
    EXPECT_TRUE(first->window()->isVisible());
}

TEST_F(PanelsController, AHeldCommandTabShowsEveryScreensPanelAfterTheDelay)
{
    dispatcher->setRecentItemsShowAfterDelay(true);
    commandTab();
    // Timeline with the delay: nothing is shown at 0.1 s, the panels are placed at alpha 0 at
    // 0.125 s with the first one key, and they are fully shown after kAlphaDelay more.
    world.advance(0.1);
    EXPECT_THAT(onScreen(), ::testing::ElementsAre(false, false));
    EXPECT_FALSE(panel(0)->isVisible());

    world.advance(0.025); // 0.125 s: placed, still transparent
    EXPECT_TRUE(panels->panelsVisible());
    EXPECT_TRUE(panel(0)->isVisible());
    EXPECT_EQ(panel(0)->alphaValue(), 0.0);
    EXPECT_TRUE(panel(0)->isKeyWindow()) << "the first panel takes the keyboard";
    world.advance(WFPanelWindowController::kAlphaDelay);
    EXPECT_THAT(onScreen(), ::testing::ElementsAre(true, true));

    // Each panel in the middle of its screen, both listing the recent items.
    for (std::size_t index = 0; index < 2; ++index) {
        const plat::Rect screenFrame = screen(index)->frame();
        const plat::Rect frame = panel(index)->frame();
        // 470 is the width for step 0 at content size 0, as the width test below lists; the
        // panel's midpoint may differ from the screen's by one point.
        EXPECT_EQ(frame.width(), 470);
        EXPECT_NEAR(frame.midX(), screenFrame.midX(), 1);
        EXPECT_TRUE(screenFrame.contains(frame));
        const auto& outline = panelControllers()[index]->contentView()->outlineView();
        const auto groups = describeGroups(panels->outlineController()->dataSource()->groups());
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0], "Visible: Start, Finder, News, Inbox, Groceries");
        EXPECT_EQ(outline->numberOfRows(), 6) << "the group row and its five items";
    }
    EXPECT_EQ(panel(0)->verticalAlignment(), WFWindowVerticalAlignmentSpotlightExtended);
    EXPECT_FALSE(panelControllers()[0]->contentView()->showCommandTextView());
}

TEST_F(PanelsController, AQuickTapShowsNoPanel)
{
    dispatcher->setRecentItemsShowAfterDelay(true);
    commandTab();
    world.advance(0.05);
    postCancel(); // releasing the modifier chooses the selection
    EXPECT_FALSE(panels->panelsActive());
    // A whole second later the delayed show still has not fired, so the cancel stopped it.
    world.advance(1);
    EXPECT_FALSE(panels->panelsVisible());
    EXPECT_FALSE(panel(0)->isVisible());
    EXPECT_FALSE(panel(1)->isVisible());
}

TEST_F(PanelsController, HiddenPanelsLeaveTheScreenAfterTheirDelay)
{
    commandTab();
    world.advance(0.1);
    postCancel();
    EXPECT_FALSE(panels->panelsActive());
    EXPECT_FALSE(panels->panelsVisible());
    EXPECT_TRUE(panel(0)->isVisible()) << "still there for 0.05 s";
    // Once the order-out runs, neither panel is visible and no window is left key.
    world.advance(WFPanelWindowController::kOrderOutDelay);
    EXPECT_FALSE(panel(0)->isVisible());
    EXPECT_FALSE(panel(1)->isVisible());
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
}

TEST_F(PanelsController, APanelShownAgainBeforeItsOrderOutStays)
{
    commandTab();
    world.advance(0.1);
    postCancel();
    // 0.02 s falls inside the order-out delay, so the second Command-Tab finds the panels still on
    // screen, and at 0.32 s both are fully shown.
    world.advance(0.02);
    commandTab();
    world.advance(0.2);
    EXPECT_THAT(onScreen(), ::testing::ElementsAre(true, true));
    EXPECT_TRUE(panels->panelsVisible());
}

TEST_F(PanelsController, APanelHiddenBeforeItsFadeInStaysTransparent)
{
    commandTab();
    // Cancelled before any time passes, the first panel still has alpha 0 even after kAlphaDelay.
    postCancel();
    world.advance(WFPanelWindowController::kAlphaDelay);
    EXPECT_EQ(panel(0)->alphaValue(), 0.0);
}

TEST_F(PanelsController, KeyStatusGoesBackToAHeldSwitcherAndClosesAStayingPanel)
{
    commandTab();
    auto other = std::make_shared<plat::ui::Window>(plat::Rect(10, 10, 200, 100), plat::ui::WindowStyleTitled);
    // Another window asking to become key while Command is held does not take the keyboard from
    // the first panel.
    other->makeKeyAndOrderFront();
    EXPECT_TRUE(panel(0)->isKeyWindow()) << "the keyboard switcher keeps the keyboard while its modifier is held";
    EXPECT_TRUE(panels->panelsActive());

    // After the gesture switcher is shown, the same request closes the panels and leaves the other
    // window key.
    dispatcher->showGestureSwitcher();
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(panels->panelsActive()) << "the gesture panel closes";
    EXPECT_TRUE(other->isKeyWindow());
}

TEST_F(PanelsController, TheMenuBarAndActiveScreenModesUseOnePanel)
{
    // In menu-bar-screen mode the single panel goes on screen(0), the display with the menu bar.
    panels->setDisplayMode(WFDisplayModeMenubarScreen);
    commandTab();
    EXPECT_EQ(panel(0)->displayScreen(), screen(0));
    panels->hidePanels();
    world.advance(1);

    // The active space is the right display's.
    desktop().switchToSpace(3);
    world.runUntilIdle();
    panels->setDisplayMode(WFDisplayModeActiveScreen);
    commandTab();
    EXPECT_EQ(panel(0)->displayScreen(), screen(1));
    EXPECT_TRUE(screen(1)->frame().contains(panel(0)->frame()));

    // Shown again while shown: only ordered front, on the same screen.
    desktop().switchToSpace(1);
    world.runUntilIdle();
    panels->showPanels();
    EXPECT_EQ(panel(0)->displayScreen(), screen(1));
}

TEST_F(PanelsController, TypingInTheFirstPanelIsMirroredAndSearched)
{
    // Opening search with typed characters shows the command text view in every panel, the second
    // one included.
    dispatcher->showSearchWithCharacters("n", Flag::Command);
    EXPECT_TRUE(panelControllers()[1]->contentView()->showCommandTextView());
    auto typed = keyEvent(Key::E, 0);
    typed.characters = "e";
    // The key reaches only the first text view; the controller, as its delegate, copies the text
    // to the other view and into the search query.
    panels->keyDownInCommandTextView(typed);
    // The key went to the first text view; the controller is its delegate.
    EXPECT_EQ(panels->commandTextViews()[0]->string(), "ne");
    EXPECT_EQ(panels->commandTextViews()[1]->string(), "ne");
    EXPECT_EQ(panels->outlineController()->dataSource()->searchQuery(), "ne");

    // The caret drawn in the first panel is drawn once in the others.
    panels->textViewDidDrawInsertionPointInRect(*panels->commandTextViews()[0], plat::Rect(30, 4, 1, 20));
    EXPECT_TRUE(panels->commandTextViews()[1]->forceDrawInsertionPoint());
    EXPECT_EQ(panels->commandTextViews()[1]->insertionPointRectToDraw(), plat::Rect(30, 4, 1, 20));
    panels->commandTextViews()[1]->setForceDrawInsertionPoint(false);
    panels->textViewDidDrawInsertionPointInRect(*panels->commandTextViews()[1], plat::Rect(1, 1, 1, 1));
    EXPECT_FALSE(panels->commandTextViews()[0]->forceDrawInsertionPoint()) << "only the first panel's caret counts";

    // Each drawing of the first panel's text redraws the others, so the caret blinks in all of them.
    for (const auto& textView : panels->commandTextViews())
        textView->setNeedsDisplay(false);
    // All views were cleared first: a draw in the second view marks nothing, while a draw in the
    // first marks the others for redisplay.
    panels->textViewDidDraw(*panels->commandTextViews()[1]);
    EXPECT_FALSE(panels->commandTextViews()[0]->needsDisplay());
    panels->textViewDidDraw(*panels->commandTextViews()[0]);
    EXPECT_TRUE(panels->commandTextViews()[1]->needsDisplay());
}

TEST_F(PanelsController, TheScrollSettingReachesPanelsMadeLater)
{
    // The setting made while only one panel exists reaches the second panel, which is created when
    // all screens come back.
    panels->setDisplayMode(WFDisplayModeMenubarScreen);
    panels->setChangeSelectionOnScrollEnabled(true);
    panels->setDisplayMode(WFDisplayModeAllScreens);
    ASSERT_EQ(panelControllers().size(), 2u);
    EXPECT_TRUE(panelControllers()[1]->contentView()->scrollView()->forwardsAllScrollEvents());
}

TEST_F(PanelsController, TheSearchLayoutIsUsedWhileTheSearchPanelIsKey)
{
    auto keyboard = desktop().keyboard();
    // Two layouts are enabled; the German one is set as the search layout, and Option-Space
    // becomes the search shortcut.
    ASSERT_TRUE(keyboard->setEnabledLayouts({"US", "German"}));
    const auto german = keyboard->enabledInputSources()[1];
    dispatcher->setInputSourceIdToUse(german->identifier);
    dispatcher->setSearchModalShortcutEnabled(true);
    dispatcher->setSearchModalShortcut(WFShortcut::shortcutWithKeyCode(Key::Space, Flag::Option));
    // The shortcut opens search and switches to the German layout; hiding the panels switches back
    // to the user's own layout.
    ASSERT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Space, Flag::Option)));
    EXPECT_EQ(keyboard->currentKeyboardLayoutInputSource(), german);
    panels->hidePanels();
    const auto usersOwn = keyboard->currentKeyboardLayoutInputSource();
    EXPECT_NE(usersOwn, german);

    // The switch was asked for once: a switcher panel taking the keyboard later keeps the user's layout.
    world.advance(1);
    // The switch is made once, so a switcher panel that becomes key later leaves the user's layout
    // in place.
    ASSERT_TRUE(dispatcher->processGlobalKeyEvent(keyEvent(Key::Tab, LeftCommand)));
    world.advance(0.5);
    ASSERT_TRUE(panel(0)->isKeyWindow());
    EXPECT_EQ(keyboard->currentKeyboardLayoutInputSource(), usersOwn);
}

TEST(PanelWindowController, WidthFollowsTheStepAndTheContentSize)
{
    // At content size 0 the width starts at 470 and grows by 80 per step, up to 950 at step 6;
    // content size 4 gives 621 at step 0 and 1254 at step 6, and the command text size goes from
    // 20 to 28.
    const double atSize0[] = {470, 550, 630, 710, 790, 870, 950};
    for (std::int64_t step = 0; step <= 6; ++step)
        EXPECT_EQ(WFPanelWindowController::windowWidth(step, 0), atSize0[step]) << step;
    EXPECT_EQ(WFPanelWindowController::windowWidth(0, 4), 621);
    EXPECT_EQ(WFPanelWindowController::windowWidth(6, 4), 1254);
    EXPECT_EQ(WFPanelContentView::commandTextSizeForContentSize(0), 20);
    EXPECT_EQ(WFPanelContentView::commandTextSizeForContentSize(4), 28);
}

TEST_F(PanelsController, APanelIsAtLeast34PointsHighAndKeepsItsFirstItemInPlace)
{
    // Step 6 gives 950, and raising the content size to 4 resizes the live panel to 1254, the same
    // values the width test lists.
    panels->setPanelWidth(6);
    EXPECT_EQ(panel(0)->width(), 950);
    WFAppearance::currentAppearence()->setContentSize(4);
    EXPECT_EQ(panel(0)->width(), 1254) << "an appearance change resizes the panels";

    EXPECT_EQ(plat::ui::View::create<WFPanelContentView>()->height(), WFPanelContentView::kMinimumHeight)
        << "nothing listed and no command text";
    const auto& content = panelControllers()[0]->contentView();
    // Before any show, the height is just the outline placed between the top and bottom border
    // insets.
    EXPECT_EQ(content->height(), content->borderInsets().top + content->outlineView()->height() +
                                     content->borderInsets().bottom) << "the rows listed before any show";
    // Without command text the layout does not hold the first item's position; once search text is
    // shown it does.
    EXPECT_FALSE(panelControllers()[0]->layoutShouldMaintainFirstItemPositionForWindow(*panel(0)));

    dispatcher->showSearchWithCharacters("zzzz", Flag::Command);
    EXPECT_TRUE(panelControllers()[0]->layoutShouldMaintainFirstItemPositionForWindow(*panel(0)));
    const double textHeight = content->commandTextView()->intrinsicContentSize().height;
    // The first item's offset adds up the top inset, the command text's height, one more point and
    // the outline's own offset.
    EXPECT_EQ(panelControllers()[0]->firstItemViewOffsetFromTopForWindow(*panel(0)),
              content->borderInsets().top + textHeight + 1 + content->outlineView()->firstItemViewOffsetFromTop());
    EXPECT_GE(content->height(), content->borderInsets().top + textHeight + 1);
}

} // namespace

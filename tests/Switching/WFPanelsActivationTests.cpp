/*
 * Checks that choosing an item with the switcher activates its application only after every panel
 * has left the screen. Each test sends three Command-Tab key-downs through the dispatcher to
 * select Mail's "Inbox", calls activateSelectedItem to stand for the modifier release, and then
 * advances the simulated clock. A tap before the show delay activates Mail with no panel ever
 * visible. A held switch waits for kOrderOutDelay. Activation still follows when another window
 * became key without the panels' delegate hearing of it.
 */
#include "Switching/WFPanelsController.h"

#include "Input/WFActionDispatcher.h"
#include "Platform/UI/Application.h"
#include "Switching/OutlineWorld.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFPanelWindowController.h"

#include <gtest/gtest.h>

namespace {

using namespace wftest;
namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// Command held on the outline tests' desktop: Command-Tab three times walks the
// recent items past Safari's own window to Mail's "Inbox" on the right display.
class PanelsActivation : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
        dispatcher->setPanelsController(panels);
    }
    void commandTabToInbox()
    {
        plat::ev::Event event;
        event.type = plat::ev::EventType::KeyDown;
        event.keyCode = Key::Tab;
        event.flags = Flag::Command | Flag::LeftCommandDevice;
        for (int press = 0; press < 3; ++press)
            ASSERT_TRUE(dispatcher->processGlobalKeyEvent(event));
        // Asserting a selection first keeps title() from being called on an empty pointer.
        ASSERT_TRUE(actions()->selectedItem());
        ASSERT_EQ(actions()->selectedItem()->title(), "Inbox");
    }
    std::shared_ptr<WFOutlineActions> actions() { return panels->outlineController()->actions(); }
    bool mailActive() { return desktop().application(mail)->active; }
    bool anyPanelOnScreen()
    {
        // Only visibility is checked, so a panel that is placed but still transparent counts as on
        // screen.
        for (const auto& controller : panels->windowControllers())
            if (controller->window()->isVisible())
                return true;
        return false;
    }

    WFActionDispatcherRef dispatcher = WFActionDispatcher::create();
    WFPanelsControllerRef panels = WFPanelsController::create(dispatcher);
};

TEST_F(PanelsActivation, AQuickTapSwitchesWithoutAnyPanelBecomingVisible)
{
    dispatcher->setRecentItemsShowAfterDelay(true);
    commandTabToInbox();
    world.advance(0.05);
    actions()->activateSelectedItem(); // the modifier released
    EXPECT_FALSE(panels->panelsActive());
    // Ten steps of 0.05 s cover half a second after the release, so a panel that shows up late is
    // caught.
    for (int step = 0; step < 10; ++step) {
        world.advance(0.05);
        EXPECT_FALSE(anyPanelOnScreen());
    }
    EXPECT_TRUE(mailActive());
}

TEST_F(PanelsActivation, ReleaseActivatesOnceThePanelHasLeftTheScreen)
{
    commandTabToInbox();
    world.advance(0.2);
    EXPECT_TRUE(anyPanelOnScreen());
    actions()->activateSelectedItem();
    // runUntilIdle drains pending work without moving the clock, so the order-out delay has not
    // yet run out.
    world.runUntilIdle();
    EXPECT_TRUE(anyPanelOnScreen()) << "the panels leave 0.05 s after the hide";
    EXPECT_FALSE(mailActive()) << "nothing is activated while a panel is on screen";
    world.advance(WFPanelWindowController::kOrderOutDelay);
    world.runUntilIdle();
    EXPECT_FALSE(anyPanelOnScreen());
    EXPECT_TRUE(mailActive());
}

TEST_F(PanelsActivation, PanelsThatWereNeverKeyStillActivateOnceGone)
{
    commandTabToInbox();
    world.advance(0.2);
    auto first = panels->windowControllers().front()->window();
    // Another window takes the keyboard without the panels hearing of it.
    first->setDelegate(nullptr);
    auto other = std::make_shared<plat::ui::Window>(plat::Rect(10, 10, 200, 100), plat::ui::WindowStyleTitled);
    other->makeKeyAndOrderFront();
    first->setDelegate(panels);
    actions()->activateSelectedItem();
    world.advance(WFPanelWindowController::kOrderOutDelay);
    world.runUntilIdle();
    EXPECT_FALSE(anyPanelOnScreen());
    EXPECT_TRUE(mailActive());
}

} // namespace

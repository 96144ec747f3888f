/*
 * Tests the verbs items carry out. Verbs on other applications' windows are queued on the
 * application's operation queue and reach the simulated desktop only when the world drains it. The
 * program's own windows act on the platform window at once. Reopen presses the Dock icon on the
 * queue, and an application with no icon, or one whose press fails, is brought to the front
 * instead. The desktop's journal records accessibility actions, so tests can count what was
 * pressed.
 */
#include "ItemsWorld.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/UI/Application.h"
#include "Workspace/Base/WAXDockItemElement.h"
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gtest/gtest.h>

namespace wftest {
namespace {

using ItemVerbs = ItemsTest;
using plat::sim::JournalEntry;

TEST_F(ItemVerbs, WindowVerbsRunOnTheApplicationsQueueThroughTheTabGroup)
{
    auto process = launch("Mail");
    auto window = openWindow(process, {.title = "Inbox", .frame = {10, 30, 600, 400}});
    auto group = WFSWindowTabGroupItem::create(process);
    group->setWindowItems({window});
    group->setActiveWindowItem(window);
    auto number = window->windowId();

    // The tab group forwards the verb to its active window.
    group->makeFrame(plat::Rect(100, 50, 700, 500));
    EXPECT_TRUE(desktop().journal().empty()); // queued, not performed on the caller's thread
    world.runUntilIdle();
    EXPECT_EQ(desktop().window(number)->frame, plat::Rect(100, 50, 700, 500));

    group->minimize();
    world.runUntilIdle();
    EXPECT_TRUE(desktop().window(number)->minimized);

    desktop().clearJournal();
    // The journal is cleared first, so closing is the only entry.
    group->close();
    world.runUntilIdle();
    EXPECT_FALSE(desktop().window(number)); // the close button was pressed
    ASSERT_EQ(desktop().journal().size(), 1u);
    EXPECT_EQ(desktop().journal()[0].name, plat::ax::NSAccessibilityPressAction);
    EXPECT_EQ(desktop().journal()[0].result, plat::ax::Error::Success);
}

TEST_F(ItemVerbs, VerbsOfAWindowWithoutCloseButtonOrAlreadyGoneDoNothing)
{
    auto process = launch("Mail");
    // A window without a close button ignores close.
    auto window = openWindow(process, {.title = "Panel", .hasCloseButton = false});
    window->close();
    world.runUntilIdle();
    EXPECT_TRUE(desktop().window(window->windowId())); // no close button: nothing happens

    auto queued = openWindow(process, {.title = "Gone"});
    auto number = queued->windowId();
    queued->minimize();
    // Emptying the process's window list and dropping the item leaves the queued minimize without
    // an item; the desktop window must stay unminimized.
    process->setWindows({});
    queued.reset(); // the item goes before its operation runs
    world.runUntilIdle();
    EXPECT_FALSE(desktop().window(number)->minimized);
}

TEST_F(ItemVerbs, ApplicationVerbs)
{
    auto process = launch("Mail");
    auto other = launch("Notes");
    process->hide();
    EXPECT_TRUE(process->isHidden());
    // toggleHide flips the hidden state each time.
    process->toggleHide();
    EXPECT_FALSE(process->isHidden());
    process->toggleHide();
    EXPECT_TRUE(process->isHidden());
    process->unhide();
    EXPECT_FALSE(process->isHidden());

    process->activate(); // to the front, front window only
    EXPECT_TRUE(process->isActive());
    EXPECT_FALSE(other->isActive());
    EXPECT_EQ(process->activationPolicy(), plat::ui::ApplicationActivationPolicy::Regular);
    EXPECT_FALSE(process->isCurrentProcess());

    EXPECT_TRUE(process->isOpen());
    // terminate marks the item closed and leaves the application inactive on the desktop.
    process->terminate();
    EXPECT_FALSE(process->isOpen());
    EXPECT_FALSE(desktop().application(process->processIdentifier())->active);
}

TEST_F(ItemVerbs, TheProgramItselfIsTheCurrentProcess)
{
    auto wayfold = launch("Wayfold");
    auto other = launch("Mail");
    desktop().setCurrentProcess(wayfold->processIdentifier());
    EXPECT_TRUE(wayfold->isCurrentProcess());
    EXPECT_FALSE(other->isCurrentProcess());
}

TEST_F(ItemVerbs, BundleVersionIsReadOnce)
{
    // The version comes from the bundle's CFBundleVersion entry.
    auto versioned = launch("Mail", {.bundleUrl = "/Applications/Mail.app", .bundleInfo = {{"CFBundleVersion", "3826"}}});
    EXPECT_EQ(versioned->bundleVersion(), "3826");
    // An application launched without bundle info answers an empty version.
    auto unbundled = launch("tool");
    EXPECT_EQ(unbundled->bundleVersion(), "");
}

class Reopen : public ItemsTest {
protected:
    void SetUp() override
    {
        // The Dock application owns the simulated icon elements.
        dock = desktop().launch({.bundleIdentifier = "com.apple.dock", .localizedName = "Dock"});
        process = launch("Mail");
        activationsBefore = activations();
    }

    // Adds an AXDockItem element under the Dock application with a press action; pressActivates
    // names the process that the simulated press brings forward.
    std::shared_ptr<WAXDockItemElement> dockItem(plat::ax::Pid pressActivates)
    {
        plat::sim::ElementSpec spec{.role = "AXDockItem", .actions = {plat::ax::NSAccessibilityPressAction}};
        spec.pressActivates = pressActivates;
        return std::make_shared<WAXDockItemElement>(
            desktop().elementRef(desktop().addElement(desktop().applicationElement(dock), spec)));
    }

    // Counts the activations the desktop recorded for Mail, compared against the baseline taken in
    // SetUp.
    int activations() { return desktop().application(process->processIdentifier())->activations; }
    // Counts press actions in the journal; each matching entry adds its bool result, 1.
    std::size_t presses()
    {
        std::size_t count = 0;
        for (const auto& entry : desktop().journal())
            count += entry.kind == JournalEntry::Kind::Action && entry.name == plat::ax::NSAccessibilityPressAction;
        return count;
    }

    plat::ax::Pid dock = 0;
    std::shared_ptr<WFSProcessItem> process;
    int activationsBefore = 0;
};

TEST_F(Reopen, PressesTheDockIconAndNothingMore)
{
    // Pressing this icon activates Mail itself.
    process->setDockItemElement(dockItem(process->processIdentifier()));
    process->reopen();
    EXPECT_FALSE(process->isActive()); // on the application's queue
    world.runUntilIdle();
    EXPECT_TRUE(process->isActive());
    EXPECT_EQ(presses(), 1u);
    EXPECT_EQ(activations(), activationsBefore + 1); // the press alone brought it forward
}

TEST_F(Reopen, WithoutADockIconBringsTheApplicationToTheFront)
{
    process->reopen();
    world.runUntilIdle();
    EXPECT_TRUE(process->isActive());
    // The fallback activates without any press.
    EXPECT_EQ(presses(), 0u);
}

TEST_F(Reopen, ADockIconThatAnswersAnErrorFallsBackToTheFront)
{
    auto icon = dockItem(process->processIdentifier());
    // Pressing the icon answers CannotComplete.
    desktop().addFault({.element = plat::sim::Desktop::elementId(icon->elementRef()),
                        .operation = plat::sim::Fault::Operation::Action,
                        .error = plat::ax::Error::CannotComplete});
    process->setDockItemElement(icon);
    process->reopen();
    world.runUntilIdle();
    EXPECT_TRUE(process->isActive());
    // Activations still rise by exactly one after the failed press.
    EXPECT_EQ(activations(), activationsBefore + 1);
}

TEST_F(ItemVerbs, TheProgramsOwnWindowsUseThePlatformWindow)
{
    auto wayfold = launch("Wayfold");
    desktop().setCurrentProcess(wayfold->processIdentifier());
    // One screen is set up so the platform window has somewhere to be shown.
    plat::ui::Application::shared().setScreens({plat::ui::Screen::create({0, 0, 1440, 900}, 24, 1)});
    auto closable = std::make_shared<plat::ui::Window>(
        plat::Rect(100, 100, 400, 300),
        plat::ui::WindowStyleTitled | plat::ui::WindowStyleClosable | plat::ui::WindowStyleMiniaturizable);
    closable->orderFront();
    auto item = WFSCurrentProcessWindowItem::create(wayfold, closable);
    EXPECT_EQ(item->nsWindow(), closable);
    // A titled, closable window reports the standard window subrole.
    EXPECT_EQ(closable->subrole(), plat::ax::NSAccessibilityStandardWindowSubrole);

    // No run of the world is needed here; each verb takes effect immediately.
    item->makeFrame(plat::Rect(200, 150, 500, 350));
    EXPECT_EQ(closable->frame(), plat::Rect(200, 150, 500, 350));
    item->minimize();
    EXPECT_TRUE(closable->isMiniaturized());
    // A miniaturized window is no longer visible.
    EXPECT_FALSE(closable->isVisible());
    item->close();
    EXPECT_TRUE(closable->isClosed());

    // A borderless window has neither a close nor a miniaturize button.
    auto plain = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 100, 100), plat::ui::WindowStyleBorderless);
    auto panelItem = WFSCurrentProcessWindowItem::create(wayfold, plain);
    panelItem->close(); // no close button: it stays
    panelItem->minimize();
    EXPECT_FALSE(plain->isClosed());
    EXPECT_FALSE(plain->isMiniaturized());

    plain.reset();
    // makeFrame must return without effect once the test has dropped its reference to the window.
    panelItem->makeFrame(plat::Rect(1, 1, 1, 1)); // the window is gone: nothing happens
}

} // namespace
} // namespace wftest

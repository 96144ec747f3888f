/*
 * Exercises the simulated desktop model: launching applications, activation, hiding and
 * termination, window order and the main window, and accessibility reads, writes and actions on
 * the desktop's elements. Each check goes through the public calls, not desktop internals. The
 * fixture reaches the world's desktop and the current accessibility interface, and its read helper
 * asserts the answer a read should give. Tests that need events or notifications to arrive first
 * drain the world's run loop with runUntilIdle. The world's clock, moved by advance, sets launch
 * dates. Faults and the journal show how the desktop answers and records the calls made on its
 * elements.
 */
#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RunningApplication.h"
#include "Support/DesktopWorld.h"

namespace ax = plat::ax;
using plat::sim::Fault;

namespace {

// Fixture over the shared desktop world; its helpers always return the world's desktop and
// whichever accessibility interface is current.
class DesktopModelTest : public wftest::DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }
    ax::Interface& accessibility() { return ax::Interface::current(); }

    // Copies one attribute and checks the error against the expected one, Success by default,
    // tagging a failure with the attribute's name; the value is returned whatever the answer, so
    // callers that expect an error just drop it.
    ax::Value read(plat::sim::ElementId element, const std::string& attribute, ax::Error expected = ax::Error::Success)
    {
        ax::Value value;
        EXPECT_EQ(accessibility().copyAttributeValue(desktop().elementRef(element), attribute, value), expected)
            << attribute;
        return value;
    }
};

} // namespace

TEST_F(DesktopModelTest, ApplicationsCarryTheirIdentityAndStates)
{
    // Moving the clock 30 seconds before launching is what makes the launch date come out as the
    // default start plus 30.
    world.advance(30);
    auto pid = desktop().launch({.bundleIdentifier = "com.example.Mail",
                                 .localizedName = "Mail",
                                 .bundleUrl = "file:///Applications/Mail.app",
                                 .icon = "mail",
                                 .bundleInfo = {{"CFBundleVersion", "42"}}});
    // An explicit pid is honoured: launch returns 77 rather than choosing a number.
    auto helper = desktop().launch({.bundleIdentifier = "com.example.Helper",
                                    .activationPolicy = plat::sim::ActivationPolicy::Prohibited,
                                    .pid = 77});
    EXPECT_EQ(helper, 77);
    auto info = desktop().application(pid);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->launchDate, plat::VirtualClock::kDefaultAbsoluteStart + 30);
    EXPECT_EQ(info->bundleInfo.at("CFBundleVersion"), "42");
    EXPECT_EQ(info->icon, "mail");

    desktop().activate(pid);
    EXPECT_TRUE(desktop().application(pid)->active);
    desktop().hide(pid);
    EXPECT_TRUE(desktop().application(pid)->hidden);
    EXPECT_FALSE(desktop().application(pid)->active);
    // Hiding also took activation away, so this activate must both show the application and make
    // it frontmost again.
    desktop().activate(pid); // activating unhides
    EXPECT_FALSE(desktop().application(pid)->hidden);
    EXPECT_EQ(read(desktop().applicationElement(pid), ax::NSAccessibilityFrontmostAttribute), ax::Value(true));

    // The window is opened before termination so its disappearance can be checked afterwards.
    auto window = desktop().openWindow(pid, {.title = "Inbox"});
    // The element is taken while the application lives; once it is terminated the same element
    // answers InvalidUIElement.
    auto appElement = desktop().applicationElement(pid);
    desktop().terminate(pid);
    EXPECT_TRUE(desktop().application(pid)->terminated);
    // Two were launched and one terminated: applications() lists only the living one, while
    // application(pid) still returns the terminated record.
    EXPECT_EQ(desktop().applications().size(), 1u);
    EXPECT_FALSE(desktop().window(window));
    read(appElement, ax::NSAccessibilityRoleAttribute, ax::Error::InvalidUIElement);
    // A terminated application can open no windows; openWindow answers 0.
    EXPECT_EQ(desktop().openWindow(pid, {.title = "Too late"}), 0u);
}

// A desktop driven on its own, with no application world: pressing the program's
// Dock icon activates it and counts the reopen, with no program to tell of it.
TEST(DesktopWithoutAWorld, PressingTheProgramsDockIconCountsItsReopen)
{
    // No context is current here, so the desktop stands alone with no program world around it.
    ASSERT_EQ(plat::Context::currentOrNull(), nullptr);
    auto desktop = std::make_shared<plat::sim::Desktop>();
    plat::sim::SimulatedAccessibility accessibility(desktop);
    // Trust is granted first; without it actions answer APIDisabled.
    desktop->setTrusted(true);
    const ax::Pid program = desktop->launch({.bundleIdentifier = "org.wayfold.Wayfold"});
    desktop->setCurrentProcess(program);
    const auto icon = desktop->addDockIcon({program});
    EXPECT_EQ(accessibility.performAction(desktop->elementRef(icon), ax::NSAccessibilityPressAction), ax::Error::Success);
    EXPECT_EQ(desktop->application(program)->reopens, 1);
    EXPECT_TRUE(desktop->application(program)->active);
}

TEST_F(DesktopModelTest, TheMainWindowFollowsOpeningMinimizingAndClosing)
{
    auto pid = desktop().launch({.bundleIdentifier = "com.example.Editor"});
    auto app = desktop().applicationElement(pid);
    // With no windows yet, the main window attribute has no value.
    read(app, ax::NSAccessibilityMainWindowAttribute, ax::Error::NoValue);
    auto a = desktop().openWindow(pid, {.title = "A"});
    auto b = desktop().openWindow(pid, {.title = "B"});
    auto c = desktop().openWindow(pid, {.title = "C", .minimized = true});
    // C opened last but minimized, so B, the newest window not minimized, is main.
    EXPECT_EQ(read(app, ax::NSAccessibilityMainWindowAttribute), ax::Value(desktop().elementRef(desktop().windowElement(b))));
    EXPECT_EQ(desktop().windows(pid)[0].number, c); // newest in front, even when minimized

    // With B minimized too, the main window falls back to A, the only one still showing.
    desktop().setMinimized(b, true);
    EXPECT_TRUE(desktop().window(a)->isMain);
    desktop().focusWindow(c); // deminiaturizes, raises, activates
    EXPECT_FALSE(desktop().window(c)->minimized);
    EXPECT_TRUE(desktop().window(c)->isFocused);
    EXPECT_TRUE(desktop().application(pid)->active);
    desktop().closeWindow(c);
    EXPECT_TRUE(desktop().window(a)->isMain);
    desktop().closeWindow(a);
    // C and A are closed and B is minimized, so no window can be focused.
    read(app, ax::NSAccessibilityFocusedWindowAttribute, ax::Error::NoValue); // only the minimized B is left
}

TEST_F(DesktopModelTest, ArrayReadsHonourIndexAndCountAndWritesAreJournaledWithTheirAnswers)
{
    auto pid = desktop().launch({.bundleIdentifier = "com.example.Editor"});
    // Five windows, W0 to W4; the newest is first in windows(pid).
    for (int i = 0; i < 5; ++i)
        desktop().openWindow(pid, {.title = "W" + std::to_string(i)});
    auto app = desktop().elementRef(desktop().applicationElement(pid));
    ax::Value::Array values;
    // Index 3 with count 100 is clipped at the end: only indices 3 and 4 of five exist, so two
    // values come back.
    ASSERT_EQ(accessibility().copyAttributeValues(app, ax::NSAccessibilityWindowsAttribute, 3, 100, values),
              ax::Error::Success);
    EXPECT_EQ(values.size(), 2u);
    ASSERT_EQ(accessibility().copyAttributeValues(app, ax::NSAccessibilityWindowsAttribute, 1, 2, values),
              ax::Error::Success);
    EXPECT_EQ(values.size(), 2u);
    // Title is not an array attribute, so an indexed read of it is refused.
    EXPECT_EQ(accessibility().copyAttributeValues(app, ax::NSAccessibilityTitleAttribute, 0, 1, values),
              ax::Error::IllegalArgument);

    // The front window is the newest, W4, which the journal below names.
    auto window = desktop().windows(pid)[0];
    auto element = desktop().elementRef(window.element);
    bool settable = false;
    ASSERT_EQ(accessibility().isAttributeSettable(element, ax::NSAccessibilityPositionAttribute, settable),
              ax::Error::Success);
    EXPECT_TRUE(settable);
    ASSERT_EQ(accessibility().isAttributeSettable(element, ax::NSAccessibilityTitleAttribute, settable),
              ax::Error::Success);
    EXPECT_FALSE(settable);

    // A move made by the desktop itself leaves no journal entry; only the three calls below are
    // recorded.
    desktop().moveWindow(window.number, {1, 1}); // the desktop's own changes are not the program's
    // A string is not a size, so the write fails, yet it is still journaled with its answer.
    EXPECT_EQ(accessibility().setAttributeValue(element, ax::NSAccessibilitySizeAttribute, ax::Value("wide")),
              ax::Error::IllegalArgument);
    EXPECT_EQ(accessibility().performAction(element, ax::NSAccessibilityRaiseAction), ax::Error::Success);
    // Withdrawing trust makes the same raise fail; the refused call is journaled too.
    desktop().setTrusted(false);
    EXPECT_EQ(accessibility().performAction(element, ax::NSAccessibilityRaiseAction), ax::Error::APIDisabled);

    std::vector<std::string> journal;
    for (const auto& entry : desktop().journal())
        journal.push_back(entry.describe());
    // Each entry gives the operation, the attribute or action, the window's title and the answer
    // returned, as a number.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "write AXSize = \"wide\" on window 'W4' -> -25201",
                           "perform AXRaise on window 'W4' -> 0",
                           "perform AXRaise on window 'W4' -> -25211",
                       }));
}

TEST_F(DesktopModelTest, FaultsMatchTheirSelectorsAndRunOut)
{
    auto pid = desktop().launch({.bundleIdentifier = "com.example.A"});
    auto other = desktop().launch({.bundleIdentifier = "com.example.B"});
    auto window = desktop().openWindow(pid, {.title = "A1"});
    auto otherWindow = desktop().openWindow(other, {.title = "B1"});
    // The fault matches only reads of AXTitle in this pid and fires twice; its error is an integer
    // cast to ax::Error and comes back exactly as given.
    desktop().addFault({.pid = pid, .operation = Fault::Operation::Read, .name = "AXTitle",
                        .error = static_cast<ax::Error>(-1234), .times = 2});

    auto element = desktop().windowElement(window);
    read(element, "AXTitle", static_cast<ax::Error>(-1234));
    // Reads that do not match the fault's selectors succeed and use up none of its count.
    read(element, "AXRole"); // another attribute
    read(desktop().windowElement(otherWindow), "AXTitle"); // another application
    read(element, "AXTitle", static_cast<ax::Error>(-1234));
    // The third AXTitle read finds the fault spent and returns the real title.
    EXPECT_EQ(read(element, "AXTitle"), ax::Value("A1")); // used up

    // A fault naming only an element matches any operation on it: it fails the read and also
    // getWindow, until clearFaults removes it.
    desktop().addFault({.element = element, .error = ax::Error::CannotComplete});
    read(element, "AXRole", ax::Error::CannotComplete);
    std::uint32_t number = 0;
    EXPECT_EQ(accessibility().getWindow(desktop().elementRef(element), number), ax::Error::CannotComplete);
    desktop().clearFaults();
    EXPECT_EQ(accessibility().getWindow(desktop().elementRef(element), number), ax::Error::Success);
    EXPECT_EQ(number, window);
    // Only window elements have a window number; the application element is refused.
    EXPECT_EQ(accessibility().getWindow(desktop().elementRef(desktop().applicationElement(pid)), number),
              ax::Error::IllegalArgument);
}

TEST_F(DesktopModelTest, AnObserverTakenOffItsRunLoopHearsNothing)
{
    auto pid = desktop().launch({.bundleIdentifier = "com.example.A"});
    auto window = desktop().openWindow(pid, {.title = "A1"});
    int calls = 0;
    ax::ObserverRef observer;
    // The observer belongs to pid and counts every callback it receives.
    ASSERT_EQ(accessibility().createObserver(
                  pid, [&](const ax::ObserverRef&, const ax::ElementRef&, const std::string&) { ++calls; }, observer),
              ax::Error::Success);
    auto app = desktop().elementRef(desktop().applicationElement(pid));
    ASSERT_EQ(accessibility().addNotification(observer, app, ax::NSAccessibilityWindowMovedNotification),
              ax::Error::Success);

    // Not yet on a run loop, the observer gets nothing for this move, even after the loop is
    // drained.
    desktop().moveWindow(window, {1, 1}); // not on a run loop yet
    world.runUntilIdle();
    EXPECT_EQ(calls, 0);
    observer->addToRunLoop(world.runLoop());
    desktop().moveWindow(window, {2, 2});
    world.runUntilIdle();
    EXPECT_EQ(calls, 1);
    // This move is made before the observer leaves its run loop, but nothing is delivered until
    // the loop runs, so removing it first means the move is never heard.
    desktop().moveWindow(window, {3, 3});
    observer->removeFromRunLoop();
    world.runUntilIdle();
    EXPECT_EQ(calls, 1);

    // Registrations belong to the observer's own process.
    auto other = desktop().launch({.bundleIdentifier = "com.example.B"});
    // The observer was created for pid, so registering it on another process's element is refused.
    EXPECT_EQ(accessibility().addNotification(observer, desktop().elementRef(desktop().applicationElement(other)),
                                              ax::NSAccessibilityWindowMovedNotification),
              ax::Error::IllegalArgument);
}

// Hiding or quitting the active application activates the next regular
// application in front-to-back order, the order of their last activations, as the
// platform does; hidden, terminated and accessory applications are passed over,
// and with none left nobody is active.
TEST_F(DesktopModelTest, HidingOrQuittingTheActiveApplicationActivatesTheNextInFrontToBackOrder)
{
    auto mail = desktop().launch({.localizedName = "Mail"});
    auto notes = desktop().launch({.localizedName = "Notes"});
    auto safari = desktop().launch({.localizedName = "Safari"});
    // An accessory application can be activated but is passed over when the next application is
    // chosen.
    auto tool = desktop().launch({.localizedName = "Tool", .activationPolicy = plat::sim::ActivationPolicy::Accessory});
    auto active = [&] {
        std::vector<std::string> names;
        for (const auto& application : desktop().applications())
            if (application.active)
                names.push_back(application.localizedName);
        return names;
    };
    using Names = std::vector<std::string>;
    // Each activation moves its application to the front; re-activating the first one gives the
    // order Safari, Tool, Mail, Notes.
    for (auto pid : {notes, mail, safari, tool})
        desktop().activate(pid);
    desktop().activate(safari); // front to back: Safari, Tool, Mail, Notes
    // Notifications from the setup activations are drained here so the observer below hears only
    // later ones.
    world.runUntilIdle();

    std::vector<std::string> heard;
    auto token = world.context().workspaceCenter().addObserver(
        plat::ui::WorkspaceDidActivateApplicationNotification, nullptr, [&](const plat::Notification& note) {
            if (auto* application =
                    note.info<std::shared_ptr<plat::ui::RunningApplication>>(plat::ui::WorkspaceApplicationKey))
                heard.push_back((*application)->localizedName());
        });
    // Hiding the active application skips Tool, an accessory, and activates Mail.
    desktop().hide(safari);
    EXPECT_EQ(active(), Names{"Mail"});
    world.runUntilIdle();
    // The activation notice arrives only once the run loop runs, carrying the running application.
    EXPECT_EQ(heard, Names{"Mail"});
    desktop().terminate(mail);
    EXPECT_EQ(active(), Names{"Notes"});
    desktop().activate(safari);
    // Hiding an application that is not active changes nobody's activation.
    desktop().hide(notes); // not the active one: Safari stays
    EXPECT_EQ(active(), Names{"Safari"});
    // Mail is terminated, Notes hidden and Tool an accessory, so nobody is left to activate.
    desktop().terminate(safari); // Notes is hidden, Tool an accessory
    EXPECT_EQ(active(), Names{});
    (void)tool;
}

// A quit asked of the program's own process, by the user or through its running
// application, reaches the program as the platform's quit event does: the program
// quits its own way rather than vanishing from under its windows.
TEST_F(DesktopModelTest, AQuitOfTheProgramsOwnProcessAsksTheProgramToQuit)
{
    // Puts the program's own process on the desktop and returns its pid.
    const auto self = world.runProgramOnDesktop();
    const auto mail = desktop().launch({.bundleIdentifier = "com.apple.mail"});
    // Another application's quit takes effect at once.
    desktop().quit(mail);
    EXPECT_TRUE(desktop().application(mail)->terminated);

    auto program = plat::ui::RunningApplicationService::shared()->runningApplicationWithProcessIdentifier(self);
    ASSERT_TRUE(program);
    // Asking the program's own running application to terminate succeeds, but the process stays
    // alive and the program is not yet terminated; the quit is handled on the run loop.
    EXPECT_TRUE(program->terminate());
    EXPECT_FALSE(desktop().application(self)->terminated);
    EXPECT_FALSE(plat::ui::Application::shared().isTerminated());
    world.runUntilIdle();
    EXPECT_TRUE(plat::ui::Application::shared().isTerminated());
}

// An unminimized window comes to the front of its application and of the screen,
// as one ordered front does, whether the user or the program restores it.
TEST_F(DesktopModelTest, AnUnminimizedWindowComesToTheFront)
{
    auto pid = desktop().launch({.bundleIdentifier = "com.example.Editor"});
    auto other = desktop().launch({.bundleIdentifier = "com.example.Other"});
    auto a = desktop().openWindow(pid, {.title = "A"});
    auto b = desktop().openWindow(pid, {.title = "B"});
    auto c = desktop().openWindow(pid, {.title = "C"});
    // A and B are minimized, so only C shows for the application until Elsewhere opens on top of
    // it.
    desktop().setMinimized(a, true);
    desktop().setMinimized(b, true);
    auto elsewhere = desktop().openWindow(other, {.title = "Elsewhere"});

    // Restoring A puts it first both within its application and on the whole screen, and makes it
    // main.
    desktop().setMinimized(a, false);
    EXPECT_EQ(desktop().windows(pid).front().number, a);
    EXPECT_EQ(desktop().windowOrder().front(), a);
    EXPECT_TRUE(desktop().window(a)->isMain);
    // Restoring B through the accessibility attribute has the same effect as restoring it on the
    // desktop.
    ASSERT_EQ(accessibility().setAttributeValue(desktop().elementRef(desktop().windowElement(b)),
                                                ax::NSAccessibilityMinimizedAttribute, ax::Value(false)),
              ax::Error::Success);
    EXPECT_EQ(desktop().windows(pid)[0].number, b);
    EXPECT_EQ(desktop().windows(pid)[1].number, a);
    // Each restore went to the very front, so B and then A sit ahead of Elsewhere, which sits
    // ahead of the older C.
    EXPECT_EQ(desktop().windowOrder(), (std::vector<plat::sim::WindowNumber>{b, a, elsewhere, c}));
}

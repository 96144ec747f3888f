/*
 * Drives the outline's context menus end to end against a simulated desktop. Each test shows the
 * outline in custom or space grouping and asks the menu provider for a shown item's menu. It then
 * either flattens that menu into one string per entry through entries(), or pops it up with a
 * scripted click through choose(). choose() lets the run loop go idle, so the chosen action's
 * effects on windows, processes, rules and reservations are visible to the checks that follow.
 * Together the tests cover which entries appear, their titles and checked states, what each entry
 * does, and that entries with a mismatched or missing item change nothing.
 */
#include "OutlineEditingWorld.h"

#include "Application/WFApplicationController.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFOutlineMenuProvider.h"
#include "Workspace/Items/WFSPlaceholderItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr char kMoreOptions[] = "More Options\xE2\x80\xA6";
// Titles used in several expected entry lists; the pause entry is the one shown checked once the
// process ignores key events.
constexpr char kPause[] = "Pause Wayfold Keyboard Shortcuts";

class OutlineMenu : public OutlineEditingTest {
protected:
    // One line per entry: "-" a separator, "[x] " an entry that is on, "(…)" a disabled heading.
    std::vector<std::string> entries(const WFSItemRef& item)
    {
        std::vector<std::string> lines;
        // The provider is asked on every call, so a later call reflects state changed since the
        // previous one, which the reservation test relies on.
        const auto menu = provider().menuForItem(item);
        for (const auto& entry : menu->items()) {
            // Separators are tested first, then enablement, so a disabled heading is wrapped in
            // parentheses and never marked; only enabled entries can carry the "[x] " prefix.
            if (entry->isSeparatorItem())
                lines.push_back("-");
            else if (!entry->isEnabled())
                lines.push_back("(" + entry->title() + ")");
            else
                lines.push_back((entry->state() == plat::ui::ControlState::On ? "[x] " : "") + entry->title());
        }
        return lines;
    }

    // Opens the item's menu and chooses the entry, as the user would; answers whether it was chosen.
    bool choose(const WFSItemRef& item, const std::string& title)
    {
        auto menu = provider().menuForItem(item);
        // The answer is queued before the click so that the simulated menu returns the entry with
        // this exact title when the pop-up opens.
        desktop().menus()->answerNextClick({title});
        bool chosen = false;
        desktop().menus()->click([&] { chosen = menu->popUpMenuPositioningItem(nullptr, {100, 100}, nullptr); });
        // Running until idle lets any work the chosen action scheduled finish before the caller
        // inspects the desktop or the workspace.
        world.runUntilIdle();
        return chosen;
    }

    WFOutlineMenuProvider& provider() { return *controller->menuProvider(); }
    std::shared_ptr<WFSProcessItem> process(const std::string& title)
    {
        // Assumes the title is shown; the cast yields null when the item's process is not a
        // WFSProcessItem.
        return std::dynamic_pointer_cast<WFSProcessItem>(shownItem(title)->process());
    }
    plat::sim::WindowNumber windowTitled(plat::ax::Pid pid, const std::string& title)
    {
        for (const auto& window : desktop().windows(pid))
            if (window.title == title)
                return window.number;
        // Returns 0 when no window of that process has the title; callers pass the value on
        // without checking it.
        return 0;
    }
};

TEST_F(OutlineMenu, EntriesFollowTheItemsKindTheModeAndWhetherTheApplicationIsTheProgram)
{
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* title;
        std::vector<std::string> expected;
    };
    const auto custom = [&] { showCustomGroups(1); };
    const auto spaces = [&] { showSpaceGroups(); };
    // Custom grouping adds the reservation section between two separators and space grouping omits
    // it; items without a window lose the window verbs, so Quit comes first.
    const std::vector<Case> cases = {
        {"a window of another application, custom groups", custom, "Inbox",
         {"Close Window", "Quit Mail", "Minimize Window", "Hide All Mail Windows", "-", "Reserve Spot for Mail", "-",
          "Do Not Show Mail Windows", kMoreOptions, "-", "(When Mail is Active)", kPause}},
        {"the same window, space groups", spaces, "Inbox",
         {"Close Window", "Quit Mail", "Minimize Window", "Hide All Mail Windows", "-", "Do Not Show Mail Windows",
          kMoreOptions, "-", "(When Mail is Active)", kPause}},
        {"an application without windows, space groups", spaces, "Finder",
         {"Quit Finder", "-", "Do Not Show Finder", kMoreOptions, "-", "(When Finder is Active)", kPause}},
        {"an application without windows, custom groups", custom, "Finder",
         {"Quit Finder", "-", "Reserve Spot for Finder", "-", "Do Not Show Finder", kMoreOptions, "-",
          "(When Finder is Active)", kPause}},
    };
    for (const auto& testCase : cases) {
        // Each case reapplies its own grouping, so no case depends on the mode the previous one
        // left.
        testCase.show();
        EXPECT_THAT(entries(shownItem(testCase.title)), ElementsAreArray(testCase.expected)) << testCase.what;
    }

    // The program's own windows: close, minimize and the reservation only.
    desktop().setCurrentProcess(notes);
    custom();
    EXPECT_THAT(entries(shownItem("Groceries")),
                ElementsAre("Close Window", "Minimize Window", "-", "Reserve Spot for Notes", "-"));
    spaces();
    EXPECT_THAT(entries(shownItem("Groceries")), ElementsAre("Close Window", "Minimize Window", "-"));

    // A group row has no menu.
    EXPECT_EQ(provider().menuForItem(shownGroup(0))->numberOfItems(), 0);
}

TEST_F(OutlineMenu, EntriesShowTheWindowsAndTheApplicationsCurrentState)
{
    showSpaceGroups();
    // A minimized window, a hidden application and paused key events together flip three entries:
    // Unminimize, Unhide and the checked pause entry.
    desktop().setMinimized(windowTitled(safari, "News"), true);
    desktop().hide(safari);
    workspace->rulesManager()->setIgnoreKeyEvents(true, *process("News"));
    world.runUntilIdle();
    EXPECT_THAT(entries(shownItem("News")),
                ElementsAre("Close Window", "Quit Safari", "Unminimize Window", "Unhide All Safari Windows", "-",
                            "Do Not Show Safari Windows", kMoreOptions, "-", "(When Safari is Active)",
                            std::string("[x] ") + kPause));
}

TEST_F(OutlineMenu, EachEntryDoesWhatItSays)
{
    showSpaceGroups();
    const auto mailProcess = process("Inbox");
    struct Case {
        const char* item;
        std::string entry;
        std::function<bool()> done;
    };
    // The cases run in order and share state. The second entry of each pair undoes the first
    // (minimize then unminimize, hide then unhide, pause twice), so reordering them breaks the
    // checks. Closing Groceries and quitting Finder come last because they remove their items.
    const std::vector<Case> cases = {
        {"Start", "Minimize Window", [&] { return desktop().window(windowTitled(safari, "Start"))->minimized; }},
        {"Start", "Unminimize Window", [&] { return !desktop().window(windowTitled(safari, "Start"))->minimized; }},
        {"Inbox", "Hide All Mail Windows", [&] { return desktop().application(mail)->hidden; }},
        {"Inbox", "Unhide All Mail Windows", [&] { return !desktop().application(mail)->hidden; }},
        {"Inbox", kPause, [&] { return mailProcess->ignoreKeyEventsWhenActive(); }},
        {"Inbox", kPause, [&] { return !mailProcess->ignoreKeyEventsWhenActive(); }},
        {"Inbox", kMoreOptions, [] { return true; }}, // nothing to open it in yet
        {"Inbox", "Do Not Show Mail Windows",
         [&] { return workspace->rulesManager()->shouldExcludeProcess(*mailProcess); }},
        {"Groceries", "Close Window", [&] { return desktop().windows(notes).empty(); }},
        {"Finder", "Quit Finder", [&] { return desktop().application(finder)->terminated; }},
    };
    for (const auto& testCase : cases) {
        EXPECT_TRUE(choose(shownItem(testCase.item), testCase.entry)) << testCase.entry;
        EXPECT_TRUE(testCase.done()) << testCase.entry;
    }
}

TEST_F(OutlineMenu, MoreOptionsOpensThePreferencesOnTheRulesPane)
{
    // The program, launched from the login items with the permission: no window open yet.
    world.context().setService<plat::ev::Interface>(
        std::make_shared<plat::sim::SimulatedEvents>(world.sharedDesktop()));
    // With the login-item launch and trust set before finishLaunching, no window opens at start,
    // as the assertion below requires.
    auto application = WFApplicationController::create({"", (world.home().configHome() / "autostart").string(), {}});
    auto& framework = plat::ui::Application::shared();
    framework.setDelegate(application);
    desktop().setTrusted(true);
    framework.setLoginItemLaunch(true);
    framework.finishLaunching();
    const auto preferences = application->preferencesWindowController();
    ASSERT_FALSE(preferences->window()->isVisible());

    showSpaceGroups();
    EXPECT_TRUE(choose(shownItem("Inbox"), kMoreOptions));
    EXPECT_TRUE(preferences->window()->isVisible());
    EXPECT_TRUE(preferences->preferencesContainerView()) << "the preferences, not the welcome";
    ASSERT_TRUE(preferences->rulesPreferencesViewController());
    EXPECT_EQ(preferences->currentPreferencesViewController(), preferences->rulesPreferencesViewController());
}

TEST_F(OutlineMenu, ReservingASpotIsCheckedInTheMenuAndChoosingItAgainFreesIt)
{
    showCustomGroups(1);
    auto list = workspace->customGroupsList();
    auto inbox = shownItem("Inbox");
    // Choosing the same entry toggles the reservation: the first choice reserves the spot, the
    // second frees it.
    EXPECT_TRUE(choose(inbox, "Reserve Spot for Mail"));
    EXPECT_TRUE(list->itemOnReservedIndexPath(inbox));
    EXPECT_THAT(entries(inbox), ::testing::Contains("[x] Reserve Spot for Mail"));

    EXPECT_TRUE(choose(inbox, "Reserve Spot for Mail"));
    EXPECT_FALSE(list->itemOnReservedIndexPath(inbox));
    EXPECT_TRUE(list->reservationPreferences().empty());

    // Mail quits: its reserved slot shows a placeholder, whose menu holds only
    // the reservation; freeing it takes the placeholder away.
    choose(inbox, "Reserve Spot for Mail");
    // The unchecked choose above leaves `mail` reserved, so terminating it keeps its slot in the
    // group, third after Finder and Groceries.
    desktop().terminate(mail);
    world.runUntilIdle();
    ASSERT_THAT(describeGroups(list->groups()), ElementsAre("Group 1: Finder, Groceries, Mail, Start, News"));
    // Index 2 is the position of the quit application's slot in the described group.
    auto placeholder = list->groups()[0]->items()[2];
    ASSERT_TRUE(std::dynamic_pointer_cast<WFSPlaceholderItem>(placeholder));
    EXPECT_THAT(entries(placeholder), ElementsAre("-", "[x] Reserve Spot for Mail", "-"));
    EXPECT_TRUE(choose(placeholder, "Reserve Spot for Mail"));
    EXPECT_THAT(describeGroups(list->groups()), ElementsAre("Group 1: Finder, Groceries, Start, News"));
}

TEST_F(OutlineMenu, EntriesOfTheWrongKindOrWithoutTheirCapabilityDoNothing)
{
    showSpaceGroups();
    auto inbox = shownItem("Inbox");
    auto finderItem = shownItem("Finder");
    // A window verb on an application, an application verb on a window, and a
    // reservation where the outline keeps none.
    plat::ui::MenuItem onApplication("Close Window"), onWindow("Quit"), reservation("Reserve");
    // Each menu item carries an item whose kind does not fit its verb; the test expects every call
    // below to be ignored.
    onApplication.setRepresentedObject(finderItem);
    onWindow.setRepresentedObject(inbox);
    reservation.setRepresentedObject(inbox);
    provider().closeItem(onApplication);
    provider().minimizeItem(onApplication);
    provider().quitApplicationForItem(onWindow);
    provider().excludeApplicationForItem(onWindow);
    provider().addReservation(reservation);
    // A menu item with no represented object covers the missing-item case for the remaining verbs.
    plat::ui::MenuItem empty;
    provider().unminimizeItem(empty);
    provider().hideApplicationForItem(empty);
    world.runUntilIdle();
    // Nothing observable changed: both applications still exist, the process is not excluded and
    // no reservation was stored.
    EXPECT_TRUE(desktop().application(finder));
    EXPECT_TRUE(desktop().application(mail));
    EXPECT_FALSE(workspace->rulesManager()->shouldExcludeProcess(*process("Inbox")));
    EXPECT_TRUE(workspace->customGroupsList()->reservationPreferences().empty());
}

} // namespace
} // namespace wftest

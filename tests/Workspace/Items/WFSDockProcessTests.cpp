#include "Support/DesktopWorld.h"

#include "Platform/Sim/Desktop.h"
#include "Workspace/Items/WFSDockProcess.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace wftest;

// A followed desktop: the workspace root made after the applications launched,
// so that its Dock reader starts at the world's time 0.
class DockProcessTest : public DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }

    plat::ax::Pid launch(const std::string& name, std::string bundleUrl = "")
    {
        plat::sim::ApplicationSpec spec;
        spec.localizedName = name;
        spec.bundleIdentifier = "com.example." + name;
        spec.bundleUrl = bundleUrl.empty() ? "file:///Applications/" + name + ".app/" : bundleUrl;
        return desktop().launch(spec);
    }

    void startWorkspace()
    {
        workspace = WFSWorkspace::sharedWorkspace();
        world.runUntilIdle();
    }

    // Runs the world until `seconds` after the workspace started.
    void runUntil(double seconds) { world.advance(seconds - world.now()); }

    WFSProcessItemRef item(plat::ax::Pid pid)
    {
        for (const auto& process : workspace->processes())
            if (process->processIdentifier() == pid)
                return process;
        return nullptr;
    }

    std::optional<std::string> badge(plat::ax::Pid pid) { return item(pid)->badge(); }

    plat::sim::ElementId iconOf(plat::ax::Pid pid)
    {
        auto element = item(pid)->dockItemElement();
        return element ? plat::sim::Desktop::elementId(element->elementRef()) : 0;
    }

    std::shared_ptr<WFSWorkspace> workspace;
};

TEST_F(DockProcessTest, BadgesAppearEveryFifthPollUntilSeenThenEveryPoll)
{
    auto mail = launch("Mail");
    auto notes = launch("Notes");
    auto mailIcon = desktop().addDockIcon({mail, "", "3"});
    auto notesIcon = desktop().addDockIcon({notes});
    startWorkspace();
    runUntil(1.1);
    EXPECT_EQ(iconOf(mail), mailIcon);
    EXPECT_EQ(iconOf(notes), notesIcon);

    // Every application is read on the fifth poll (15 s) first.
    runUntil(14.9);
    EXPECT_EQ(badge(mail), std::nullopt);
    runUntil(15.9);
    EXPECT_EQ(badge(mail), "3");
    EXPECT_EQ(badge(notes), "");
    EXPECT_EQ(workspace->dockProcess()->tick(), 5u);

    // Mail showed a badge once: it is read on every poll from now on; Notes still every fifth.
    desktop().setDockBadge(mailIcon, "4");
    desktop().setDockBadge(notesIcon, "1");
    runUntil(18.9);
    EXPECT_EQ(badge(mail), "4");
    EXPECT_EQ(badge(notes), "");
    runUntil(27.9);
    EXPECT_EQ(badge(notes), "");
    runUntil(30.9);
    EXPECT_EQ(badge(notes), "1");

    // A badge taken away clears at the next read; the delay stays at every poll.
    desktop().setDockBadge(mailIcon, std::nullopt);
    runUntil(33.9);
    EXPECT_EQ(badge(mail), "");
    EXPECT_EQ(item(mail)->statusUpdateDelay(), 1u);
}

TEST_F(DockProcessTest, ABadgeChangeIsAnnouncedOnceForTheApplication)
{
    auto mail = launch("Mail");
    auto icon = desktop().addDockIcon({mail, "", "2"});
    startWorkspace();
    int announced = 0;
    auto token = WFSWorkspace::notificationCenter().addObserver(
        WFSWorkspaceDidChangeItemStatusNotification, nullptr, [&](const plat::Notification&) { ++announced; });
    runUntil(15.9);
    EXPECT_EQ(announced, 1);
    runUntil(21.9); // two more reads of the same badge
    EXPECT_EQ(announced, 1);
    desktop().setDockBadge(icon, "5");
    runUntil(24.9);
    EXPECT_EQ(announced, 2);
}

TEST_F(DockProcessTest, AFailedReadKeepsTheBadgeAndOnlyAMissingLabelClearsIt)
{
    auto mail = launch("Mail");
    auto icon = desktop().addDockIcon({mail, "", "7"});
    startWorkspace();
    runUntil(15.9);
    ASSERT_EQ(badge(mail), "7");

    desktop().addFault({.pid = *desktop().dockProcess(), .element = icon, .operation = plat::sim::Fault::Operation::Read,
                        .name = "AXStatusLabel", .error = plat::ax::Error::CannotComplete, .times = 1});
    runUntil(18.9);
    EXPECT_EQ(badge(mail), "7");

    desktop().setDockBadge(icon, std::nullopt);
    runUntil(21.9);
    EXPECT_EQ(badge(mail), "");
}

TEST_F(DockProcessTest, IconsGoToTheApplicationWhoseBundleTheyPointInto)
{
    // Without a separator a bare prefix would give Foo the first icon, Foo Helper's.
    auto foo = launch("Foo", "file:///Applications/Foo.app");
    auto helper = launch("Foo Helper", "file:///Applications/Foo.app Helper.app");
    auto helperIcon = desktop().addDockIcon({helper});
    auto fooIcon = desktop().addDockIcon({foo});
    startWorkspace();
    runUntil(1.1);
    EXPECT_EQ(iconOf(foo), fooIcon);
    EXPECT_EQ(iconOf(helper), helperIcon);

    const struct {
        const char* bundle;
        const char* icon;
        bool matches;
    } cases[] = {
        {"file:///Applications/Foo.app/", "file:///Applications/Foo.app/", true},
        {"file:///Applications/Foo.app", "file:///Applications/Foo.app", true},
        {"file:///Applications/Foo.app", "file:///Applications/Foo.app/", true},
        {"file:///Applications/Foo.app/", "file:///Applications/Foo.app/Contents/Helper.app/", true},
        {"file:///Applications/Foo.app", "file:///Applications/Foo.app Helper.app", false},
        {"file:///Applications/Foo.app", "file:///Applications/Foo.apple/", false},
        {"file:///Applications/Foo.app/", "file:///Applications/Foo.app", false},
        {"", "file:///Applications/Foo.app/", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.bundle) + " " + each.icon);
        EXPECT_EQ(WFSDockProcess::bundleURLMatchesDockItemURL(each.bundle, each.icon), each.matches);
    }
}

TEST_F(DockProcessTest, EachIconGoesToOneApplicationAndIconsOfQuitApplicationsToNone)
{
    auto mail = launch("Mail");
    auto notes = launch("Notes");
    auto first = desktop().addDockIcon({mail});
    desktop().addDockIcon({mail, "file:///Applications/Mail.app/"}); // a second icon of the same bundle
    auto notesIcon = desktop().addDockIcon({notes});
    startWorkspace();
    runUntil(1.1);
    EXPECT_EQ(iconOf(mail), first);
    EXPECT_EQ(iconOf(notes), notesIcon);

    // Pressing the icon activates its application and asks it to reopen.
    ASSERT_TRUE(item(notes)->dockItemElement()->performPress());
    EXPECT_TRUE(desktop().application(notes)->active);
    EXPECT_EQ(desktop().application(notes)->reopens, 1);

    // A quit application's icon is no longer listed; the others keep theirs.
    auto notesItem = item(notes);
    desktop().terminate(notes);
    world.runUntilIdle();
    auto icons = workspace->dockProcess()->dockApplicationElement()->applicationDockItemElements();
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->size(), 2u);
    EXPECT_EQ(iconOf(mail), first);
}

TEST_F(DockProcessTest, WithoutADockReMatchesAreRequestedUntilItStarts)
{
    auto mail = launch("Mail");
    startWorkspace();
    auto dock = workspace->dockProcess();
    runUntil(1.1);
    EXPECT_FALSE(dock->needsUpdateDockItems());
    EXPECT_EQ(dock->runningApplication(), nullptr);

    // Each poll asks for one re-match a second later; the poll does not count.
    runUntil(3.1);
    EXPECT_TRUE(dock->needsUpdateDockItems());
    dock->setNeedsUpdateDockItems(true); // coalesced with the pending one
    EXPECT_EQ(dock->operationQueue()->operationCount(), 0u);
    runUntil(4.1);
    EXPECT_FALSE(dock->needsUpdateDockItems());
    EXPECT_EQ(dock->tick(), 0u);

    // The Dock starts, itself a launch that asks for a re-match: it finds the Dock
    // a second later and polling begins.
    auto icon = desktop().addDockIcon({mail, "", "1"});
    runUntil(5.2);
    EXPECT_EQ(iconOf(mail), icon);
    EXPECT_NE(dock->runningApplication(), nullptr);
    runUntil(18.1); // the fifth counted poll
    EXPECT_EQ(dock->tick(), 5u);
    EXPECT_EQ(badge(mail), "1");

    // A Dock that quits is looked up again at the next poll.
    desktop().terminate(*desktop().dockProcess());
    auto restarted = desktop().addDockIcon({mail, "", "2"});
    runUntil(28.1);
    EXPECT_EQ(iconOf(mail), restarted);
}

TEST_F(DockProcessTest, APollIsSkippedWhileTheQueueIsBackedUpButStillCounts)
{
    auto mail = launch("Mail");
    desktop().addDockIcon({mail, "", "9"});
    startWorkspace();
    auto dock = workspace->dockProcess();
    runUntil(1.1);
    world.executor().hold(dock->operationQueue()->lane());
    runUntil(18.1); // six polls, the sixth finds five reads waiting
    EXPECT_EQ(dock->tick(), 6u);
    EXPECT_EQ(dock->operationQueue()->operationCount(), 5u);
    world.executor().release(dock->operationQueue()->lane());
    world.runUntilIdle();
    // The waiting reads run at tick 6, which is not a fifth poll.
    EXPECT_EQ(badge(mail), std::nullopt);
    runUntil(30.1);
    EXPECT_EQ(badge(mail), "9");
}

} // namespace

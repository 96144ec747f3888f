#include "SidebarWorld.h"

#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace wftest {
namespace {

using plat::ws::SpaceId;

// Where Mail's chosen window and its other window stand. The main display shows
// space 1 with space 2 behind it; the right display, when there is one, shows 3
// with 4 behind it.
struct Placement {
    const char* name;
    bool twoDisplays;
    SpaceId chosen;
    SpaceId other; // 0: Mail has no other window
};

std::ostream& operator<<(std::ostream& out, const Placement& placement) { return out << placement.name; }

const Placement kPlacements[] = {
    {"OnAShownSpaceOtherWindowHidden", false, 1, 2},
    {"OnAShownSpaceOtherWindowBesideIt", false, 1, 1},
    {"OnAHiddenSpaceOtherWindowShown", false, 2, 1},
    {"OnAHiddenSpaceNoOtherWindow", false, 2, 0},
    {"OnAShownSpaceOtherWindowOnTheOtherDisplaysShownSpace", true, 3, 1},
    {"OnAShownSpaceOtherWindowOnTheOtherDisplaysHiddenSpace", true, 1, 4},
    {"OnAHiddenSpaceOtherWindowShownOnTheSameDisplay", true, 4, 3},
    {"OnAHiddenSpaceOtherWindowShownOnTheOtherDisplay", true, 4, 1},
    {"OnTheMainDisplaysHiddenSpaceOtherWindowOnTheRight", true, 2, 3},
    {"OnAHiddenSpaceOtherWindowHiddenToo", true, 2, 4},
    {"OnAHiddenSpaceOfTheRightDisplayNoOtherWindow", true, 4, 0},
};

// Mail's window is chosen (from search, a panel or a sidebar: they all run its
// activation operation) while Notes is active with a window on every shown
// space, with the default settings and the program's sidebars on every screen
// or switched off. Whatever the case, the chosen window ends in front on its own
// space, its display showing that space.
class ActivationAcrossSpaces : public SidebarTest, public ::testing::WithParamInterface<std::tuple<Placement, bool>> {
protected:
    static plat::Rect frameOn(SpaceId space)
    {
        return {space <= 2 ? 100.0 : 1540.0, 100, 800, 600};
    }

    std::shared_ptr<WFSWindowItem> modelWindow(const std::string& title)
    {
        for (const auto& process : WFSWorkspace::sharedWorkspace()->processes())
            for (const auto& window : process->windows())
                if (window->title() == title)
                    return window;
        return nullptr;
    }

    // The front window of the applications other than the program, on screen.
    plat::sim::WindowNumber frontWindow()
    {
        for (plat::sim::WindowNumber number : desktop().windowOrder()) {
            auto info = desktop().window(number);
            if (info->pid != program && info->onScreen)
                return number;
        }
        return 0;
    }
};

TEST_P(ActivationAcrossSpaces, EndsWithTheChosenWindowInFrontOnItsSpace)
{
    const auto& [placement, sidebarsOn] = GetParam();
    std::vector<plat::sim::DisplaySpec> displays = {
        {.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900}, .spaces = {{1}, {2}}}};
    if (placement.twoDisplays)
        displays.push_back({.identifier = 2, .uuid = "RIGHT", .frame = {1440, 0, 1440, 900}, .spaces = {{3}, {4}}});
    desktop().setDisplays(displays);
    const plat::ax::Pid mail = desktop().launch({.bundleIdentifier = "com.example.Mail", .localizedName = "Mail"});
    const plat::ax::Pid notes = desktop().launch({.bundleIdentifier = "com.example.Notes", .localizedName = "Notes"});
    const auto chosen = desktop().openWindow(
        mail, {.title = "Chosen", .frame = frameOn(placement.chosen), .space = placement.chosen});
    if (placement.other)
        desktop().openWindow(mail, {.title = "Other", .frame = frameOn(placement.other), .space = placement.other});
    for (SpaceId shown : placement.twoDisplays ? std::vector<SpaceId>{1, 3} : std::vector<SpaceId>{1})
        desktop().openWindow(notes, {.title = "Notes", .frame = frameOn(shown), .space = shown});
    desktop().activate(notes);
    WFSWorkspace::sharedWorkspace();
    world.runUntilIdle();
    std::vector<std::shared_ptr<WFSidebarWindowController>> sidebars;
    if (sidebarsOn)
        for (std::size_t index = 0; index < displays.size(); ++index)
            sidebars.push_back(shownSidebar(index));
    auto item = modelWindow("Chosen");
    ASSERT_TRUE(item);

    item->activate();
    world.advance(2);

    auto info = desktop().window(chosen);
    EXPECT_TRUE(info->onScreen);
    EXPECT_TRUE(info->isMain);
    EXPECT_TRUE(desktop().application(mail)->active);
    EXPECT_EQ(desktop().activeSpace(), placement.chosen);
    EXPECT_EQ(desktop().currentSpace(placement.chosen <= 2 ? 1 : 2), placement.chosen);
    EXPECT_EQ(frontWindow(), chosen);
    for (const auto& sidebar : sidebars)
        EXPECT_TRUE(sidebar->window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(, ActivationAcrossSpaces,
                         ::testing::Combine(::testing::ValuesIn(kPlacements), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithSidebars" : "WithoutSidebars");
                         });

} // namespace
} // namespace wftest

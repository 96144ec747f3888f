/*
 * Shows one outline controller and one outline view through several modes: space groups for each
 * screen, recent items with two settings for non-active applications, search, and custom groups.
 * The view uses a delegate that sets only row heights. The workspace grouping is switched to
 * by-space at the start and custom near the end, and the previous grouping is put back before
 * returning. The search's realm files are deleted first, so each run starts from the same state.
 * Rows are printed with their indentation level, application name and title.
 */
#include "Application/OutlineDemo.h"

#include "Platform/UI/Application.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Group rows as they will be drawn in a panel, item rows a little lower.
class DemoRowHeights : public plat::ui::OutlineViewDelegate {
public:
    // Items are 25 pt tall; groups are 34 pt when they have no children and 32 pt otherwise.
    double heightOfRowByItem(plat::ui::OutlineView& outline, const plat::ui::OutlineItem& item) override
    {
        if (!item.as<WFSGroup>())
            return 25;
        return outline.numberOfChildrenOfItem(item) == 0 ? 34 : 32;
    }
};

void printOutline(const char* heading, WFOutlineView& view)
{
    std::printf("  %s  (height %g pt, first item %g pt from the top)\n", heading, view.height(),
                view.firstItemViewOffsetFromTop());
    if (view.numberOfRows() == 0)
        std::printf("      (no rows)\n");
    for (int row = 0; row < view.numberOfRows(); ++row) {
        const auto item = view.itemAtRow(row);
        if (auto group = item.as<WFSGroup>()) {
            std::printf("    %s\n", group->title().c_str());
        } else if (auto object = item.as<WFSItem>()) {
            // Indents two spaces per outline level and pads the application name to 9 columns.
            std::printf("    %*s%-9s %s\n", 2 * view.levelForRow(row), "", object->applicationName().c_str(),
                        object->title().c_str());
        }
    }
}

} // namespace

void runOutlineDemo(plat::SimulatedExecutor& executor, const std::filesystem::path& outputFolder)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Saved so that the last line of the function can restore it.
    const auto previousGrouping = workspace->grouping();
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    // One simulated second, so the space groups settle before any mode is set.
    executor.advance(1); // the space groups settle after the earlier sections

    auto configuration = WFSearch::defaultRealmConfiguration();
    configuration.path = (outputFolder / "outline-search-choices.realm").string();
    std::error_code ignored;
    // Deletes the realm file and its "-wal" and "-shm" companions; errors, such as files not
    // existing, are ignored.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(configuration.path + suffix, ignored);

    auto controller = WFOutlineController::create();
    auto view = plat::ui::View::create<WFOutlineView>();
    view->setFrame(plat::Rect(0, 0, 360, 600));
    controller->setOutlineViews({view});
    auto heights = std::make_shared<DemoRowHeights>();
    view->setDelegate(heights); // the row views and their heights come with the outline rows
    controller->setSearch(std::make_shared<WFSearch>(configuration));

    std::printf("\nOutlines: one controller and its view, mode by mode:\n");
    const auto& screens = plat::ui::Application::shared().screens();
    for (std::size_t index = 0; index < screens.size(); ++index) {
        // A reset before each setMode, so the rows are rebuilt for the new screen even though the
        // mode itself does not change.
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screens[index],
                            std::string(WFItemDisplayInSeparateGroup));
        const std::string heading = "space groups of screen " + std::to_string(index + 1);
        printOutline(heading.c_str(), *view);
    }

    auto recent = [&](std::optional<std::string> nonactive) {
        controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::move(nonactive),
                            std::string(WFItemDisplayInSeparateGroup), std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayNormal));
    };
    recent(std::string(WFItemDisplayNormal));
    printOutline("recent items", *view);
    recent(std::string(WFItemDisplayHidden));
    // Prints only the row count, which shows whether the changed argument alone rebuilt the rows
    // without a reset.
    std::printf("  the same mode again with only the active application's items, no reset: %zu rows still\n",
                static_cast<std::size_t>(view->numberOfRows()));
    // With the reset, the same call does rebuild the rows, and they are printed in full.
    controller->setNeedsReset(true);
    recent(std::string(WFItemDisplayHidden));
    printOutline("recent items of the active application, after a reset", *view);

    controller->setMode(WFOutlineModeSearch, "re");
    printOutline("search \"re\"", *view);

    // Custom groups mode is entered after the workspace has been switched to custom grouping.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    controller->setMode(WFOutlineModeCustomGroups);
    printOutline("custom groups", *view);

    workspace->setGrouping(previousGrouping);
}

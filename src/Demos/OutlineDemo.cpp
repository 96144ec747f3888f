/*
 * Prints one outline controller's rows in each outline mode, then renders a panel-styled outline
 * above a sidebar-styled one as PNG pictures. runOutlineDemo passes the same controller and view
 * through a series of setMode calls, switching the shared workspace grouping between by space and
 * custom as the modes need, and prints the view after each call with printOutline.
 * writeRowPictures builds two fresh controllers that share the one search. The workspace grouping,
 * theme and system appearance are global, so each is read first and put back at the end. The
 * search's realm files are deleted first, so every run starts with no stored choices.
 */
#include "Demos/OutlineDemo.h"

#include "Interface/WFAppearance.h"
#include "Interface/WFView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFSearch.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A panel's outline (header style 0, item style 3, number hints, badges) over a
// sidebar's (header style 1, item style 4, search hints), an item selected in
// each, written in the light and the dark appearance.
void writeRowPictures(const std::shared_ptr<WFSearch>& search, const std::filesystem::path& outputFolder)
{
    // Default member initializers give each Outline its own new controller and view; the
    // controller drives only the view handed to it below.
    struct Outline {
        std::shared_ptr<WFOutlineController> controller = WFOutlineController::create();
        std::shared_ptr<WFOutlineView> view = plat::ui::View::create<WFOutlineView>();
    };
    // The two outlines share one width and stack in a 460 by 600 content view: the panel at y 0
    // and the sidebar at y 300.
    constexpr double kWidth = 460, kHeight = 300;
    Outline panel, sidebar;
    panel.controller->setGroupRowViewStyle(0);
    panel.controller->setItemRowViewStyle(3);
    panel.controller->setItemKeyType(WFItemKeyTypeNumber);
    panel.controller->setShowWorkspaceItemsStatus(true);
    sidebar.controller->setGroupRowViewStyle(1);
    sidebar.controller->setItemRowViewStyle(4);
    sidebar.controller->setItemKeyType(WFItemKeyTypeSearch);
    auto content = plat::ui::View::create<WFView>(plat::Rect(0, 0, kWidth, 2 * kHeight));
    // Both controllers get the same search, so the panel's number hints and the sidebar's search
    // hints come from one set of stored choices.
    for (Outline* outline : {&panel, &sidebar}) {
        outline->controller->setSearch(search);
        outline->controller->setOutlineViews({outline->view});
        outline->view->setFrame(plat::Rect(0, outline == &panel ? 0 : kHeight, kWidth, kHeight));
        content->addSubview(outline->view);
    }
    panel.controller->setMode(WFOutlineModeSearch, "re");
    // The sidebar shows the space groups of all spaces with no particular screen, while the panel
    // searches for "re".
    sidebar.controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr,
                                std::string(WFItemDisplayInSeparateGroup));
    auto window = std::make_shared<plat::ui::Window>(content->frame(), 0);
    window->setContentView(content);

    auto& application = plat::ui::Application::shared();
    // The theme and the system appearance are saved before the loop and restored after it.
    auto appearance = WFAppearance::currentAppearence();
    const auto theme = appearance->theme();
    const auto systemAppearance = application.systemAppearance();
    for (const char* name : {"light", "dark"}) {
        // The variant is chosen by comparing names, so the order of the list only sets the order
        // in which files are written.
        const bool dark = std::strcmp(name, "dark") == 0;
        appearance->setTheme(dark ? WFAppearanceNamedVibrantDark : WFAppearanceNamedVibrantLight);
        application.setSystemAppearance(dark ? plat::gfx::Appearance::Dark : plat::gfx::Appearance::Light);
        // The background is set again for each variant after the system appearance has changed.
        window->setBackgroundColor(plat::gfx::Color::system(plat::gfx::SystemColor::WindowBackground));
        for (Outline* outline : {&panel, &sidebar}) {
            // Each outline is reloaded, expanded from the root with its children and given one
            // selection in every variant: row 2 in the panel, row 4 in the sidebar, with no
            // extension of the selection.
            outline->view->reloadData();
            outline->view->expandItem({}, true);
            outline->view->selectRowIndexes({outline == &panel ? 2 : 4}, false);
        }
        // Layout runs after the reloads so the rendered window shows the new rows.
        content->layoutSubtreeIfNeeded();
        const auto path = outputFolder / (std::string("outline-rows-") + name + ".png");
        // A path is printed only when the write succeeds; a failed write prints nothing.
        if (plat::ui::Renderer(2).writeWindow(*window, path.string()))
            std::printf("  wrote %s\n", path.c_str());
    }
    // The sections after this one draw in the appearance they found.
    appearance->setTheme(theme);
    application.setSystemAppearance(systemAppearance);
}

// Prints the view's height and first-item offset, then one line per row: group titles at the
// margin, and items indented two spaces per outline level with the application name padded to nine
// columns. A row that is neither a group nor an item prints nothing.
void printOutline(const char* heading, WFOutlineView& view)
{
    std::printf("  %s  (height %g pt, first item %g pt from the top)\n", heading, view.height(),
                view.firstItemViewOffsetFromTop());
    // An empty outline still prints a line, so every heading is followed by something.
    if (view.numberOfRows() == 0)
        std::printf("      (no rows)\n");
    for (int row = 0; row < view.numberOfRows(); ++row) {
        const auto item = view.itemAtRow(row);
        if (auto group = item.as<WFSGroup>()) {
            std::printf("    %s\n", group->title().c_str());
        } else if (auto object = item.as<WFSItem>()) {
            std::printf("    %*s%-9s %s\n", 2 * view.levelForRow(row), "", object->applicationName().c_str(),
                        object->title().c_str());
        }
    }
}

} // namespace

void runOutlineDemo(plat::SimulatedExecutor& executor, const std::filesystem::path& outputFolder)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    // The grouping found here is restored at the very end, after the pictures.
    const auto previousGrouping = workspace->grouping();
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    executor.advance(1); // the space groups settle after the earlier sections

    auto configuration = WFSearch::defaultRealmConfiguration();
    // The realm lives in the output folder; its file and the -wal and -shm companions are removed,
    // and the error_code overload means a file that does not exist causes no exception.
    configuration.path = (outputFolder / "outline-search-choices.realm").string();
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(configuration.path + suffix, ignored);

    auto controller = WFOutlineController::create();
    auto view = plat::ui::View::create<WFOutlineView>();
    view->setFrame(plat::Rect(0, 0, 360, 600));
    controller->setOutlineViews({view}); // its updater makes the rows and their heights
    auto search = std::make_shared<WFSearch>(configuration);
    search->setShortcutMaxLength(2); // two-letter key hints for the sidebar rows below
    controller->setSearch(search);

    std::printf("\nOutlines: one controller and its view, mode by mode:\n");
    const auto& screens = plat::ui::Application::shared().screens();
    for (std::size_t index = 0; index < screens.size(); ++index) {
        // The reset before each setMode makes the controller rebuild for the next screen. The
        // heading counts screens from 1, so index 0 prints "screen 1".
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screens[index],
                            std::string(WFItemDisplayInSeparateGroup));
        const std::string heading = "space groups of screen " + std::to_string(index + 1);
        printOutline(heading.c_str(), *view);
    }

    // Recent items across all spaces with no screen; only the first display argument, which sets
    // how the other applications' items appear, varies between calls.
    auto recent = [&](std::optional<std::string> nonactive) {
        controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::move(nonactive),
                            std::string(WFItemDisplayInSeparateGroup), std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayNormal));
    };
    recent(std::string(WFItemDisplayNormal));
    printOutline("recent items", *view);
    // Set without a reset, the count printed below is still the one left by the first call; the
    // reset that follows is what makes the hidden display take effect.
    recent(std::string(WFItemDisplayHidden));
    std::printf("  the same mode again with only the active application's items, no reset: %zu rows still\n",
                static_cast<std::size_t>(view->numberOfRows()));
    controller->setNeedsReset(true);
    recent(std::string(WFItemDisplayHidden));
    printOutline("recent items of the active application, after a reset", *view);

    controller->setMode(WFOutlineModeSearch, "re");
    printOutline("search \"re\"", *view);

    // Custom groups mode is set only after the workspace grouping has become custom.
    workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
    controller->setMode(WFOutlineModeCustomGroups);
    printOutline("custom groups", *view);

    // The pictures' sidebar uses space groups, so the grouping goes back to by space before they
    // are drawn, and to the saved grouping only after them.
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    std::printf("  rows of a panel (search \"re\", number hints) over a sidebar (space groups, search hints):\n");
    writeRowPictures(search, outputFolder);
    workspace->setGrouping(previousGrouping);
}

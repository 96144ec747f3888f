/*
 * Drives the preferences window and a sidebar together to show an exclusion rule, made in the
 * Rules pane, taking windows out of the sidebar. The demo saves the rules and the grouping, clears
 * the rules, shows a space-grouped sidebar and pictures each pane it finds by title. It then
 * answers the simulated add menu and alert, and types into the rules table through window events.
 * Each stage advances the executor, prints the rules and sidebar groups and writes pictures. At
 * the end the saved rules and grouping are put back and the windows closed.
 */
#include "Demos/FeaturePanesDemo.h"

#include "Demos/DemoPictures.h"
#include "Interface/WFLabel.h"
#include "Interface/WFTableView.h"
#include "Interface/WFView.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesRulesViewController.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFSidebarWindowController.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pane of that title among the preferences window's source list.
std::shared_ptr<WFPreferencesViewController> paneTitled(const WFPreferencesWindowController& controller,
                                                        const std::string& title)
{
    // A depth-first search using a stack. The first item with that title that is a preferences
    // pane is answered, null items are skipped, and nullptr is answered when nothing matches. An
    // item whose title matches but which is not a pane still has its children searched.
    std::vector<std::shared_ptr<WFSourceListItem>> pending(controller.sidebarView()->data());
    while (!pending.empty()) {
        auto item = pending.back();
        pending.pop_back();
        if (!item)
            continue;
        if (auto pane = std::dynamic_pointer_cast<WFPreferencesViewController>(item); pane && pane->title() == title)
            return pane;
        for (const auto& child : item->children())
            pending.push_back(child);
    }
    return nullptr;
}

void printSidebar(const char* when, WFSidebarWindowController& sidebar)
{
    std::printf("  sidebar %s:\n", when);
    for (const auto& group : sidebar.outlineController()->dataSource()->groups()) {
        // Joins a group's item titles: the first follows the colon after a space, later ones
        // follow a comma, e.g. "Space 1: A, B".
        std::string line = "    " + group->title() + ":";
        for (const auto& item : group->items())
            line += (line.back() == ':' ? " " : ", ") + item->title();
        std::printf("%s\n", line.c_str());
    }
}

void printRules(WFSWorkspaceRulesManager& manager)
{
    // A rule without a title pattern is printed as applying to every window.
    for (const auto& rule : manager.rules())
        std::printf("  rule: %s, pattern %s\n", rule.applicationName.c_str(),
                    rule.titlePattern ? ("\"" + *rule.titlePattern + "\"").c_str() : "none (every window)");
}

} // namespace

void runFeaturePanesDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                         const std::filesystem::path& outputFolder)
{
    auto& application = plat::ui::Application::shared();
    auto workspace = WFSWorkspace::sharedWorkspace();
    auto manager = workspace->rulesManager();
    // Without a screen or a rules manager the section returns before changing any state.
    if (application.screens().empty() || !manager)
        return;
    std::printf("\nPanel, Sidebar, Search and Rules panes:\n");
    // Saved so the clear below can be undone at the end. Starting from no rules makes the first
    // sidebar picture show every window.
    const auto previousRules = manager->rules();
    manager->setRules({});
    // Both picture helpers print the path only when the write succeeded. A failed write is already
    // reported on stderr by the writer.
    auto picture = [&](plat::ui::Window& window, const std::string& name) {
        if (wfdemo::writeWindowPicture(window, outputFolder / name))
            std::printf("  wrote %s\n", (outputFolder / name).c_str());
    };
    auto screenPicture = [&](const std::string& name) {
        if (wfdemo::writeScreenPicture(*application.screens().front(), outputFolder / name))
            std::printf("  wrote %s\n", (outputFolder / name).c_str());
    };

    // A sidebar on the first screen, listing by space, kept expanded so that the titles show.
    const auto previousGrouping = workspace->grouping();
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    // Space 1 is made current and a simulated second passes before the sidebar is created.
    desktop.switchToSpace(1);
    executor.advance(1);
    auto sidebar = WFSidebarWindowController::windowController();
    const auto screen = application.screens().front();
    sidebar->window()->setDisplayScreen(screen);
    // Groups the sidebar by space, across all spaces on this screen.
    sidebar->outlineController()->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen,
                                          std::string(WFItemDisplayInSeparateGroup));
    sidebar->setWidth(2);
    sidebar->setInactiveWidth(5);
    sidebar->showWindow();
    // The sidebar is printed and pictured only after 1.5 simulated seconds.
    executor.advance(1.5);
    printSidebar("before any rule", *sidebar);
    picture(*sidebar->window(), "rules-sidebar-before.png");

    // The preferences window on each of the four panes.
    auto store = std::make_shared<WFPreferencesManager>();
    auto preferences = WFPreferencesWindowController::windowControllerWithPreferencesManager(store);
    preferences->showPreferences();
    auto& window = *preferences->window();
    auto show = [&](const std::shared_ptr<WFPreferencesViewController>& pane) {
        preferences->showPreferencesView(pane);
        window.contentView()->layoutSubtreeIfNeeded();
    };
    // The Rules pane is not in this table. It is reached through its own accessor below, so that
    // it can be cast to the rules controller.
    const struct {
        const char* title;
        const char* file;
    } panes[] = {{"Panel", "preferences-panel.png"},
                 {"Sidebar", "preferences-sidebar.png"},
                 {"Search", "preferences-search.png"}};
    for (const auto& each : panes) {
        if (auto pane = paneTitled(*preferences, each.title)) {
            show(pane);
            picture(window, each.file);
        }
    }
    auto rules = std::dynamic_pointer_cast<WFPreferencesRulesViewController>(preferences->rulesPreferencesViewController());
    if (!rules) {
        preferences->window()->close();
        return;
    }
    show(rules);

    // The add menu lists the running applications; Safari is chosen.
    desktop.menus()->setWhileOpen([&](plat::ui::Menu& menu, plat::ui::Window&) {
        std::string titles;
        for (const auto& item : menu.items())
            titles += (titles.empty() ? "" : ", ") + item->title();
        std::printf("  the add menu lists: %s\n", titles.c_str());
        screenPicture("rules-add-menu.png");
    });
    desktop.menus()->answerNextClick({"Safari"});
    desktop.menus()->click([&] { rules->addWorkspaceRuleButton()->performClick(); });
    desktop.menus()->setWhileOpen(nullptr);
    // The rules and the sidebar are printed only after the executor has advanced.
    executor.advance(1);
    printRules(*manager);
    printSidebar("with every Safari window excluded", *sidebar);
    picture(*sidebar->window(), "rules-sidebar-excluded.png");

    // The user double-clicks the pattern cell, types a pattern and presses Return.
    auto edit = [&](const std::string& text) {
        // Lays out first so the table has its view in column 1 of row 0, the pattern cell. A
        // double-click (click count 2) at 5,5 inside that cell, converted to window coordinates,
        // starts the edit; the text arrives as one key-down and Return ends it. Without that
        // label, nothing is sent.
        window.contentView()->layoutSubtreeIfNeeded();
        auto label = std::dynamic_pointer_cast<WFLabel>(rules->workspaceRulesTable()->viewAtColumn(1, 0));
        if (!label)
            return;
        window.sendEvent(plat::ui::Event::mouseDown(label->convertPointToView({5, 5}, nullptr), 2));
        window.sendEvent(plat::ui::Event::keyDown(plat::ui::KeyCode::None, text));
        window.sendEvent(plat::ui::Event::keyDown(plat::ui::KeyCode::Return));
    };
    edit("start");
    executor.advance(1);
    printRules(*manager);
    printSidebar("with Safari's windows titled \"start\" excluded", *sidebar);
    picture(*sidebar->window(), "rules-sidebar-pattern.png");
    picture(window, "preferences-rules.png");

    // A pattern that is no valid expression is refused with an alert; the rule keeps its pattern.
    desktop.alerts()->setWhileOpen([&](plat::ui::Alert& alert, plat::ui::Window&) {
        std::printf("  alert: %s\n", alert.messageText().c_str());
        screenPicture("rules-invalid-pattern.png");
    });
    desktop.alerts()->clickNext("OK");
    // The unbalanced parenthesis keeps the text from compiling as a pattern.
    edit("(start");
    desktop.alerts()->setWhileOpen(nullptr);
    printRules(*manager);

    // Back to what the other sections expect.
    preferences->window()->close();
    // Restored in the reverse order of the setup: the rules, then the sidebar hidden, then the
    // grouping.
    manager->setRules(previousRules);
    sidebar->window()->orderOut();
    workspace->setGrouping(previousGrouping);
    executor.advance(1);
}

#pragma once

#include "Platform/Sim/Desktop.h"
#include "Platform/UI/Application.h"
#include "Support/DesktopWorld.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowItemInterface.h"
#include "Workspace/Items/WFSWorkspace.h"

#include "Support/GroupDescriptions.h"

#include <memory>
#include <string>
#include <vector>

namespace wftest {

// A window item with native tabs, as the outline would show one if the model kept them.
class TabbedWindow : public WFSItem, public WFSWindowItemInterface {
public:
    TabbedWindow(const std::string& title, std::size_t tabCount)
    {
        setTitle(title);
        for (std::size_t index = 0; index < tabCount; ++index)
            tabs_.push_back(WFSTabItem::create(nullptr, nullptr));
    }
    void close() override {}
    void minimize() override {}
    void makeFrame(const plat::Rect&) override {}
    plat::Rect frame() const override { return {}; }
    bool isMinimized() const override { return false; }
    std::vector<std::shared_ptr<WFSTabItem>> tabItems() const override { return tabs_; }

private:
    std::vector<std::shared_ptr<WFSTabItem>> tabs_;
};

// A desktop of two displays with separate spaces and the workspace following it:
// LEFT shows desktop 1 and has desktop 2, RIGHT shows desktop 3. Safari (active)
// has "Start" on 1 and "News" on 2, Mail "Inbox" on 3, Notes "Groceries" on 1 and
// Finder no window.
class OutlineTest : public DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }

    void SetUp() override
    {
        desktop().setDisplaysHaveSeparateSpaces(true);
        desktop().setDisplays({
            {.identifier = 1, .uuid = "LEFT", .frame = {0, 0, 1440, 900}, .spaces = {{1}, {2}}},
            {.identifier = 2, .uuid = "RIGHT", .frame = {1440, 0, 1280, 800}, .spaces = {{3}}},
        });
        finder = launch("Finder");
        notes = launch("Notes");
        groceries = desktop().openWindow(notes, {.title = "Groceries", .space = 1});
        mail = launch("Mail");
        desktop().openWindow(mail, {.title = "Inbox", .frame = {1500, 50, 800, 600}, .space = 3});
        safari = launch("Safari");
        desktop().openWindow(safari, {.title = "News", .space = 2});
        desktop().openWindow(safari, {.title = "Start", .space = 1});
        workspace = WFSWorkspace::sharedWorkspace();
        workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        world.runUntilIdle();
        // Windows of a space come to light when it is first shown.
        desktop().switchToSpace(2);
        world.runUntilIdle();
        desktop().switchToSpace(1);
        desktop().activate(safari);
        world.runUntilIdle();
        world.advance(1); // the space groups regroup half a second after the last change
    }

    plat::ax::Pid launch(const std::string& name)
    {
        return desktop().launch({.bundleIdentifier = "com.example." + name,
                                 .localizedName = name,
                                 .bundleUrl = "file:///Applications/" + name + ".app",
                                 .icon = "com.example." + name});
    }

    plat::ui::ScreenRef screen(std::size_t index) { return plat::ui::Application::shared().screens().at(index); }

    std::vector<std::string> shown() { return describeGroups(controller->dataSource()->groups()); }

    std::shared_ptr<WFSWorkspace> workspace;
    plat::ax::Pid finder = 0, notes = 0, mail = 0, safari = 0;
    plat::sim::WindowNumber groceries = 0;
    std::shared_ptr<WFOutlineController> controller = WFOutlineController::create();
};

} // namespace wftest

#pragma once

#include "OutlineWorld.h"

#include "Workspace/Items/WFSCustomGroupsList.h"

#include <gtest/gtest.h>

#include <string>

namespace wftest {

// The outline desktop shown through one controller and its view, in custom or
// space groups, with its items found by title.
class OutlineEditingTest : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        controller->setOutlineViews({view});
    }

    // Custom groups mode with `numberOfGroups` groups: the first one holds every
    // item ("Finder, Groceries, Inbox, Start, News"), the others are empty.
    void showCustomGroups(std::int64_t numberOfGroups)
    {
        workspace->setGrouping(std::string(WFWorkspaceGroupingCustom));
        workspace->customGroupsList()->setNumberOfGroups(numberOfGroups);
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeCustomGroups);
    }
    // Space groups mode, every space, windowless applications in a group of their own.
    void showSpaceGroups()
    {
        workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAll, nullptr,
                            std::string(WFItemDisplayInSeparateGroup));
    }

    // The shown item with that title.
    WFSItemRef shownItem(const std::string& title)
    {
        for (const auto& group : controller->dataSource()->groups())
            for (const auto& item : controller->dataSource()->itemsOfGroup(group))
                if (item->title() == title)
                    return item;
        ADD_FAILURE() << "no item \"" << title << "\" is shown";
        return nullptr;
    }
    WFSGroupRef shownGroup(std::size_t index) { return controller->dataSource()->groups().at(index); }
    WFSGroupRef shownGroup(const std::string& title)
    {
        for (const auto& group : controller->dataSource()->groups())
            if (group->title() == title)
                return group;
        ADD_FAILURE() << "no group \"" << title << "\" is shown";
        return nullptr;
    }

    std::shared_ptr<WFOutlineView> view = plat::ui::View::create<WFOutlineView>();
};

} // namespace wftest

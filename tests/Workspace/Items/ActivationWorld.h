#pragma once

#include "ItemsWorld.h"
#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Workspace/Base/WAXApplicationElement.h"
#include "Workspace/Base/WAXObserver.h"
#include "Workspace/Items/WFSActivateWindowOperation.h"
#include "Workspace/Items/WFSActivationWorkspaceSeam.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace wftest {

// The workspace settings and state-manager removals the activation operation asks for.
class RecordingActivationSeam : public WFSActivationWorkspaceSeam {
public:
    bool fast = false;
    bool alternative = false;
    std::vector<std::shared_ptr<WFSWindowItem>> removed;

    bool enableFastSpaceSwitching() const override { return fast; }
    bool enableAlternativeSwitchingMethod() const override { return alternative; }
    void removeWindowItem(const std::shared_ptr<WFSWindowItem>& item) override { removed.push_back(item); }
};

// Keeps an application item's main window in step with the desktop, as the
// application's state manager does from the main-window notifications.
class MainWindowFollower : public WAXObserverDelegate {
public:
    explicit MainWindowFollower(std::weak_ptr<WFSProcessItem> process) : process_(std::move(process)) {}

    void didChangeMainWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element) override
    {
        auto process = process_.lock();
        if (!process)
            return;
        for (const auto& window : process->windows()) {
            auto other = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(window);
            if (other && other->windowElement()->isEqual(*element))
                process->setActiveWindowItem(window);
        }
    }

private:
    std::weak_ptr<WFSProcessItem> process_;
};

// Two displays side by side: the main one shows space 1 (space 2 behind it), the
// right one shows space 3 (space 4 behind it). The program is the desktop's
// current process; its windows, activation and synthetic clicks reach the desktop.
class ActivationTest : public ItemsTest {
protected:
    static constexpr plat::ws::SpaceId kMainSpace = 1, kMainOtherSpace = 2, kRightSpace = 3, kRightOtherSpace = 4;

    void SetUp() override
    {
        auto shared = world.sharedDesktop();
        world.context().setService<plat::ui::DesktopConnection>(
            std::make_shared<plat::sim::SimulatedDesktopConnection>(shared));
        events = std::make_shared<plat::sim::SimulatedEvents>(shared);
        world.context().setService<plat::ev::Interface>(events);
        world.context().setService<plat::ev::ClickTargetReceiver>(events);
        seam = std::make_shared<RecordingActivationSeam>();
        world.context().setService<WFSActivationWorkspaceSeam>(seam);
        desktop().setDisplays({
            {.identifier = 1, .uuid = "MAIN-UUID", .frame = {0, 0, 1440, 900},
             .spaces = {{kMainSpace}, {kMainOtherSpace}}, .currentSpace = kMainSpace},
            {.identifier = 2, .uuid = "RIGHT-UUID", .frame = {1440, 0, 1440, 900},
             .spaces = {{kRightSpace}, {kRightOtherSpace}}, .currentSpace = kRightSpace},
        });
        wayfold = launch("Wayfold");
        desktop().setCurrentProcess(wayfold->processIdentifier());
    }

    // An application whose main window the model follows.
    std::shared_ptr<WFSProcessItem> application(const std::string& name)
    {
        auto process = launch(name);
        auto follower = std::make_shared<MainWindowFollower>(process);
        auto observer = WAXObserver::create(process->processIdentifier(), follower);
        WAXApplicationElement element(process->processIdentifier());
        observer->startObservingElement(element, plat::ax::NSAccessibilityMainWindowChangedNotification);
        followers_.push_back(follower);
        observers_.push_back(observer);
        return process;
    }

    // A window with its tab group item and activation operation, as the model makes them.
    std::shared_ptr<WFSOtherProcessWindowItem> window(const std::shared_ptr<WFSProcessItem>& process,
                                                      plat::sim::WindowSpec spec)
    {
        auto item = openWindow(process, spec);
        auto tabGroup = WFSWindowTabGroupItem::create(process);
        tabGroup->setWindowItems({item});
        tabGroup->setActiveWindowItem(item);
        item->setTabGroupItem(tabGroup);
        auto groups = process->windowTabGroupItems();
        groups.push_back(tabGroup);
        process->setWindowTabGroupItems(groups);
        item->setActivateWindowOperation(WFSActivateWindowOperation::initWithWindowItem(item));
        world.runUntilIdle();
        return item;
    }

    void activate(const std::shared_ptr<WFSWindowItem>& item)
    {
        desktop().clearJournal();
        item->activate();
    }

    // The window is its application's main window, the application is the active one.
    ::testing::AssertionResult isInFront(const WFSWindowItem& item)
    {
        auto info = desktop().window(item.windowId());
        if (!info)
            return ::testing::AssertionFailure() << "the window is gone";
        auto owner = desktop().application(info->pid);
        if (!info->isMain || !owner->active || info->minimized || !info->onScreen)
            return ::testing::AssertionFailure() << "main " << info->isMain << ", application active " << owner->active
                                                 << ", minimized " << info->minimized << ", on screen " << info->onScreen;
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> journal()
    {
        std::vector<std::string> lines;
        for (const auto& entry : desktop().journal())
            lines.push_back(entry.describe());
        return lines;
    }

    // Each fragment is found in a later journal line than the one before.
    ::testing::AssertionResult journaledInOrder(const std::vector<std::string>& fragments)
    {
        std::vector<std::string> lines = journal();
        auto at = lines.begin();
        for (const auto& fragment : fragments) {
            at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
            if (at == lines.end()) {
                auto failure = ::testing::AssertionFailure() << "'" << fragment << "' not journaled in order; journal:";
                for (const auto& line : lines)
                    failure << "\n  " << line;
                return failure;
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    bool journaled(const std::string& fragment)
    {
        auto lines = journal();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }

    std::size_t logged(const std::string& message)
    {
        std::size_t count = 0;
        for (const auto& entry : log.sink().entries())
            count += entry.message == "WindowActivateOperation | " + message;
        return count;
    }

    // The program's windows on the desktop (the helper window while it is there).
    std::size_t programWindows() { return desktop().windows(wayfold->processIdentifier()).size(); }

    plat::ScopedLogCapture log;
    std::shared_ptr<plat::sim::SimulatedEvents> events;
    std::shared_ptr<RecordingActivationSeam> seam;
    std::shared_ptr<WFSProcessItem> wayfold;

private:
    std::vector<std::shared_ptr<MainWindowFollower>> followers_;
    std::vector<std::shared_ptr<WAXObserver>> observers_;
};

} // namespace wftest

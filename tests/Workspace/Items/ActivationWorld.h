#pragma once

#include "ItemsWorld.h"
#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Workspace/Base/WAXApplicationElement.h"
#include "Workspace/Base/WAXObserver.h"
#include "Workspace/Items/WFSActivateWindowOperation.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace wftest {

// Hands the desktop's main-window changes of an application to its state
// manager, as the application's observer will.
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
                process->stateManager()->setWindowItemActive(window, true);
        }
    }

private:
    std::weak_ptr<WFSProcessItem> process_;
};

// Two displays side by side: the main one shows space 1 (space 2 behind it), the
// right one shows space 3 (space 4 behind it). The program is the desktop's
// current process; its windows, activation and synthetic clicks reach the desktop.
// The workspace follows the applications; the tests add their windows to the
// model the way the window observers will.
class ActivationTest : public ItemsTest {
protected:
    static constexpr plat::ws::SpaceId kMainSpace = 1, kMainOtherSpace = 2, kRightSpace = 3, kRightOtherSpace = 4;

    // Runs before anything else of the set-up: the space functions are bound on first use.
    virtual void prepareDesktop() {}

    void SetUp() override
    {
        prepareDesktop();
        auto shared = world.sharedDesktop();
        world.context().setService<plat::ui::DesktopConnection>(
            std::make_shared<plat::sim::SimulatedDesktopConnection>(shared));
        events = std::make_shared<plat::sim::SimulatedEvents>(shared);
        world.context().setService<plat::ev::Interface>(events);
        world.context().setService<plat::ev::ClickTargetReceiver>(events);
        desktop().setDisplays({
            {.identifier = 1, .uuid = "MAIN-UUID", .frame = {0, 0, 1440, 900},
             .spaces = {{kMainSpace}, {kMainOtherSpace}}, .currentSpace = kMainSpace},
            {.identifier = 2, .uuid = "RIGHT-UUID", .frame = {1440, 0, 1440, 900},
             .spaces = {{kRightSpace}, {kRightOtherSpace}}, .currentSpace = kRightSpace},
        });
        plat::ax::Pid program = desktop().launch({.bundleIdentifier = "com.example.Wayfold", .localizedName = "Wayfold"});
        desktop().setCurrentProcess(program);
        workspace = WFSWorkspace::sharedWorkspace();
        world.runUntilIdle();
        wayfold = followed(program);
        closings = WFSWorkspace::notificationCenter().addObserver(
            WFSItemDidCloseNotification, nullptr, [this](const plat::Notification&) { ++closed; });
    }

    std::shared_ptr<WFSProcessItem> followed(plat::ax::Pid pid)
    {
        for (const auto& process : workspace->processes())
            if (process->processIdentifier() == pid)
                return process;
        ADD_FAILURE() << "application " << pid << " is not followed";
        return nullptr;
    }

    // A followed application; its main window changes reach the model unless `follow` is off.
    std::shared_ptr<WFSProcessItem> application(const std::string& name, bool follow = true)
    {
        plat::ax::Pid pid = desktop().launch({.bundleIdentifier = "com.example." + name, .localizedName = name});
        if (!follow) {
            // The model's own observer of the application learns nothing either:
            // it can neither register, list the windows nor read which one is main.
            desktop().addFault({.pid = pid,
                                .operation = plat::sim::Fault::Operation::AddNotification,
                                .error = plat::ax::Error::NotificationUnsupported});
            desktop().addFault({.pid = pid,
                                .operation = plat::sim::Fault::Operation::Read,
                                .name = plat::ax::NSAccessibilityWindowsAttribute,
                                .error = plat::ax::Error::Failure});
            desktop().addFault({.pid = pid,
                                .operation = plat::sim::Fault::Operation::Read,
                                .name = plat::ax::NSAccessibilityMainAttribute,
                                .error = plat::ax::Error::Failure});
        }
        world.runUntilIdle();
        auto process = followed(pid);
        if (follow) {
            auto follower = std::make_shared<MainWindowFollower>(process);
            auto observer = WAXObserver::create(pid, follower);
            WAXApplicationElement element(pid);
            observer->startObservingElement(element, plat::ax::NSAccessibilityMainWindowChangedNotification);
            followers_.push_back(follower);
            observers_.push_back(observer);
        }
        return process;
    }

    // A window with its activation operation, added to the model by its application's state manager.
    std::shared_ptr<WFSOtherProcessWindowItem> window(const std::shared_ptr<WFSProcessItem>& process,
                                                      plat::sim::WindowSpec spec)
    {
        plat::sim::WindowNumber number = desktop().openWindow(process->processIdentifier(), spec);
        auto element = std::make_shared<WAXWindowElement>(desktop().elementRef(desktop().windowElement(number)));
        auto item = WFSOtherProcessWindowItem::create(process, element);
        item->setActivateWindowOperation(WFSActivateWindowOperation::initWithWindowItem(item));
        item->setWindowId(number);
        item->setTitle(spec.title);
        item->setFrame(spec.frame);
        auto manager = process->stateManager();
        manager->addWindowItem(item);
        manager->setWindowItemSubrole(item, spec.subrole);
        manager->setWindowItemActive(item, true);
        world.runUntilIdle();
        return item;
    }

    bool inModel(const std::shared_ptr<WFSWindowItem>& item)
    {
        auto windows = item->process()->windows();
        return std::find(windows.begin(), windows.end(), item) != windows.end();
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
    // The program's windows on screen (one it ordered out stays on the desktop, off screen).
    std::size_t programWindows()
    {
        auto windows = desktop().windows(wayfold->processIdentifier());
        return static_cast<std::size_t>(std::count_if(windows.begin(), windows.end(), [](const auto& window) {
            return window.onScreen;
        }));
    }

    plat::ScopedLogCapture log;
    std::shared_ptr<plat::sim::SimulatedEvents> events;
    std::shared_ptr<WFSWorkspace> workspace;
    std::shared_ptr<WFSProcessItem> wayfold;
    plat::ObserverToken closings;
    int closed = 0;

private:
    std::vector<std::shared_ptr<MainWindowFollower>> followers_;
    std::vector<std::shared_ptr<WAXObserver>> observers_;
};

} // namespace wftest

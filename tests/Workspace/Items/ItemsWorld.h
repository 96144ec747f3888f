/*
 * Test fixture on a simulated desktop that builds workspace items for launched applications and
 * opened windows and wires each item to its simulated counterpart. launch starts an application on
 * the simulated desktop and wraps its running application in a process item with a serial queue of
 * its own. openWindow needs such a process: it opens a window for it, builds the accessibility
 * element and window item, copies the spec's title, subrole and frame into the item and appends
 * the item to the process's windows. openWindowInOwnTabGroup adds a one-window tab group on top,
 * and desktopFrame reads back the frame the simulated desktop holds.
 */
#pragma once

#include "Platform/Foundation/SerialQueue.h"
#include "Platform/UI/RunningApplication.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <memory>
#include <string>

namespace wftest {

// A desktop world with helpers that make items for its applications and windows,
// the way the observers of the model will.
class ItemsTest : public DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }

    // An empty name or bundle identifier in the spec defaults from name, so launch("Mail") gives
    // the localized name Mail and the bundle identifier com.example.Mail.
    std::shared_ptr<WFSProcessItem> launch(const std::string& name, plat::sim::ApplicationSpec spec = {})
    {
        if (spec.localizedName.empty())
            spec.localizedName = name;
        if (spec.bundleIdentifier.empty())
            spec.bundleIdentifier = "com.example." + name;
        plat::ax::Pid pid = desktop().launch(spec);
        auto running = plat::ui::RunningApplicationService::shared()->runningApplicationWithProcessIdentifier(pid);
        auto process = WFSProcessItem::create(running);
        process->setOperationQueue(plat::SerialQueue::create(name, plat::QoS::UserInitiated));
        return process;
    }

    std::shared_ptr<WFSOtherProcessWindowItem> openWindow(const std::shared_ptr<WFSProcessItem>& process,
                                                          plat::sim::WindowSpec spec)
    {
        plat::sim::WindowNumber number = desktop().openWindow(process->processIdentifier(), spec);
        auto element = std::make_shared<WAXWindowElement>(desktop().elementRef(desktop().windowElement(number)));
        auto window = WFSOtherProcessWindowItem::create(process, element);
        // The item's window id is the simulated window number, which desktopFrame later uses to
        // look the window up on the desktop.
        window->setWindowId(number);
        window->setTitle(spec.title);
        window->setSubrole(spec.subrole);
        window->setFrame(spec.frame);
        window->setOpen(true);
        // The windows list is taken as a local copy, extended and set back whole through
        // setWindows.
        auto windows = process->windows();
        windows.push_back(window);
        process->setWindows(windows);
        return window;
    }

    // A window in a tab group of its own; both tracked or not, as the state manager would leave them.
    std::shared_ptr<WFSWindowTabGroupItem> openWindowInOwnTabGroup(const std::shared_ptr<WFSProcessItem>& process,
                                                                   plat::sim::WindowSpec spec, bool tracked = true)
    {
        auto window = openWindow(process, std::move(spec));
        auto group = WFSWindowTabGroupItem::create(process);
        group->setWindowItems({window});
        group->setActiveWindowItem(window);
        // Group and window get the same tracked flag, so one is never tracked while the other is
        // not.
        group->setTracked(tracked);
        window->setTabGroupItem(group);
        window->setTracked(tracked);
        return group;
    }

    plat::Rect desktopFrame(const WFSWindowItem& window) { return desktop().window(window.windowId())->frame; }
};

} // namespace wftest

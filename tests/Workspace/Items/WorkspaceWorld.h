/*
 * Shared fixture and helpers for the workspace tests: NotificationRecorder captures model
 * notifications posted on the workspace notification centre, and WorkspaceTest wraps the simulated
 * desktop with helpers for launching applications, starting the shared workspace and finding
 * followed process items by pid. Tests launch applications through launch(), then call start(),
 * which creates the workspace and runs the loop until idle so its first scan has finished before
 * any checks.
 */
#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/RunningApplication.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <memory>
#include <string>
#include <vector>

namespace wftest {

// One model notification as an observer saw it.
struct PostedNotification {
    std::string name;
    // The notification's sender, kept only as an address for comparisons.
    const void* object = nullptr;
    std::shared_ptr<WFSItem> item; // nullptr: no user info
    // True when the notification had any user info entries, whatever they were.
    bool hasUserInfo = false;
    // Whether the observer ran on the main queue, read when the notification was recorded.
    bool onMainQueue = false;
};

// Records every model notification ("WFS…") posted on the workspace centre; with
// `withoutGroupLists`, leaves out the groups lists' own "…InGroups…" notifications.
class NotificationRecorder {
public:
    enum class Filter { All, WithoutGroupLists };

    explicit NotificationRecorder(Filter filter = Filter::All)
        : token_(WFSWorkspace::notificationCenter().addObserver("", nullptr, [this, filter](const plat::Notification& note) {
              // Keeps only names starting with "WFS": rfind from position 0 is a prefix test.
              if (note.name.rfind("WFS", 0) != 0)
                  return;
              if (filter == Filter::WithoutGroupLists && note.name.find("InGroups") != std::string::npos)
                  return;
              // Notifications without an item under the item key are recorded with a null item.
              auto* item = note.info<std::shared_ptr<WFSItem>>(WFSItemKey);
              posted.push_back({note.name, note.sender, item ? *item : nullptr, !note.userInfo.empty(),
                                plat::RunLoop::isMainQueue()});
          }))
    {
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& note : posted)
            result.push_back(note.name);
        return result;
    }
    void clear() { posted.clear(); }

    std::vector<PostedNotification> posted;

private:
    // Holds the observer registration for as long as the recorder exists, so create the recorder
    // before the events it should capture.
    plat::ObserverToken token_;
};

// A desktop world with the workspace started on it.
class WorkspaceTest : public DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }

    // Fills in a missing localized name with the given name and a missing bundle identifier with
    // "com.example." plus the name; values set in spec are kept.
    plat::ax::Pid launch(const std::string& name, plat::sim::ApplicationSpec spec = {})
    {
        if (spec.localizedName.empty())
            spec.localizedName = name;
        if (spec.bundleIdentifier.empty())
            spec.bundleIdentifier = "com.example." + name;
        return desktop().launch(spec);
    }

    // Makes the workspace and lets it follow the running applications.
    std::shared_ptr<WFSWorkspace> start()
    {
        auto workspace = WFSWorkspace::sharedWorkspace();
        world.runUntilIdle();
        return workspace;
    }

    std::shared_ptr<plat::ui::RunningApplication> running(plat::ax::Pid pid)
    {
        return plat::ui::RunningApplicationService::shared()->runningApplicationWithProcessIdentifier(pid);
    }

    // Linear search of the followed processes by pid; returns nullptr when that application is not
    // followed, for example after termination or exclusion.
    WFSProcessItemRef item(plat::ax::Pid pid)
    {
        for (const auto& process : WFSWorkspace::sharedWorkspace()->processes()) {
            if (process->processIdentifier() == pid)
                return process;
        }
        return nullptr;
    }

    // Titles of the followed processes in the workspace's own order, used to check both membership
    // and order.
    std::vector<std::string> followedNames()
    {
        std::vector<std::string> names;
        for (const auto& process : WFSWorkspace::sharedWorkspace()->processes())
            names.push_back(process->title());
        return names;
    }
};

} // namespace wftest

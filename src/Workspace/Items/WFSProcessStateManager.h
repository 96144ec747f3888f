#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Workspace/Items/WFSItem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class WFSProcessItem;
class WFSWindowItem;
class WFSWindowTabGroupItem;
class WFSWorkspace;

// The only writer of one application's window state in the model: its windows
// and their tab groups, which of them are tracked (shown in the lists), the
// active and focused window and each window's attributes. Every setter compares
// first and acts only on a change. Everything it writes lives in the items; it
// keeps the groups lists in step and posts the item notifications. The
// application item owns its manager; the manager's links back are weak.
// Main thread.
class WFSProcessStateManager : public std::enable_shared_from_this<WFSProcessStateManager> {
public:
    // Also makes the application's serial queue and its observer (the program's own
    // or another application's), both stored in the item.
    static std::shared_ptr<WFSProcessStateManager> create(const std::shared_ptr<WFSWorkspace>& workspace,
                                                          const std::shared_ptr<WFSProcessItem>& process);

    std::shared_ptr<WFSWorkspace> workspace() const { return workspace_.lock(); }
    std::shared_ptr<WFSProcessItem> processItem() const { return processItem_.lock(); }
    std::shared_ptr<WFSProcessItem> process() const { return processItem(); }

    // Application state.
    void setProcessItemTracked(bool tracked);
    void trackOrUntrackProcessItemIfNeeded();
    void trackOrUntrackWindowItemsIfNeeded();
    // The policy itself is not kept: a change only re-asks the rules.
    void setProcessItemActivationPolicy(int policy);
    // The Dock's badge label; a change is announced for the application and the
    // tab group of each tracked window.
    void setProcessItemBadge(const std::string& badge);

    // Window membership. Every window of the application is in exactly one of its
    // tab groups; a closed window is in none.
    void addWindowItem(const std::shared_ptr<WFSWindowItem>& window);
    // A window that is no longer one of the application's does nothing: removal is
    // reported twice in normal use (a failed raise and the destroyed notification).
    void removeWindowItem(const std::shared_ptr<WFSWindowItem>& window);
    void addWindowTabGroupItemWithWindowItem(const std::shared_ptr<WFSWindowItem>& window);
    void addWindowItemToWindowTabGroupItem(const std::shared_ptr<WFSWindowItem>& window,
                                           const std::shared_ptr<WFSWindowTabGroupItem>& group);
    // Dissolves the window's group.
    void removeWindowTabGroupItemOfWindowItem(const std::shared_ptr<WFSWindowItem>& window);
    // Takes the window out of its group, keeping the group.
    void removeWindowItemFromItsWindowTabGroupItem(const std::shared_ptr<WFSWindowItem>& window);
    void setWindowTabGroupItemActiveWindowItem(const std::shared_ptr<WFSWindowTabGroupItem>& group,
                                               const std::shared_ptr<WFSWindowItem>& window);
    void setWindowTabGroupItemTracked(const std::shared_ptr<WFSWindowTabGroupItem>& group, bool tracked);
    void trackOrUntrackWindowTabGroupItemIfNeeded(const std::shared_ptr<WFSWindowTabGroupItem>& group);

    // Window attributes. Results that arrive after a window closed are ignored: a
    // window that is not open is never changed again.
    void setWindowItemWindowId(const std::shared_ptr<WFSWindowItem>& window, std::uint32_t windowId);
    void setWindowItemSubrole(const std::shared_ptr<WFSWindowItem>& window, const std::string& subrole);
    void setWindowItemTitle(const std::shared_ptr<WFSWindowItem>& window, const std::string& title);
    void setWindowItemFrame(const std::shared_ptr<WFSWindowItem>& window, const plat::Rect& frame);
    // Only YES acts: the active and focused windows only ever move to another window.
    void setWindowItemActive(const std::shared_ptr<WFSWindowItem>& window, bool active);
    void setWindowItemFocused(const std::shared_ptr<WFSWindowItem>& window, bool focused);
    void setWindowItemMinimized(const std::shared_ptr<WFSWindowItem>& window, bool minimized);
    void setWindowItemTracked(const std::shared_ptr<WFSWindowItem>& window, bool tracked);
    void trackOrUntrackWindowIfNeeded(const std::shared_ptr<WFSWindowItem>& window);
    // Records the first time the window server reports the window on screen.
    void updateWindowItemHasBeenOnscreen(const std::shared_ptr<WFSWindowItem>& window);

    // Asks for the application's native tabs to be read again.
    void setNeedsUpdateTabs(bool needs);
    bool needsUpdateTabs() const { return needsUpdateTabs_.load(); }

    WFSProcessStateManager(std::weak_ptr<WFSWorkspace> workspace, std::weak_ptr<WFSProcessItem> process);

private:
    // Posts through the workspace; nothing once it is gone.
    void post(const char* name, const WFSItemRef& item) const;

    const std::weak_ptr<WFSWorkspace> workspace_;
    const std::weak_ptr<WFSProcessItem> processItem_;
    std::atomic<bool> needsUpdateTabs_{false};
};

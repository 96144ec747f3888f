#pragma once

#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <memory>
#include <vector>

class WFSProcessItem;
class WFSWindowItem;

// Application and window items in most-recently-used order (index 0 the most
// recent) and the application activated last. Fed by the application observers
// and state managers. The switcher's query and the placement of new windows by
// stacking order come later. Main thread.
class WFSRecentItemsList {
public:
    explicit WFSRecentItemsList(std::weak_ptr<WFSWorkspaceNotifier> notifier) : notifier_(std::move(notifier)) {}

    std::vector<WFSItemRef> items() const { return items_; }
    std::shared_ptr<WFSProcessItem> activeProcess() const { return activeProcess_.lock(); }
    void moveItemToStart(const WFSItemRef& item);

    void processDidLaunch(const std::shared_ptr<WFSProcessItem>& process);
    void processDidTerminate(const std::shared_ptr<WFSProcessItem>& process);
    void processDidActivate(const std::shared_ptr<WFSProcessItem>& process);
    void processWindowDidOpen(const std::shared_ptr<WFSProcessItem>& process, const std::shared_ptr<WFSWindowItem>& window);
    void processWindowDidClose(const std::shared_ptr<WFSProcessItem>& process, const std::shared_ptr<WFSWindowItem>& window);
    void processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>& process,
                                      const std::shared_ptr<WFSWindowItem>& window);
    void processActiveWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                      const std::shared_ptr<WFSWindowItem>& window);
    void processFocusedWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                       const std::shared_ptr<WFSWindowItem>& window);

private:
    bool contains(const WFSItemRef& item) const;
    void post(const char* name, const WFSItemRef& item) const;

    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    std::vector<WFSItemRef> items_;
    std::weak_ptr<WFSProcessItem> activeProcess_;
};

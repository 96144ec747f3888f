#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Window.h"
#include "Workspace/Items/WFSProcessObserver.h"

#include <memory>
#include <vector>

class WFSCurrentProcessWindowItem;

// Follows the program's own windows through the application framework's window
// notifications. A window gets its item when the observer starts or when it first
// becomes main; the activation operation's helper window never gets one.
class WFSCurrentProcessObserver : public WFSProcessObserver {
public:
    WFSCurrentProcessObserver() = default;
    ~WFSCurrentProcessObserver() override;

    void processDidLaunch() override;
    void processWillTerminate() override;

    void addWindowForNSWindowIfNeeded(const std::shared_ptr<plat::ui::Window>& window);
    // The item of a platform window; nothing when it has none.
    std::shared_ptr<WFSCurrentProcessWindowItem> windowForNSWindow(const plat::ui::Window* window) const;

private:
    void observeWindows();
    void windowNotification(const plat::Notification& notification);

    std::vector<plat::ObserverToken> windowObservations_;
};

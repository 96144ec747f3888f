#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSTabBarUpdater.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class WFSProcessItem;
class WFSTabBar;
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

    // Applies one read of a window's attributes: while it lives, the window server is
    // asked at most once whether that window is on screen, however many of the
    // attributes changed. Nothing else runs on the main thread meanwhile, so a window
    // found off screen is still off screen when the next attribute is applied.
    class AttributeUpdate {
    public:
        AttributeUpdate(WFSProcessStateManager& manager, const std::shared_ptr<WFSWindowItem>& window);
        ~AttributeUpdate();
        AttributeUpdate(const AttributeUpdate&) = delete;
        AttributeUpdate& operator=(const AttributeUpdate&) = delete;

    private:
        WFSProcessStateManager& manager_;
        const WFSWindowItem* previousWindow_;
        std::uint32_t previousOffscreenId_;
    };

    // Native tabs. A request (only YES acts) schedules `update` at least 0.5 s after
    // the last request and 0.75 s after the running update started; nothing for the
    // program itself, Chrome or Safari. Stores nothing but the pending call.
    void setNeedsUpdateTabs(bool needs);
    // A tabs update is scheduled and has not started.
    bool needsUpdateTabs() const;
    // Reads which windows are tabs of one tab group and each group's tab bar, in
    // four stages: the tab group elements (application queue), the groups (main
    // thread), the tab bars (application queue), applying them (main thread). An
    // update that comes due while the previous one still runs (a hung application)
    // waits for it to finish and then follows it, so two never overlap.
    void update();
    void updateTabGroupElements();
    void updateWindowTabGroupItems();
    void updateTabBars();
    // Before this absolute time no new update starts; 0 while none runs.
    double beforeUpdatingTabsWaitTillTime() const { return beforeUpdatingTabsWaitTillTime_.load(); }
    bool isUpdatingTabs() const { return updatingTabs_; }

    WFSProcessStateManager(std::weak_ptr<WFSWorkspace> workspace, std::weak_ptr<WFSProcessItem> process);

private:
    using TabBarStates = std::vector<std::pair<std::shared_ptr<WFSTabBar>, std::shared_ptr<WFSTabBar>>>;

    // Posts through the workspace; nothing once it is gone.
    void post(const char* name, const WFSItemRef& item) const;
    // Runs a tabs stage while the manager lives; when the application has quit
    // the stage ends the update instead.
    using TabsStage = std::function<void(WFSProcessStateManager&)>;
    void onApplicationQueue(TabsStage stage);
    void onMainQueue(TabsStage stage);
    static void runTabsStage(const std::weak_ptr<WFSProcessStateManager>& weak, const TabsStage& stage);
    bool isProcessOpen() const;
    void refreshWindowInfos();
    void showSelectedTabsOfBackgroundGroups();
    void applyTabBarStates(const TabBarStates& states);
    void finishUpdatingTabs();

    const std::weak_ptr<WFSWorkspace> workspace_;
    const std::weak_ptr<WFSProcessItem> processItem_;
    WFSTabBarUpdater tabBarUpdater_; // stateless
    std::atomic<double> beforeUpdatingTabsWaitTillTime_{0};
    bool updatingTabs_ = false;          // main thread
    bool updateAgainAfterRunning_ = false; // main thread
    // The window of the attribute update being applied, and its number once the
    // window server answered that it is off screen (0: not asked yet). Main thread.
    const WFSWindowItem* updatingWindow_ = nullptr;
    std::uint32_t updatingWindowOffscreenId_ = 0;
};

#pragma once

#include "Platform/Foundation/SerialQueue.h"
#include "Platform/UI/RunningApplication.h"
#include "Workspace/Base/WAXDockItemElement.h"
#include "Workspace/Items/WFSItem.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class WFSProcessObserver;
class WFSProcessStateManager;
class WFSWindowItem;
class WFSWindowTabGroupItem;

// One running application. It owns its window items and tab group items; its
// links to single windows (active, focused, to make active) are weak. Every
// accessibility read and action for the application runs on `operationQueue`.
class WFSProcessItem : public WFSItem {
public:
    // The item points to itself as its process, so it is always made shared.
    static std::shared_ptr<WFSProcessItem> create(std::shared_ptr<plat::ui::RunningApplication> runningApplication);

    const std::shared_ptr<plat::ui::RunningApplication>& runningApplication() const { return runningApplication_; }
    const std::optional<plat::ui::ProcessSerialNumber>& processSerialNumber() const { return processSerialNumber_; }
    // The bundle's "CFBundleVersion", read once on first use; empty when unknown.
    std::string bundleVersion() const;

    // Item behaviour.
    void activate() override { makeFrontProcess(); }
    bool isOpen() const override { return !runningApplication_->isTerminated(); }
    std::string icon() const override { return runningApplication_->icon(); }
    std::string title() const override { return runningApplication_->localizedName(); }
    void readTitle(const std::function<void(std::string_view)>& read) const override { read(title()); }
    std::string applicationName() const override { return title(); }
    bool isActive() const override { return runningApplication_->isActive(); }

    // Application verbs.
    void reopen();
    void terminate() { runningApplication_->terminate(); }
    void hide() { runningApplication_->hide(); }
    void unhide() { runningApplication_->unhide(); }
    void toggleHide();
    // Brings the application to the front with its front window only.
    void makeFrontProcess();
    bool isCurrentProcess() const;
    plat::ui::ApplicationActivationPolicy activationPolicy() const { return runningApplication_->activationPolicy(); }
    bool isHidden() const { return runningApplication_->isHidden(); }
    int processIdentifier() const { return runningApplication_->processIdentifier(); }

    // Made by the state manager; verbs that need it do nothing without one.
    std::shared_ptr<plat::SerialQueue> operationQueue() const { return operationQueue_.load(); }
    void setOperationQueue(std::shared_ptr<plat::SerialQueue> queue) { operationQueue_.store(std::move(queue)); }
    // The only writer of its window state, and the observer that follows it; both
    // are made when the workspace starts following the application.
    std::shared_ptr<WFSProcessStateManager> stateManager() const { return stateManager_.load(); }
    void setStateManager(std::shared_ptr<WFSProcessStateManager> manager) { stateManager_.store(std::move(manager)); }
    std::shared_ptr<WFSProcessObserver> observer() const { return observer_.load(); }
    void setObserver(std::shared_ptr<WFSProcessObserver> observer) { observer_.store(std::move(observer)); }
    // Written by the Dock reader on its own queue, read by `reopen` on this application's.
    std::shared_ptr<WAXDockItemElement> dockItemElement() const { return dockItemElement_.load(); }
    void setDockItemElement(std::shared_ptr<WAXDockItemElement> element) { dockItemElement_.store(std::move(element)); }
    unsigned statusUpdateDelay() const { return statusUpdateDelay_.load(); }
    void setStatusUpdateDelay(unsigned delay) { statusUpdateDelay_.store(delay); }

    std::vector<std::shared_ptr<WFSWindowItem>> windows() const { return windows_.load(); }
    void setWindows(std::vector<std::shared_ptr<WFSWindowItem>> windows) { windows_.store(std::move(windows)); }
    std::vector<std::shared_ptr<WFSWindowItem>> trackedWindows() const { return trackedWindows_.load(); }
    void setTrackedWindows(std::vector<std::shared_ptr<WFSWindowItem>> windows) { trackedWindows_.store(std::move(windows)); }
    std::vector<std::shared_ptr<WFSWindowTabGroupItem>> windowTabGroupItems() const { return windowTabGroupItems_.load(); }
    void setWindowTabGroupItems(std::vector<std::shared_ptr<WFSWindowTabGroupItem>> items)
    {
        windowTabGroupItems_.store(std::move(items));
    }

    std::shared_ptr<WFSWindowItem> activeWindowItem() const { return activeWindowItem_.load().lock(); }
    void setActiveWindowItem(const std::shared_ptr<WFSWindowItem>& item) { activeWindowItem_.store(item); }
    std::shared_ptr<WFSWindowItem> focusedWindowItem() const { return focusedWindowItem_.load().lock(); }
    void setFocusedWindowItem(const std::shared_ptr<WFSWindowItem>& item) { focusedWindowItem_.store(item); }
    std::shared_ptr<WFSWindowItem> windowItemToMakeActiveWhenProcessBecomesActive() const
    {
        return windowItemToMakeActive_.load().lock();
    }
    void setWindowItemToMakeActiveWhenProcessBecomesActive(const std::shared_ptr<WFSWindowItem>& item)
    {
        windowItemToMakeActive_.store(item);
    }

    bool isChromeProcess() const { return chrome_.load(); }
    void setChromeProcess(bool is) { chrome_.store(is); }
    bool isSafariProcess() const { return safari_.load(); }
    void setSafariProcess(bool is) { safari_.store(is); }
    bool ignoreKeyEventsWhenActive() const { return ignoreKeyEvents_.load(); }
    void setIgnoreKeyEventsWhenActive(bool ignore) { ignoreKeyEvents_.store(ignore); }

    explicit WFSProcessItem(std::shared_ptr<plat::ui::RunningApplication> runningApplication);

private:
    const std::shared_ptr<plat::ui::RunningApplication> runningApplication_;
    const std::optional<plat::ui::ProcessSerialNumber> processSerialNumber_;
    mutable std::once_flag bundleVersionOnce_;
    mutable std::string bundleVersion_;
    plat::LockedValue<std::shared_ptr<plat::SerialQueue>> operationQueue_;
    plat::LockedValue<std::shared_ptr<WAXDockItemElement>> dockItemElement_;
    plat::LockedValue<std::shared_ptr<WFSProcessStateManager>> stateManager_;
    plat::LockedValue<std::shared_ptr<WFSProcessObserver>> observer_;
    std::atomic<unsigned> statusUpdateDelay_{0};
    WFSAtomicArray<WFSWindowItem> windows_;
    WFSAtomicArray<WFSWindowItem> trackedWindows_;
    WFSAtomicArray<WFSWindowTabGroupItem> windowTabGroupItems_;
    plat::LockedValue<std::weak_ptr<WFSWindowItem>> activeWindowItem_;
    plat::LockedValue<std::weak_ptr<WFSWindowItem>> focusedWindowItem_;
    plat::LockedValue<std::weak_ptr<WFSWindowItem>> windowItemToMakeActive_;
    std::atomic<bool> chrome_{false};
    std::atomic<bool> safari_{false};
    std::atomic<bool> ignoreKeyEvents_{false};
};

using WFSProcessItemRef = std::shared_ptr<WFSProcessItem>;

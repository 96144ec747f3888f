/*
 * Keeps the workspace model in step with the program's own platform windows. When the process
 * launches, the observer subscribes to eight window notifications for all windows and creates an
 * item for each window already open. After that, a window gets its item the first time it becomes
 * main. Each notification for a window that has an item becomes one state-manager update, and the
 * will-close notification removes the item. The observations hold the observer weakly and are
 * dropped on termination and on destruction.
 */
#include "Workspace/Items/WFSCurrentProcessObserver.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/Application.h"
#include "Workspace/Items/WFSActivateWindowOperation.h"
#include "Workspace/Items/WFSActivateWindowOperationHelperWindow.h"
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"

#include <array>

namespace {

// These are observed for every window of the program. Notifications for windows without an item
// are ignored further down.
constexpr std::array<const char*, 8> kWindowNotifications = {
    plat::ui::WindowDidChangeOcclusionStateNotification,
    plat::ui::WindowDidMoveNotification,
    plat::ui::WindowDidResizeNotification,
    plat::ui::WindowDidBecomeKeyNotification,
    plat::ui::WindowDidBecomeMainNotification,
    plat::ui::WindowDidMiniaturizeNotification,
    plat::ui::WindowDidDeminiaturizeNotification,
    plat::ui::WindowWillCloseNotification,
};

} // namespace

WFSCurrentProcessObserver::~WFSCurrentProcessObserver()
{
    windowObservations_.clear();
}

void WFSCurrentProcessObserver::processDidLaunch()
{
    WFSProcessObserver::processDidLaunch();
    observeWindows();
    for (const auto& window : plat::ui::Application::shared().windows())
        addWindowForNSWindowIfNeeded(window);
}

void WFSCurrentProcessObserver::processWillTerminate()
{
    windowObservations_.clear();
    WFSProcessObserver::processWillTerminate();
}

void WFSCurrentProcessObserver::observeWindows()
{
    // shared_from_this needs the observer to be owned by a shared_ptr. The closures hold it only
    // weakly, so the center keeps no observer alive, and a notification arriving after destruction
    // does nothing.
    std::weak_ptr<WFSCurrentProcessObserver> weakSelf =
        std::static_pointer_cast<WFSCurrentProcessObserver>(shared_from_this());
    auto& center = plat::Context::current().defaultCenter();
    for (const char* name : kWindowNotifications) {
        windowObservations_.push_back(center.addObserver(name, nullptr, [weakSelf](const plat::Notification& note) {
            if (auto self = weakSelf.lock())
                self->windowNotification(note);
        }));
    }
}

std::shared_ptr<WFSCurrentProcessWindowItem> WFSCurrentProcessObserver::windowForNSWindow(
    const plat::ui::Window* window) const
{
    // A linear scan over the process's windows that compares platform window pointers. Items of
    // other kinds fail the cast and are skipped, and a null window or missing process gives
    // nothing.
    auto item = process();
    if (!item || !window)
        return nullptr;
    for (const auto& candidate : item->windows()) {
        auto own = std::dynamic_pointer_cast<WFSCurrentProcessWindowItem>(candidate);
        if (own && own->nsWindow().get() == window)
            return own;
    }
    return nullptr;
}

void WFSCurrentProcessObserver::addWindowForNSWindowIfNeeded(const std::shared_ptr<plat::ui::Window>& window)
{
    auto item = process();
    auto manager = stateManager();
    // Null, closed and already-known windows are skipped, so repeated calls create at most one
    // item per window.
    if (!item || !manager || !window || window->isClosed() || windowForNSWindow(window.get()))
        return;
    // The activation operation's helper window is never an item.
    if (dynamic_cast<WFSActivateWindowOperationHelperWindow*>(window.get()))
        return;
    auto windowItem = WFSCurrentProcessWindowItem::create(item, window);
    // Each item gets its own activation operation, created from the item itself.
    windowItem->setActivateWindowOperation(WFSActivateWindowOperation::initWithWindowItem(windowItem));
    // The platform window number is narrowed to 32 bits for the item's identifier.
    windowItem->setWindowId(static_cast<std::uint32_t>(window->windowNumber()));
    windowItem->setTitle(window->title());
    windowItem->setFrame(window->frame());
    manager->addWindowItem(windowItem);
    manager->setWindowItemSubrole(windowItem, window->subrole());
}

void WFSCurrentProcessObserver::windowNotification(const plat::Notification& notification)
{
    auto window = notification.objectAs<plat::ui::Window>();
    auto manager = stateManager();
    if (!window || !manager)
        return;
    const std::string& name = notification.name;
    // Becoming main is what gives a window opened after launch its item. The same notification
    // then falls through the chain below and marks that item active.
    if (name == plat::ui::WindowDidBecomeMainNotification)
        addWindowForNSWindowIfNeeded(window);
    auto item = windowForNSWindow(window.get());
    // Every other notification for a window without an item stops here; this includes key changes
    // of a window that has never been main, and anything about the helper window.
    if (!item)
        return;
    if (name == plat::ui::WindowDidChangeOcclusionStateNotification)
        manager->updateWindowItemHasBeenOnscreen(item);
    else if (name == plat::ui::WindowDidMoveNotification || name == plat::ui::WindowDidResizeNotification)
        manager->setWindowItemFrame(item, window->frame());
    else if (name == plat::ui::WindowDidBecomeKeyNotification)
        manager->setWindowItemFocused(item, true);
    else if (name == plat::ui::WindowDidBecomeMainNotification)
        manager->setWindowItemActive(item, true);
    else if (name == plat::ui::WindowDidMiniaturizeNotification)
        manager->setWindowItemMinimized(item, true);
    else if (name == plat::ui::WindowDidDeminiaturizeNotification)
        manager->setWindowItemMinimized(item, false);
    else if (name == plat::ui::WindowWillCloseNotification)
        manager->removeWindowItem(item);
}

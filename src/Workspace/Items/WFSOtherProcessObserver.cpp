/*
 * Keeps another application's window items in step with its accessibility state. Starting to track
 * runs a repeating timer that retries until the open windows have been listed and every
 * application notification has been registered; it then makes one last pass and, for two
 * applications, starts polling titles. Each accessibility read runs on the process's serial
 * operation queue, and its result hops to the main run loop, where the state manager applies it.
 * Both hops hold only a weak pointer, so work still pending when the observer dies is dropped.
 * Accessibility notifications then add, refresh or remove single window items.
 */
#include "Workspace/Items/WFSOtherProcessObserver.h"

#include "Workspace/Items/WFSActivateWindowOperation.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSSpaceGroupsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <optional>

namespace ax = plat::ax;

namespace {

// The seven window attributes every update reads, in one call, and where each
// one's value stands in the answer.
const std::vector<std::string>& windowAttributes()
{
    // The order here must match WindowAttributeIndex below. Reordering one without the other would
    // put each value under the wrong field.
    static const std::vector<std::string> names{
        ax::NSAccessibilityFocusedAttribute,  ax::NSAccessibilityMainAttribute,    ax::NSAccessibilityMinimizedAttribute,
        ax::NSAccessibilityPositionAttribute, ax::NSAccessibilitySizeAttribute,    ax::NSAccessibilitySubroleAttribute,
        ax::NSAccessibilityTitleAttribute,
    };
    return names;
}
enum WindowAttributeIndex : std::size_t { kFocused, kMain, kMinimized, kPosition, kSize, kSubrole, kTitle };

std::int32_t codeOf(const std::shared_ptr<WAXError>& error)
{
    // A missing error reads as code 0, so callers can switch on the code without first testing for
    // null.
    return error ? error->code() : 0;
}

// The fields of one read that the main queue applies, taken out of the answer on
// the application queue: the task waiting for the main queue then holds a few
// fields, and a model with thousands of windows waiting stays small. An entry of
// another kind than expected counts as missing.
struct WindowAttributes {
    std::optional<std::string> subrole;
    std::optional<std::string> title;
    // A null rect stands for a missing frame. It stays null unless both position and size arrive
    // with the right kinds, and the update step then leaves the stored frame alone.
    plat::Rect frame = plat::Rect::null();
    std::optional<bool> main;
    std::optional<bool> focused;
    std::optional<bool> minimized;
};

WindowAttributes windowAttributesFrom(const ax::Value::Array& values)
{
    // An index past the end gives null. An answer holding only five entries, for example, leaves
    // subrole and title missing instead of reading out of bounds.
    auto at = [&](WindowAttributeIndex index) { return index < values.size() ? &values[index] : nullptr; };
    auto string = [&](WindowAttributeIndex index) -> std::optional<std::string> {
        const ax::Value* value = at(index);
        const std::string* text = value ? value->asString() : nullptr;
        return text ? std::optional<std::string>(*text) : std::nullopt;
    };
    // A boolean attribute arrives as a boolean or, from some applications, as a number.
    auto boolean = [&](WindowAttributeIndex index) -> std::optional<bool> {
        const ax::Value* value = at(index);
        if (!value)
            return std::nullopt;
        if (const bool* flag = value->asBoolean())
            return *flag;
        // For example, a number of 1 gives true and 0 gives false.
        if (const double* number = value->asNumber())
            return *number != 0;
        return std::nullopt;
    };
    WindowAttributes fields;
    fields.subrole = string(kSubrole);
    fields.title = string(kTitle);
    const ax::Value* position = at(kPosition);
    const ax::Value* size = at(kSize);
    const plat::Point* origin = position ? position->asPoint() : nullptr;
    const plat::Size* extent = size ? size->asSize() : nullptr;
    // Position and size are both needed: either one alone leaves the frame null.
    if (origin && extent)
        fields.frame = plat::Rect(*origin, *extent);
    fields.main = boolean(kMain);
    fields.focused = boolean(kFocused);
    fields.minimized = boolean(kMinimized);
    return fields;
}

} // namespace

const std::array<const char*, WFSOtherProcessObserver::NotificationCount>&
WFSOtherProcessObserver::applicationNotificationNames()
{
    // The index of each name here is also the index of its flag in notificationActive_, which
    // ensureObservingApplicationElement reads and sets by that same position.
    static const std::array<const char*, NotificationCount> names{
        ax::NSAccessibilityUIElementDestroyedNotification,   ax::NSAccessibilityTitleChangedNotification,
        ax::NSAccessibilityFocusedWindowChangedNotification, ax::NSAccessibilityMainWindowChangedNotification,
        ax::NSAccessibilityWindowCreatedNotification,        ax::NSAccessibilityWindowMiniaturizedNotification,
        ax::NSAccessibilityWindowDeminiaturizedNotification, ax::NSAccessibilityWindowMovedNotification,
        ax::NSAccessibilityWindowResizedNotification,
    };
    return names;
}

WFSOtherProcessObserver::~WFSOtherProcessObserver()
{
    // The timers capture only a weak pointer, so their ticks would do nothing after this point.
    // They are stopped here so they do not keep firing.
    if (timer_)
        timer_->invalidate();
    if (titleUpdateTimer_)
        titleUpdateTimer_->invalidate();
    if (auto axObserver = observer())
        axObserver->invalidate();
}

std::shared_ptr<plat::SerialQueue> WFSOtherProcessObserver::operationQueue() const
{
    auto item = process();
    // Without a process there is no queue, and onApplicationQueue then drops the work without
    // running it.
    return item ? item->operationQueue() : nullptr;
}

std::weak_ptr<WFSOtherProcessObserver> WFSOtherProcessObserver::weakSelf()
{
    // shared_from_this requires that the observer is owned by a shared_ptr. A weak pointer lets
    // queued work detect that the observer has gone.
    return std::static_pointer_cast<WFSOtherProcessObserver>(shared_from_this());
}

template <class Work> void WFSOtherProcessObserver::onApplicationQueue(Work work)
{
    auto queue = operationQueue();
    if (!queue)
        return;
    // The task holds only the weak pointer, so waiting work neither keeps the observer alive nor
    // reaches it once it has been destroyed.
    queue->add([weak = weakSelf(), work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

template <class Work> void WFSOtherProcessObserver::onMainQueue(double delay, Work work)
{
    // Delays of up to two seconds are used; work whose observer has died by then is skipped.
    plat::RunLoop::main().after(delay, [weak = weakSelf(), work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

// Hooks ---------------------------------------------------------------------------

void WFSOtherProcessObserver::processDidLaunch()
{
    WFSProcessObserver::processDidLaunch();
    // Tracking starts only after the base class has handled the launch, and at termination it
    // stops before the base class runs.
    startTrackingWindows();
}

void WFSOtherProcessObserver::processWillTerminate()
{
    stopTrackingWindows();
    WFSProcessObserver::processWillTerminate();
}

void WFSOtherProcessObserver::ensureTrackingWindows()
{
    auto item = process();
    if (!item)
        return;
    // Refreshes the attributes and on-screen state of every known window at once, then the
    // on-screen state again after a second, and finally restarts the retry timer.
    for (const auto& window : item->windows()) {
        updateWindowItem(window);
        updateWindowItemHasBeenOnscreen(window);
    }
    // The window server may show the windows of a space a little after the switch.
    onMainQueue(1.0, [](WFSOtherProcessObserver& self) {
        if (auto again = self.process()) {
            for (const auto& window : again->windows())
                self.updateWindowItemHasBeenOnscreen(window);
        }
    });
    startTimer();
}

void WFSOtherProcessObserver::updateWindowItemHasBeenOnscreen(const std::shared_ptr<WFSWindowItem>& window)
{
    if (auto manager = stateManager())
        manager->updateWindowItemHasBeenOnscreen(window);
}

// Tracking --------------------------------------------------------------------------

void WFSOtherProcessObserver::startTrackingWindows()
{
    // This flag gates every queued read and every result, so it is set before any attempt starts.
    // The counter restarts, so failures from an earlier run do not count towards the limit.
    accessibilityApiEnabled_.store(true);
    accessibilityErrorCannotCompleteCount_ = 0;
    startTimer();
}

void WFSOtherProcessObserver::stopTrackingWindows()
{
    // Cleared first: tasks already running on the application queue, or waiting for the main
    // queue, see false and drop their results. cancelAll removes the tasks that have not started
    // yet.
    accessibilityApiEnabled_.store(false);
    if (auto queue = operationQueue())
        queue->cancelAll();
    if (titleUpdateTimer_) {
        titleUpdateTimer_->invalidate();
        titleUpdateTimer_ = nullptr;
    }
    trackingWindowsFailed();
    if (auto axObserver = observer())
        axObserver->invalidate();
}

void WFSOtherProcessObserver::startTimer()
{
    // If a timer is already running, tracking is reported as failed before it restarts.
    if (timer_)
        trackingWindowsFailed();
    // Cleared so the new timer keeps retrying until a fresh listing has succeeded.
    addedOpenWindows_ = false;
    // One attempt runs at once, then one each kRetryInterval until the condition below holds.
    tryTrackingWindows();
    timer_ = plat::Timer::scheduled(kRetryInterval, true, [weak = weakSelf()](plat::Timer&) {
        auto self = weak.lock();
        if (!self)
            return;
        // The timer stops only once the windows have been listed and every one of the
        // NotificationCount notifications is registered.
        if (self->addedOpenWindows_ && self->observingAllApplicationElementNotifications()) {
            // stopTimer also invalidates titleUpdateTimer_, so the title timer has to be set up
            // after this call; in the other order it would be removed straight away.
            self->stopTimer();
            // One more pass picks up what changed while the last answers travelled.
            self->onMainQueue(2.0, [](WFSOtherProcessObserver& observer) { observer.tryTrackingWindows(); });
            self->setupTimerForUpdatingTitles();
        } else {
            self->tryTrackingWindows();
        }
    });
}

void WFSOtherProcessObserver::stopTimer()
{
    if (titleUpdateTimer_) {
        titleUpdateTimer_->invalidate();
        titleUpdateTimer_ = nullptr;
    }
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}

void WFSOtherProcessObserver::tryTrackingWindows()
{
    auto item = process();
    if (!item)
        return;
    // The element and the observer are created on demand, both for this process identifier, and
    // are kept between attempts.
    if (!applicationElement())
        setApplicationElement(std::make_shared<WAXApplicationElement>(item->processIdentifier()));
    if (!observer()) {
        // An aliasing shared_ptr: it shares ownership with this observer while pointing at its
        // WAXObserverDelegate base. A plain shared_ptr to `this` would set up a second, separate
        // owner.
        std::shared_ptr<WAXObserverDelegate> delegate(shared_from_this(), static_cast<WAXObserverDelegate*>(this));
        // A failure leaves it missing: the next attempt tries again.
        setObserver(WAXObserver::create(item->processIdentifier(), delegate));
    }
    // Listing windows and registering notifications both need the element and the observer. Until
    // both exist, each tick only retries creating them.
    if (applicationElement() && observer()) {
        addOpenWindows();
        ensureObservingApplicationElement();
    }
}

void WFSOtherProcessObserver::addOpenWindows()
{
    onApplicationQueue([](WFSOtherProcessObserver& self) {
        auto element = self.applicationElement();
        // Checked again on the queue, because tracking may have stopped after this task was
        // queued.
        if (!self.accessibilityApiEnabled_.load() || !element)
            return;
        std::shared_ptr<WAXError> error;
        // The read runs on the application queue; only its result and error travel to the main
        // queue.
        auto windows = element->windowElements(&error);
        self.onMainQueue(0, [windows = std::move(windows), error](WFSOtherProcessObserver& observer) {
            // The application may have quit while the answer travelled: its windows stay gone.
            auto application = observer.process();
            if (!observer.accessibilityApiEnabled_.load() || !application || !application->isOpen())
                return;
            // This error marks the listing as done without adding any windows, so it no longer
            // holds the timer back.
            if (codeOf(error) == static_cast<std::int32_t>(ax::Error::IllegalArgument)) {
                observer.addedOpenWindows_ = true;
                return;
            }
            // No list and no error: retry rather than take it for an application without windows.
            if (!windows && !error)
                return;
            // On a failure the flag stays false, and the next tick lists the windows again.
            if (!observer.accessibilityApiRequestCompleted(error))
                return;
            observer.addedOpenWindows_ = true;
            // Windows that are already known are only refreshed, so repeated listings add no
            // duplicates.
            for (const auto& window : *windows)
                observer.addWindowForWindowElement(window);
        });
    });
}

bool WFSOtherProcessObserver::observingAllApplicationElementNotifications() const
{
    // Only the NotificationCount application notifications count here; the Dock's extra flag is
    // not among them.
    for (const auto& active : notificationActive_) {
        if (!active.load())
            return false;
    }
    return true;
}

bool WFSOtherProcessObserver::registerNotification(const std::shared_ptr<WAXApplicationElement>& element,
                                                   const std::string& name, std::atomic<bool>& flag)
{
    auto axObserver = observer();
    // Without an observer this returns true, which stops the calling loop and leaves the remaining
    // notifications for the next tick.
    if (!axObserver)
        return true;
    std::shared_ptr<WAXError> error;
    axObserver->startObservingElement(*element, name, &error);
    // The flag is set later, on the main queue, and only on success. A name can therefore be
    // registered twice before its flag lands; the second try answers
    // NotificationAlreadyRegistered, which also counts as success.
    onMainQueue(0, [error, &flag](WFSOtherProcessObserver& self) {
        // `flag` is a member: the observer is alive whenever this runs.
        if (self.accessibilityApiRequestCompleted(error))
            flag.store(true);
    });
    // True when the API is disabled or cannot complete, so the loop stops instead of pressing an
    // application that is not answering.
    return accessibilityApiNotResponding(error);
}

void WFSOtherProcessObserver::ensureObservingApplicationElement()
{
    // Skips queuing any work once every flag is already set.
    if (observingAllApplicationElementNotifications())
        return;
    onApplicationQueue([](WFSOtherProcessObserver& self) {
        auto element = self.applicationElement();
        if (!self.accessibilityApiEnabled_.load() || !element)
            return;
        const auto& names = applicationNotificationNames();
        for (std::size_t index = 0; index < names.size(); ++index) {
            // Names that are already registered are skipped, so each tick only tries the ones
            // still missing.
            if (self.notificationActive_[index].load())
                continue;
            if (self.registerNotification(element, names[index], self.notificationActive_[index]))
                return; // the rest wait for the next tick
        }
        auto item = self.process();
        // The Dock's extra notification is tried only after the loop has got through every name
        // without stopping early.
        if (item && item->bundleIdentifier() == std::optional<std::string>("com.apple.dock") &&
            !self.exposeExitNotificationEnabled_.load())
            self.registerNotification(element, ExposeExitNotification, self.exposeExitNotificationEnabled_);
    });
}

bool WFSOtherProcessObserver::accessibilityApiRequestCompleted(const std::shared_ptr<WAXError>& error)
{
    // Success and NotificationAlreadyRegistered count as done. InvalidUIElement and APIDisabled
    // report failure at once. CannotComplete reports failure only when the counter reaches
    // kCannotCompleteLimit. The counter restarts at that point or when tracking starts again; a
    // success does not reset it.
    switch (static_cast<ax::Error>(codeOf(error))) {
    case ax::Error::Success:
    case ax::Error::NotificationAlreadyRegistered:
        return true;
    case ax::Error::InvalidUIElement:
    case ax::Error::APIDisabled:
        trackingWindowsFailed();
        return false;
    case ax::Error::CannotComplete:
        if (++accessibilityErrorCannotCompleteCount_ >= kCannotCompleteLimit) {
            accessibilityErrorCannotCompleteCount_ = 0;
            trackingWindowsFailed();
        }
        return false;
    // Any other error fails this request without counting, so a later tick retries it.
    default:
        return false;
    }
}

bool WFSOtherProcessObserver::accessibilityApiNotResponding(const std::shared_ptr<WAXError>& error)
{
    auto code = static_cast<ax::Error>(codeOf(error));
    return code == ax::Error::APIDisabled || code == ax::Error::CannotComplete;
}

// Titles and window updates --------------------------------------------------------------

void WFSOtherProcessObserver::setupTimerForUpdatingTitles()
{
    auto item = process();
    auto bundleIdentifier = item ? item->bundleIdentifier() : std::nullopt;
    // These two change window titles without telling the interface.
    if (bundleIdentifier != "com.apple.Safari" && bundleIdentifier != "com.apple.iChat")
        return;
    // The old timer is invalidated before it is replaced, so repeated calls leave only one timer
    // running.
    if (titleUpdateTimer_)
        titleUpdateTimer_->invalidate();
    titleUpdateTimer_ = plat::Timer::scheduled(kTitleUpdateInterval, true, [weak = weakSelf()](plat::Timer&) {
        if (auto self = weak.lock())
            self->updateWindowTitles();
    });
}

void WFSOtherProcessObserver::updateWindowTitles()
{
    if (auto item = process()) {
        for (const auto& window : item->windows())
            updateWindowItem(window);
    }
}

void WFSOtherProcessObserver::updateWindowItem(const std::shared_ptr<WFSWindowItem>& window)
{
    auto item = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(window);
    // Only windows of another process that have an element can be read; any other window is left
    // unchanged.
    if (!item || !item->windowElement())
        return;
    onApplicationQueue([item](WFSOtherProcessObserver& self) {
        auto application = self.process();
        if (!application || !application->isOpen() || !self.accessibilityApiEnabled_.load())
            return;
        const auto& element = item->windowElement();
        std::optional<std::uint32_t> windowId;
        // The window id is read only while it is still unknown (0), so once it is known later
        // reads skip it.
        if (item->windowId() == 0)
            windowId = element->windowId();
        std::optional<WindowAttributes> fields;
        // All seven attributes come back in one call rather than seven separate requests.
        if (auto values = element->copyValuesForMultipleAttributes(windowAttributes()))
            fields = windowAttributesFrom(*values);
        // A failed read changes nothing; what was read reaches the main queue in one task.
        if (!windowId && !fields)
            return;
        self.onMainQueue(0, [item, windowId, fields = std::move(fields)](WFSOtherProcessObserver& observer) {
            auto manager = observer.stateManager();
            if (!manager)
                return;
            // This object is created before the setters and lives until the task returns, so it
            // spans every setter below.
            WFSProcessStateManager::AttributeUpdate update(*manager, item);
            // A window id that was read is applied even when the attribute read failed.
            if (windowId)
                manager->setWindowItemWindowId(item, *windowId);
            if (!fields)
                return;
            if (fields->subrole)
                manager->setWindowItemSubrole(item, *fields->subrole);
            if (fields->title)
                manager->setWindowItemTitle(item, *fields->title);
            if (!fields->frame.isNull())
                manager->setWindowItemFrame(item, fields->frame);
            // The window's main attribute drives its active state.
            if (fields->main)
                manager->setWindowItemActive(item, *fields->main);
            if (fields->focused)
                manager->setWindowItemFocused(item, *fields->focused);
            if (fields->minimized)
                manager->setWindowItemMinimized(item, *fields->minimized);
        });
    });
}

std::shared_ptr<WFSOtherProcessWindowItem> WFSOtherProcessObserver::windowForElement(const WAXBaseElement& element) const
{
    auto item = process();
    if (!item)
        return nullptr;
    // A linear scan over the process's windows, comparing elements rather than pointers.
    for (const auto& window : item->windows()) {
        auto other = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(window);
        // The notified element is a plain one: it is the receiver of the comparison.
        if (other && other->windowElement() && element.isEqual(*other->windowElement()))
            return other;
    }
    return nullptr;
}

std::shared_ptr<WFSOtherProcessWindowItem> WFSOtherProcessObserver::windowForWindowElement(
    const WAXWindowElement& element) const
{
    return windowForElement(element);
}

void WFSOtherProcessObserver::addWindowForWindowElement(const std::shared_ptr<WAXWindowElement>& element)
{
    if (!element)
        return;
    // An element that is already known only has its attributes refreshed.
    if (auto known = windowForWindowElement(*element)) {
        updateWindowItem(known);
        return;
    }
    auto item = process();
    auto manager = stateManager();
    if (!item || !manager)
        return;
    auto window = WFSOtherProcessWindowItem::create(item, element);
    // The item's activation operation is built from the item itself, so the item must exist before
    // the operation is set.
    window->setActivateWindowOperation(WFSActivateWindowOperation::initWithWindowItem(window));
    updateWindowItem(window);
    // The read queued just above goes through the application queue, so its result reaches the
    // main queue after this add.
    manager->addWindowItem(window);
}

// Notifications ------------------------------------------------------------------------

std::shared_ptr<WFSOtherProcessWindowItem> WFSOtherProcessObserver::knownWindowOrAdd(
    const std::shared_ptr<WAXWindowElement>& element)
{
    // Gives null for a window that was not yet known. Callers then skip their own update, because
    // adding the window already queues a full read.
    if (auto window = element ? windowForWindowElement(*element) : nullptr)
        return window;
    addWindowForWindowElement(element);
    return nullptr;
}

void WFSOtherProcessObserver::didDestroyUIElement(const ax::ObserverRef&, const std::shared_ptr<WAXElement>& element)
{
    // Any element may be destroyed; only one that matches a known window removes an item.
    auto window = element ? windowForElement(*element) : nullptr;
    auto manager = stateManager();
    if (window && manager)
        manager->removeWindowItem(window);
}

void WFSOtherProcessObserver::didChangeTitle(const ax::ObserverRef&, const std::shared_ptr<WAXElement>& element)
{
    if (auto window = element ? windowForElement(*element) : nullptr)
        updateWindowItem(window);
}

void WFSOtherProcessObserver::didChangeFocusedWindow(const ax::ObserverRef&,
                                                     const std::shared_ptr<WAXWindowElement>& element)
{
    auto window = knownWindowOrAdd(element);
    if (!window)
        return;
    // Focus is set at once from the notification; the read that follows confirms it along with the
    // other attributes.
    if (auto manager = stateManager())
        manager->setWindowItemFocused(window, true);
    updateWindowItem(window);
    // Some applications report the focus before their window has settled.
    onMainQueue(1.0, [window](WFSOtherProcessObserver& self) { self.updateWindowItem(window); });
}

void WFSOtherProcessObserver::didChangeMainWindow(const ax::ObserverRef&,
                                                  const std::shared_ptr<WAXWindowElement>& element)
{
    auto window = knownWindowOrAdd(element);
    // Being made main marks the window active. No read follows, unlike with focus.
    if (!window)
        return;
    if (auto manager = stateManager())
        manager->setWindowItemActive(window, true);
}

void WFSOtherProcessObserver::didCreateWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element)
{
    addWindowForWindowElement(element);
    // A new window reaches the screen a moment after it is created.
    onMainQueue(1.0, [element](WFSOtherProcessObserver& self) {
        // The element captured earlier is looked up again after the delay, because the window may
        // have gone by then.
        if (auto window = element ? self.windowForWindowElement(*element) : nullptr)
            self.updateWindowItemHasBeenOnscreen(window);
    });
}

void WFSOtherProcessObserver::didMiniaturizeWindow(const ax::ObserverRef&,
                                                   const std::shared_ptr<WAXWindowElement>& element)
{
    auto window = knownWindowOrAdd(element);
    if (!window)
        return;
    // Minimising is applied from the notification alone, without a read. Restoring, below, also
    // rereads the window.
    if (auto manager = stateManager())
        manager->setWindowItemMinimized(window, true);
}

void WFSOtherProcessObserver::didDeminiaturizeWindow(const ax::ObserverRef&,
                                                     const std::shared_ptr<WAXWindowElement>& element)
{
    auto window = knownWindowOrAdd(element);
    if (!window)
        return;
    if (auto manager = stateManager())
        manager->setWindowItemMinimized(window, false);
    updateWindowItem(window);
}

void WFSOtherProcessObserver::didMoveWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& element)
{
    if (auto window = knownWindowOrAdd(element))
        updateWindowItem(window);
}

void WFSOtherProcessObserver::didResizeWindow(const ax::ObserverRef& observerRef,
                                              const std::shared_ptr<WAXWindowElement>& element)
{
    // A resize is handled like a move: both reread every attribute.
    didMoveWindow(observerRef, element);
}

void WFSOtherProcessObserver::didPostNotificationName(const ax::ObserverRef&, const std::shared_ptr<WAXElement>&,
                                                      const std::string& name)
{
    // Only the exposé exit notification matters here, and only the Dock has it registered.
    if (name != ExposeExitNotification)
        return;
    if (auto space = workspace())
        space->spaceGroupsList()->updateGroups();
}

/*
 * Brings one window to the front, choosing among several activation methods. A window of this
 * process is simply made key. For another application's window, run queues _run on that
 * application's operation queue, which picks a method from the window's space, from whether the
 * application has other windows on visible spaces, and from the workspace's switching settings.
 * The space-switching methods move a helper window onto the target space on the main queue, then
 * poll a state machine (state_) on the application queue until the space, the process or the
 * window catches up, or until the iterations run out. runId_ lets a newer polling run silence an
 * older one, and reset returns to idle and drops the helper.
 */
#include "Workspace/Items/WFSActivateWindowOperation.h"

#include "Platform/Accessibility/Value.h"
#include "Platform/Events/Events.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RunningApplication.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Base/WAXButtonElement.h"
#include "Workspace/Items/WFSActivateWindowOperationHelperWindow.h"
#include "Workspace/Items/WFSCurrentProcessWindowItem.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>

namespace {

bool contains(const std::vector<WFCoreGraphics::SpaceId>& spaces, WFCoreGraphics::SpaceId space)
{
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

// The window list of the windows on screen above a window, without desktop elements.
constexpr unsigned kWindowsAboveOptions =
    plat::ws::kCGWindowListOptionOnScreenAboveWindow | plat::ws::kCGWindowListExcludeDesktopElements;
static_assert(kWindowsAboveOptions == 18);

// The workspace's switching settings, read on an application's queue: the
// workspace is only looked up there, never made.
struct SwitchingSettings {
    bool fast = false;
    bool alternative = false;
};
SwitchingSettings switchingSettings()
{
    // With no workspace, both settings keep their false defaults.
    auto workspace = plat::Context::current().existingSingleton<WFSWorkspace>();
    if (!workspace)
        return {};
    return {workspace->enableFastSpaceSwitching(), workspace->enableAlternativeSwitchingMethod()};
}

// Main queue: the application's state manager drops the window from the model.
void removeFromModel(const std::shared_ptr<WFSWindowItem>& item)
{
    // A null item, or one whose process or state manager is gone, is ignored.
    auto owner = item ? item->process() : nullptr;
    if (auto manager = owner ? owner->stateManager() : nullptr)
        manager->removeWindowItem(item);
}

// A strip at most this wide leaves no room for the click's 5-point insets.
constexpr double kMinimumStripWidth = 11;
// The click lands this far right of the strip's left edge.
constexpr double kStripInset = 5;

} // namespace

std::shared_ptr<WFSActivateWindowOperation> WFSActivateWindowOperation::initWithWindowItem(
    const std::shared_ptr<WFSWindowItem>& item)
{
    // The operation must be owned by a shared_ptr, because the queue helpers take weak_from_this.
    std::shared_ptr<WFSActivateWindowOperation> operation(new WFSActivateWindowOperation());
    // A window of this process goes into currentProcessWindowItem_ and another application's
    // window into window_; any other item kind sets neither.
    if (auto own = std::dynamic_pointer_cast<WFSCurrentProcessWindowItem>(item))
        operation->currentProcessWindowItem_ = own;
    else if (auto other = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(item))
        operation->window_ = other;
    // Starts in the idle state with no helper window.
    operation->reset();
    return operation;
}

std::shared_ptr<WFSProcessItem> WFSActivateWindowOperation::process() const
{
    auto item = window();
    return item ? item->process() : nullptr;
}

std::shared_ptr<WFSActivateWindowOperationHelperWindow> WFSActivateWindowOperation::helperWindow() const
{
    // helperWindow_ is written on the main queue and read from the application queue, hence the
    // mutex.
    std::lock_guard lock(helperMutex_);
    return helperWindow_;
}

void WFSActivateWindowOperation::logInfo(const std::string& message, const std::string&)
{
    plat::Log::info("WindowActivateOperation | ", message);
}

// Queues --------------------------------------------------------------------------

void WFSActivateWindowOperation::onApplicationQueue(std::function<void(WFSActivateWindowOperation&)> work)
{
    // Without a process or an operation queue, the work is dropped silently.
    auto owner = process();
    auto queue = owner ? owner->operationQueue() : nullptr;
    if (!queue)
        return;
    // Only a weak reference is captured, so queued work never keeps the operation alive, and work
    // that runs after the operation is gone does nothing.
    std::weak_ptr<WFSActivateWindowOperation> weakSelf = weak_from_this();
    queue->add([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock())
            work(*self);
    });
}

void WFSActivateWindowOperation::onMainQueue(std::function<void(WFSActivateWindowOperation&)> work)
{
    std::weak_ptr<WFSActivateWindowOperation> weakSelf = weak_from_this();
    // Uses the same weak capture as onApplicationQueue, but posts to the context's main run loop.
    plat::Context::current().mainRunLoop().post([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock())
            work(*self);
    });
}

// Entry points ----------------------------------------------------------------------

void WFSActivateWindowOperation::run()
{
    // A window of this process is activated on the calling thread; other windows go through the
    // owning application's queue.
    if (currentProcessWindowItem()) {
        activateCurrentProcessWindowItem();
        return;
    }
    onApplicationQueue([](WFSActivateWindowOperation& self) { self._run(); });
}

void WFSActivateWindowOperation::activateCurrentProcessWindowItem()
{
    auto item = currentProcessWindowItem();
    if (!item)
        return;
    // If the platform window is gone, the item is dropped from the model instead of being
    // activated.
    if (auto nsWindow = item->nsWindow()) {
        nsWindow->makeKeyAndOrderFront();
        plat::ui::Application::shared().activateIgnoringOtherApps(true);
        return;
    }
    removeFromModel(item);
}

void WFSActivateWindowOperation::_run()
{
    // A window that has left the model may still be held by work queued for it;
    // it is not brought back by raising it.
    auto item = window();
    if (!item || !item->isOpen())
        return;
    if (!WFCoreGraphics::privateApiAvailable()) {
        activateMethodRaiseWindowActivateApplication();
        return;
    }
    // A visible space of the window is preferred, with any of its spaces as the fallback; the
    // first one becomes the target.
    std::vector<SpaceId> spaces = item->visibleSpaces();
    if (spaces.empty())
        spaces = item->allSpaces();
    const SpaceId space = spaces.empty() ? 0 : spaces.front();
    // Stored for the polling steps, which run later on other queues and read it through
    // windowSpace().
    windowSpace_.store(space);
    if (!space) {
        logInfo("Activate Case: Window not on any space.");
        activateMethodRaiseWindowActivateApplication();
        return;
    }

    auto tabGroup = item->tabGroupItem();
    const bool tabPending = tabGroup && tabGroup->tabItemToMakeActive();
    const SwitchingSettings settings = switchingSettings();
    const bool fast = settings.fast;
    // Clicking is chosen only when the alternative setting is on and no tab is waiting to be made
    // active.
    const bool click = !tabPending && settings.alternative;
    const std::vector<SpaceId> visible = WFCoreGraphics::visibleSpaces().value_or(std::vector<SpaceId>{});

    // For example, a window on visible space 5 with visible spaces {5, 7} and another window of
    // the application on 7 gives otherVisible {7}. That case clicks when enabled, and otherwise
    // raises and activates.
    if (contains(visible, space)) {
        std::vector<SpaceId> otherVisible = visible;
        std::erase(otherVisible, space);
        if (applicationHasOtherWindowsOnSpaces(otherVisible)) {
            logInfo("Activate Case: Window on visible space and other application windows on other visible spaces.");
            click ? activateMethodSwitchSpaceAndClickWindow() : activateMethodRaiseWindowActivateApplication();
        } else {
            logInfo("Activate Case: Window on visible space and no application windows on other visible spaces.");
            activateMethodRaiseWindowActivateApplication();
        }
        return;
    }
    // The window's space is hidden here. The fast switch is tried first when it is enabled; if it
    // is off or fails, the helper-window switch with polling runs.
    if (applicationHasOtherWindowsOnSpaces(visible)) {
        logInfo("Activate Case: Window not on visible space and other application windows on visible spaces.");
        bool switched = fast && (click ? activateMethodFastSwitchSpaceAndClickWindow()
                                       : activateMethodFastSwitchSpaceAndRaiseWindow());
        if (!switched)
            activateMethodSwitchSpaceAndRaiseWindow();
        return;
    }
    logInfo("Activate Case: Window not on visible space and no application windows on visible spaces.");
    // Without a fast switch, a pending tab takes the polled space switch, and otherwise
    // raise-and-activate is used.
    if (fast && activateMethodFastSwitchSpaceAndRaiseWindow())
        return;
    tabPending ? activateMethodSwitchSpaceAndRaiseWindow() : activateMethodRaiseWindowActivateApplication();
}

bool WFSActivateWindowOperation::applicationHasOtherWindowsOnSpaces(const std::vector<SpaceId>& spaces) const
{
    auto item = window();
    auto owner = process();
    if (!item || !owner)
        return false;
    auto ownTabGroup = item->tabGroupItem();
    for (const auto& tabGroup : owner->windowTabGroupItems()) {
        // The window's own tab group is skipped, so its tabs never count as other windows.
        if (tabGroup == ownTabGroup)
            continue;
        auto active = tabGroup->activeWindowItem();
        // Only each group's active window counts, and only when it is a dialog or standard window
        // other than this one.
        if (!active || active == item || !(active->isDialogWindow() || active->isStandardWindow()))
            continue;
        // Answers true at the first space shared with the list, so an empty list always answers
        // false.
        for (SpaceId space : active->allSpaces()) {
            if (contains(spaces, space))
                return true;
        }
    }
    return false;
}

// The methods -----------------------------------------------------------------------

void WFSActivateWindowOperation::activateMethodRaiseWindowActivateApplication()
{
    // The second raise runs only when the first did not find the window gone, or missing its item
    // or process.
    const bool exists = raiseWindow();
    activateProcess();
    if (exists)
        raiseWindow();
    activationDidComplete();
}

void WFSActivateWindowOperation::activateMethodSwitchSpaceAndClickWindow()
{
    // This only schedules: the space change and polling start on the main queue, beginning in the
    // state that waits for the current process.
    startPollingRunOnMainQueue(kStateWaitingForCurrentProcess, kClickRunDelay, kClickRunIterations);
}

void WFSActivateWindowOperation::activateMethodSwitchSpaceAndRaiseWindow()
{
    // The window is raised first on the application queue; polling then waits for the active space
    // to match.
    raiseWindow();
    startPollingRunOnMainQueue(kStateWaitingForSpaceChange, kRaiseRunDelay, kRaiseRunIterations);
}

void WFSActivateWindowOperation::startPollingRunOnMainQueue(std::int64_t state, double delay, int iterations)
{
    // Order: switch the helper's space, then store the state, then start a polling run whose new
    // id silences any older run.
    onMainQueue([state, delay, iterations](WFSActivateWindowOperation& self) {
        self.changeToSpace(self.windowSpace());
        self.state_.store(state);
        self.processStateAfterDelay(delay, iterations);
    });
}

bool WFSActivateWindowOperation::activateMethodFastSwitchSpaceAndClickWindow()
{
    auto item = window();
    // Answers false when there is no window or the instant switch failed, so the caller can fall
    // back to the polled switch.
    if (!item || !WFCoreGraphics::showSpaceWindowIsOn(item->windowId()))
        return false;
    // Even after the instant switch, the click path runs the helper-window switch and polling.
    activateMethodSwitchSpaceAndClickWindow();
    return true;
}

bool WFSActivateWindowOperation::activateMethodFastSwitchSpaceAndRaiseWindow()
{
    auto item = window();
    if (!item || !WFCoreGraphics::showSpaceWindowIsOn(item->windowId()))
        return false;
    // After the instant switch nothing is polled: the window is raised, the process activated and
    // the tab finished at once.
    raiseWindow();
    activateProcess();
    activationDidComplete();
    return true;
}

// Steps -----------------------------------------------------------------------------

void WFSActivateWindowOperation::activateProcess()
{
    if (auto owner = process())
        owner->makeFrontProcess();
    logInfo("Activating app complete.");
}

bool WFSActivateWindowOperation::raiseWindow()
{
    auto item = window();
    auto owner = process();
    if (!item || !owner)
        return false;
    std::shared_ptr<WAXError> error;
    // A window without an accessibility element fails with no error set, and so still answers true
    // below.
    if (item->windowElement() && item->windowElement()->performRaise(&error)) {
        logInfo("Raising window complete.");
        owner->setWindowItemToMakeActiveWhenProcessBecomesActive(item);
        // Cleared later only while it still names this window: a newer activation
        // may have set another one meanwhile.
        std::weak_ptr<WFSProcessItem> weakOwner = owner;
        std::weak_ptr<WFSWindowItem> weakItem = item;
        plat::Context::current().mainRunLoop().after(kPendingWindowLifetime, [weakOwner, weakItem] {
            auto owner = weakOwner.lock();
            auto item = weakItem.lock();
            if (owner && item && owner->windowItemToMakeActiveWhenProcessBecomesActive() == item)
                owner->setWindowItemToMakeActiveWhenProcessBecomesActive(nullptr);
        });
        return true;
    }
    logInfo("Raising window failed.");
    // Only an invalid-element error counts as the window being gone; any other failure answers
    // true, so callers go on treating the window as present.
    if (error && error->hasCode(plat::ax::Error::InvalidUIElement)) {
        // The window is gone: it leaves the model once, however often it is raised.
        if (!removalRequested_.exchange(true)) {
            // The removal runs on the main queue, where the state manager is used.
            onMainQueue([](WFSActivateWindowOperation& self) { removeFromModel(self.window()); });
        }
        return false;
    }
    return true;
}

void WFSActivateWindowOperation::activationDidComplete()
{
    auto item = window();
    auto tabGroup = item ? item->tabGroupItem() : nullptr;
    // There is nothing to do unless the window's tab group has a tab waiting to become active.
    auto tab = tabGroup ? tabGroup->tabItemToMakeActive() : nullptr;
    if (!tab)
        return;
    logInfo("Activating tab.");
    if (tab->tabButtonElement())
        tab->tabButtonElement()->performPress(); // an error changes nothing here
    // The pending tab is cleared even when it has no button, so each pending tab is tried only
    // once.
    tabGroup->setTabItemToMakeActive(nullptr);
}

void WFSActivateWindowOperation::changeToSpace(SpaceId space)
{
    // A fresh helper replaces any earlier one under the lock; reset only drops the helper it saw.
    auto helper = std::make_shared<WFSActivateWindowOperationHelperWindow>();
    {
        std::lock_guard lock(helperMutex_);
        helperWindow_ = helper;
    }
    helper->makeKeyAndOrderFront();
    const auto number = static_cast<WFCoreGraphics::WindowNumber>(helper->windowNumber());
    // The helper's current spaces form the removal list, so it ends up on the target space alone.
    WFCoreGraphics::moveWindow(number, WFCoreGraphics::spacesForWindow(number, plat::ws::kSpaceMaskAll), {space});
    plat::Rect frame = helper->frame();
    auto screen = WFCoreGraphics::screenForSpace(space);
    // The helper is placed at the origin of the screen that shows the space, or at 0,0 when no
    // screen does.
    frame.origin = screen ? screen->frame().origin : plat::Point{0, 0};
    helper->setFrame(frame, /*display=*/true);
    helper->makeKeyAndOrderFront();
    plat::ui::Application::shared().activateIgnoringOtherApps(true);
    logInfo("Changing space complete.");
}

// Polling ---------------------------------------------------------------------------

void WFSActivateWindowOperation::processStateAfterDelay(double delay, int iterations)
{
    // A counter, not the clock: two runs started within the clock's resolution
    // must still tell each other apart.
    const std::uint64_t id = runId_.fetch_add(1) + 1;
    // For example, with runId_ at 3 this run gets id 4, and iterations still queued under id 3
    // then stop.
    processStateAfterDelay(delay, iterations, id);
}

void WFSActivateWindowOperation::processStateAfterDelay(double delay, int iterations, std::uint64_t id)
{
    std::weak_ptr<WFSActivateWindowOperation> weakSelf = weak_from_this();
    // The delay runs on a global queue, then control moves to the application queue, so every
    // iteration runs where _run did.
    plat::GlobalQueue::after(plat::QoS::UserInteractive, delay, [weakSelf, iterations, id] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->onApplicationQueue([iterations, id](WFSActivateWindowOperation& operation) {
            if (operation.runId_.load() != id)
                return; // a newer run took over
            logInfo("Running iteration.");
            // Example with iterations 3: the step with 3 and the step with 2 wait, and the step
            // with 1 falls back to raise-and-activate and returns true, so reset follows.
            if (!operation.processStateForIterations(iterations) && iterations > 1)
                operation.processStateAfterDelay(kIterationInterval, iterations - 1, id);
            else
                operation.reset();
        });
    });
}

bool WFSActivateWindowOperation::isCurrentProcessActive() const
{
    auto service = plat::ui::RunningApplicationService::shared();
    auto current = service ? service->currentApplication() : nullptr;
    // False when the service or its current application is unavailable.
    return current && current->isActive();
}

bool WFSActivateWindowOperation::processStateForIterations(int iterations)
{
    // The last iteration stops waiting and raises and activates, whatever the state.
    if (iterations <= 1) {
        activateMethodRaiseWindowActivateApplication();
        return true;
    }
    auto item = window();
    auto owner = process();
    // If the window or its process is gone, polling ends without further action.
    if (!item || !owner)
        return true;
    switch (state_.load()) {
    // Click path: wait for this process to become active, then raise the target window.
    case kStateWaitingForCurrentProcess:
        if (isCurrentProcessActive()) {
            raiseWindow();
            state_.store(kStateWaitingForWindowRaise);
            return false;
        }
        logInfo("CurrentProcess still not active.");
        // The application object belongs to the main thread.
        onMainQueue([](WFSActivateWindowOperation&) { plat::ui::Application::shared().activateIgnoringOtherApps(true); });
        // Tries the pending tab while waiting; activationDidComplete clears it the first time it
        // finds one.
        activationDidComplete();
        return false;
    case kStateWaitingForWindowRaise:
        // Waits for the window item to report active before clicking into it.
        if (!item->isActive()) {
            logInfo("WaitingForWindowRaise");
            return false;
        }
        // A successful click moves on to waiting for the application; a failed one activates and
        // raises directly and ends the run.
        if (clickOnWindowOnSpace(windowSpace())) {
            state_.store(kStateWaitingForApplication);
            return false;
        }
        logInfo("Click failed. Re-raising.");
        activateProcess();
        raiseWindow();
        activationDidComplete();
        return true;
    case kStateWaitingForApplication:
        // Polling is done as soon as the application reports active.
        if (owner->isActive())
            return true;
        logInfo("Application still not active.");
        return false;
    case kStateWaitingForSpaceChange:
        // Done once the active space equals the window's. When the process has a serial number, it
        // is first made front on that space.
        if (WFCoreGraphics::activeSpace() == windowSpace()) {
            if (owner->processSerialNumber())
                WFCoreGraphics::setFrontPSN(*owner->processSerialNumber(), windowSpace());
            activateProcess();
            raiseWindow();
            activationDidComplete();
            return true;
        }
        logInfo("WaitingForSpaceChange");
        return false;
    default:
        // Idle or unknown states keep waiting until the final iteration's fallback.
        return false;
    }
}

void WFSActivateWindowOperation::reset()
{
    state_.store(kStateIdle);
    auto helper = helperWindow();
    if (!helper)
        return;
    // Dropped on the main queue, and only while no newer space change replaced it.
    std::weak_ptr<WFSActivateWindowOperationHelperWindow> weakHelper = helper;
    // The local strong reference is released here, so only the main-queue task decides whether the
    // helper goes.
    helper.reset();
    onMainQueue([weakHelper](WFSActivateWindowOperation& self) {
        std::shared_ptr<WFSActivateWindowOperationHelperWindow> dropped;
        std::lock_guard lock(self.helperMutex_);
        // Compares against the helper seen when reset ran; a helper set since then by
        // changeToSpace is kept.
        if (self.helperWindow_ && self.helperWindow_ == weakHelper.lock())
            dropped = std::move(self.helperWindow_);
        // `dropped` goes after the lock: closing the window reaches the desktop.
    });
}

// Clicking --------------------------------------------------------------------------

bool WFSActivateWindowOperation::clickOnWindowOnSpace(SpaceId space)
{
    logInfo("Clicking on window.");
    auto item = window();
    auto element = item ? item->windowElement() : nullptr;
    // A missing element or an unreadable frame means no click.
    auto frame = element ? element->frame() : std::nullopt;
    if (!frame)
        return false;
    auto strip = clickStrip(*frame, space);
    if (!strip)
        return false;
    // For example, a strip from x 100 to 400 at y 50 is clicked at (105, 50).
    clickAtPoint(plat::Point{strip->minX() + kStripInset, strip->minY()});
    logInfo("Clicking on window complete.");
    return true;
}

std::optional<plat::Rect> WFSActivateWindowOperation::clickStrip(const plat::Rect& windowFrame, SpaceId space) const
{
    // Stays zero-sized when no screen shows the space.
    plat::Rect screenRect(0, 0, 0, 0);
    const auto& screens = plat::ui::Application::shared().screens();
    if (auto screen = WFCoreGraphics::screenForSpace(space); screen && !screens.empty()) {
        // Converts the bottom-left screen frame to top-left coordinates with the first screen's
        // height. For example, with a first screen 900 high, a screen at y 900 and 600 high gets
        // top 900 − 1500 = −600.
        const plat::Rect& bottomLeft = screen->frame();
        screenRect = plat::Rect(bottomLeft.minX(), screens.front()->frame().height() - bottomLeft.maxY(),
                                bottomLeft.width(), bottomLeft.height());
    }
    // Only the part of the window on that screen can be clicked.
    const plat::Rect visible = screenRect.intersection(windowFrame);
    // Logs which case ended the search and answers nothing.
    auto coveredLog = [](const char* which) {
        logInfo(std::string("Clicking Case ") + which + ": Fulloverlap. Aborting click.");
        return std::nullopt;
    };
    if (visible.isNull())
        return coveredLog("1.3");
    const bool fullScreen = WFCoreGraphics::typeOfSpace(space) == WFCoreGraphics::kSpaceTypeFullScreen;
    // A one-point-high strip across the visible window: one point below the top normally, the last
    // row on a full-screen space. For example, visible y 40 to 640 gives y 41, or 639 on a
    // full-screen space.
    plat::Rect strip(visible.minX(), fullScreen ? visible.maxY() - 1 : visible.minY() + 1, visible.width(), 1);

    auto item = window();
    // Windows in front of the target, as the window server lists them; each one can narrow the
    // strip in turn.
    const plat::Value::Array above =
        plat::ws::Interface::current().windowList(kWindowsAboveOptions, item ? item->windowId() : 0);
    for (const plat::Value& description : above) {
        auto bounds = plat::ws::rectFromDictionary(description[plat::ws::kCGWindowBounds]);
        if (!bounds)
            continue;
        const plat::Rect cover = bounds->intersection(screenRect);
        if (cover.contains(strip))
            return coveredLog("1.1");
        if (cover.intersection(strip).isNull())
            continue;
        logInfo("Clicking Case 3: Partial overlap.");
        // left and right are the uncovered widths beside the cover, and the larger side is kept.
        // For example, a strip 100–400 and a cover 150–300 give left 50 and right 100, so the
        // strip becomes 300–400.
        const double left = std::max(cover.minX() - strip.minX(), 0.0);
        const double right = std::max(strip.maxX() - cover.maxX(), 0.0);
        const double leftArea = strip.height() * left;
        const double rightArea = strip.height() * right;
        // No uncovered width on either side ends the search.
        if (leftArea == 0 && rightArea == 0)
            return coveredLog("1.2");
        if (leftArea >= rightArea)
            strip.size.width = left;
        else
            strip = plat::Rect(strip.maxX() - right, strip.minY(), right, strip.height());
    }
    if (strip.height() < 1 || strip.width() <= kMinimumStripWidth)
        return coveredLog("1.3");
    return strip;
}

void WFSActivateWindowOperation::clickAtPoint(plat::Point point)
{
    // The receiver learns the target point for both halves of the click before anything is posted.
    if (auto receiver = plat::ev::ClickTargetReceiver::shared()) {
        receiver->setNextMouseDownLocation(point);
        receiver->setNextMouseUpLocation(point);
    }
    auto poster = plat::ev::Interface::shared();
    // Without a poster, the target locations stay set but no click is posted.
    if (!poster)
        return;
    // Posted where the cursor is: the event tap moves each event onto the point.
    const plat::Point cursor = WFCoreGraphics::cursorLocation();
    poster->postMouseEvent({plat::ev::EventType::LeftMouseDown, cursor, plat::ev::MouseButton::Left},
                           plat::ev::EventTapLocation::HID);
    poster->postMouseEvent({plat::ev::EventType::LeftMouseUp, cursor, plat::ev::MouseButton::Left},
                           plat::ev::EventTapLocation::HID);
}

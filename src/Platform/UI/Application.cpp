/*
 * The application object, created lazily as one singleton per context. Windows are held as raw
 * pointers in registration order (`windows_`) and back-to-front order (`ordering_`), and are
 * turned into shared pointers only while still alive. Mouse events go to the frontmost window
 * under the point, with mouse-up sent to the window that took the mouse-down; key events go to the
 * key window. Pointer and window moves recompute tracking areas. Ordering, key status and moves
 * are reported to the desktop connection when there is one. The delegate drives launching,
 * reopening and termination.
 */
#include "Platform/UI/Application.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/DesktopConnection.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <functional>

namespace plat::ui {

namespace {

// Gives null for a null pointer, for an object not owned by a shared_ptr, and for a window already
// being destroyed, so the lists may briefly hold windows that are gone.
template <class T> std::shared_ptr<T> sharedOf(T* object)
{
    return object ? std::static_pointer_cast<T>(object->weak_from_this().lock()) : nullptr;
}

// Removes every occurrence, so erasing a window twice, or one never listed, does nothing.
void eraseWindow(std::vector<Window*>& list, Window* window)
{
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

} // namespace

Application& Application::shared()
{
    return *sharedPointer();
}

std::shared_ptr<Application> Application::sharedPointer()
{
    return Context::current().singleton<Application>([] { return std::make_shared<Application>(); });
}

void Application::setScreens(std::vector<ScreenRef> screens)
{
    // Null screens are dropped, so `screens_.front()` is a real screen wherever the list is not
    // empty.
    screens.erase(std::remove(screens.begin(), screens.end(), nullptr), screens.end());
    screens_ = std::move(screens);
    Context::current().defaultCenter().post(ApplicationDidChangeScreenParametersNotification, shared_from_this());
}

ScreenRef Application::mainScreen() const
{
    if (auto key = keyWindow()) {
        if (auto screen = key->screen())
            return screen;
    }
    // The key window's screen comes first; otherwise the first screen, or null when none are set.
    return screens_.empty() ? nullptr : screens_.front();
}

double Application::mainMenuBarHeight() const
{
    return hasMainMenu_ && !screens_.empty() ? screens_.front()->menuBarHeight() : 0;
}

void Application::setMouseLocation(Point location)
{
    // Setting the same location counts as Still: areas are recomputed, but no mouse-moved events
    // are sent.
    const PointerMotion motion = location == mouseLocation_ ? PointerMotion::Still : PointerMotion::Moved;
    mouseLocation_ = location;
    updateTrackingAreas(motion);
}

std::shared_ptr<Window> Application::sendMouseEvent(Event event, Point screenLocation)
{
    const bool up = event.type == Event::Type::MouseUp || event.type == Event::Type::RightMouseUp;
    std::shared_ptr<Window> target;
    if (up) {
        // A mouse-up goes to the window that took the mouse-down, even if the pointer has left it.
        // The record is then cleared, so an up with no down before it reaches no window.
        target = mouseDownWindow_.lock();
        mouseDownWindow_.reset();
    } else {
        // Searches front to back, so the topmost window containing the point wins; windows that
        // ignore mouse events are passed over.
        for (auto& window : orderedWindows()) {
            if (!window->ignoresMouseEvents() && window->frame().contains(screenLocation)) {
                target = window;
                break;
            }
        }
        // Only left and right mouse-downs record the window; other events leave the record as it
        // is.
        if (event.type == Event::Type::MouseDown || event.type == Event::Type::RightMouseDown)
            mouseDownWindow_ = target;
    }
    if (!target)
        return nullptr;
    // Only a left mouse-down makes the window key, and only when it can become key.
    if (event.type == Event::Type::MouseDown && target->canBecomeKeyWindow())
        target->makeKeyWindow();
    event.locationInWindow = target->convertPointFromScreen(screenLocation);
    target->sendEvent(event);
    return target;
}

bool Application::sendKeyEvent(const Event& event)
{
    auto window = keyWindow();
    if (!window)
        return false;
    window->sendEvent(event);
    return true;
}

void Application::windowFrameDidChange(Window* window)
{
    // The pointer itself stays put: the window may slide under it or away, but
    // nothing moves it, so no area reports a move.
    if (!window->isVisible())
        return;
    if (auto connection = DesktopConnection::shared(); connection && !screens_.empty())
        connection->windowMoved(window->windowNumber(), flipRect(window->frame(), screens_.front()->frame().height()));
    updateTrackingAreas(PointerMotion::Still);
}

void Application::updateTrackingAreas(PointerMotion motion)
{
    std::shared_ptr<Window> under;
    for (auto& window : orderedWindows()) {
        // Finds the frontmost window whose target frame contains the pointer; only that window's
        // areas can report the pointer inside.
        if (window->targetFrame().contains(mouseLocation_)) {
            under = window;
            break;
        }
    }
    // The areas lie where the views are laid out now.
    if (under)
        under->layoutIfNeeded();

    // Collect first, dispatch after: handlers may change the view trees.
    std::vector<std::function<void()>> dispatches;
    // Every window is visited, not only the one under the pointer, so areas elsewhere still
    // receive their exit.
    for (auto& window : windows()) {
        auto content = window->contentView();
        if (!content)
            continue;
        const Point inWindow = window->convertPointFromScreen(mouseLocation_);
        std::function<void(View&)> visit = [&](View& view) {
            for (auto& area : view.trackingAreas()) {
                // InVisibleRect areas follow the view's current bounds instead of their stored
                // rect.
                const Rect local = (area->options() & TrackingArea::InVisibleRect) ? view.bounds() : area->rect();
                const bool inside = window == under && window->isVisible() && !view.isHiddenOrHasHiddenAncestor() &&
                                    view.convertRectToView(local, nullptr).contains(inWindow);
                auto owner = area->owner();
                // A change of inside state sends entered or exited; with no change, a real move
                // sends mouse-moved to areas that ask for it.
                if (inside != area->isInside()) {
                    area->setInside(inside);
                    if (owner && (area->options() & TrackingArea::MouseEnteredAndExited)) {
                        Event event{inside ? Event::Type::MouseEntered : Event::Type::MouseExited, inWindow, area};
                        // The owner is captured as a shared pointer, so it stays alive until its
                        // handler has run.
                        dispatches.push_back([owner, event, inside] {
                            inside ? owner->mouseEntered(event) : owner->mouseExited(event);
                        });
                    }
                } else if (inside && motion == PointerMotion::Moved && owner &&
                           (area->options() & TrackingArea::MouseMoved)) {
                    Event event{Event::Type::MouseMoved, inWindow, area};
                    dispatches.push_back([owner, event] { owner->mouseMoved(event); });
                }
            }
            for (auto& child : view.subviews())
                visit(*child);
        };
        visit(*content);
    }
    // Handlers run only after the whole walk, so changes they make to the view trees cannot
    // disturb the walk.
    for (auto& dispatch : dispatches)
        dispatch();
}

void Application::setAppearance(std::optional<gfx::Appearance> appearance)
{
    appearance_ = appearance;
    propagateAppearance();
}

void Application::setSystemAppearance(gfx::Appearance appearance)
{
    systemAppearance_ = appearance;
    propagateAppearance();
}

// Both appearance setters end here: each window's content view recomputes its appearance.
void Application::propagateAppearance()
{
    for (auto& window : windows()) {
        if (auto content = window->contentView())
            content->propagateAppearanceChange();
    }
}

void Application::windowAppearanceMayHaveChanged(Window* window)
{
    if (auto content = window->contentView())
        content->propagateAppearanceChange();
}

void Application::activate()
{
    // Activation is idempotent; the notification is posted only on an actual change.
    if (active_)
        return;
    active_ = true;
    Context::current().defaultCenter().post(ApplicationDidBecomeActiveNotification, shared_from_this());
}

void Application::deactivate()
{
    if (!active_)
        return;
    active_ = false;
    for (auto& window : windows()) {
        // Deactivating hides each visible window that hides on deactivation.
        if (window->hidesOnDeactivate() && window->isVisible())
            window->orderOut();
    }
    Context::current().defaultCenter().post(ApplicationDidResignActiveNotification, shared_from_this());
}

void Application::activateIgnoringOtherApps(bool)
{
    // Ignoring other applications is the only way the program activates itself.
    if (auto connection = DesktopConnection::shared())
        connection->activateApplication(keyWindow_ ? keyWindow_->windowNumber() : 0);
    activate();
}

std::shared_ptr<Window> Application::keyWindow() const
{
    return sharedOf(keyWindow_);
}

std::shared_ptr<Window> Application::mainWindow() const
{
    return sharedOf(mainWindow_);
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    std::vector<std::shared_ptr<Window>> result;
    for (Window* window : windows_) {
        if (auto shared = sharedOf(window))
            result.push_back(std::move(shared));
    }
    return result;
}

std::vector<std::shared_ptr<Window>> Application::orderedWindows() const
{
    std::vector<std::shared_ptr<Window>> result;
    for (auto it = ordering_.rbegin(); it != ordering_.rend(); ++it) {
        if (auto shared = sharedOf(*it))
            result.push_back(std::move(shared));
    }
    // `ordering_` is stored back to front, so reversing it gives front to back. The stable sort
    // then puts higher levels first while keeping that order within a level.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a->level() > b->level(); });
    return result;
}

std::shared_ptr<Window> Application::windowWithNumber(int number) const
{
    // Looks only at registered windows, so a number from an unregistered window finds nothing.
    for (Window* window : windows_) {
        if (window->windowNumber() == number)
            return sharedOf(window);
    }
    return nullptr;
}

int Application::registerWindow(Window* window)
{
    windows_.push_back(window);
    // The desktop connection hands out numbers when there is one; otherwise a local counter does.
    if (auto connection = DesktopConnection::shared())
        return connection->newWindowNumber();
    return nextWindowNumber_++;
}

void Application::unregisterWindow(Window* window)
{
    // Gone for good: the desktop forgets it, also when it was ordered out before.
    if (auto connection = DesktopConnection::shared())
        connection->windowOrderedOut(window->windowNumber(), /*closed=*/true);
    eraseWindow(windows_, window);
    eraseWindow(ordering_, window);
    if (keyWindow_ == window)
        keyWindow_ = nullptr;
    if (mainWindow_ == window)
        mainWindow_ = nullptr;
}

void Application::windowOrderedFront(Window* window)
{
    // Moving the window to the end of `ordering_` puts it in front.
    eraseWindow(ordering_, window);
    ordering_.push_back(window);
    if (auto connection = DesktopConnection::shared(); connection && !screens_.empty())
        connection->windowOrderedFront(window->windowNumber(),
                                       flipRect(window->frame(), screens_.front()->frame().height()),
                                       (window->collectionBehavior() & CollectionBehaviorCanJoinAllSpaces) != 0,
                                       keyWindow_ == window);
}

void Application::windowOrderedOut(Window* window)
{
    eraseWindow(ordering_, window);
    if (auto connection = DesktopConnection::shared())
        connection->windowOrderedOut(window->windowNumber(), window->isClosed());
    // A window that leaves the screen gives up key and main status.
    if (keyWindow_ == window) {
        keyWindow_ = nullptr;
        window->resignKey();
    }
    if (mainWindow_ == window) {
        mainWindow_ = nullptr;
        window->resignMain();
    }
}

void Application::makeKey(Window* window)
{
    // Does nothing for null, for a window that cannot become key, and for the window that is
    // already key.
    if (!window || !window->canBecomeKeyWindow() || keyWindow_ == window)
        return;
    Window* previous = keyWindow_;
    // The new key window is recorded before the previous one resigns, so code run during resignKey
    // already sees the new key window.
    keyWindow_ = window;
    if (previous)
        previous->resignKey();
    window->becomeKey();
    // Main status follows key status only for windows that can become main; otherwise the main
    // window stays as it was.
    if (window->canBecomeMainWindow() && mainWindow_ != window) {
        Window* previousMain = mainWindow_;
        mainWindow_ = window;
        if (previousMain)
            previousMain->resignMain();
        window->becomeMain();
    }
    // Key and on screen: the desktop hears it whichever came first.
    if (auto connection = DesktopConnection::shared(); connection && window->isVisible())
        connection->windowBecameKey(window->windowNumber());
}

long Application::runModalForWindow(const std::shared_ptr<Window>& window)
{
    // The window is made key and brought to the front before the modal loop starts.
    if (window)
        window->makeKeyAndOrderFront();
    return RunLoop::main().runModal();
}

void Application::stopModal() { RunLoop::main().stopModal(); }

void Application::stopModalWithCode(long code) { RunLoop::main().stopModal(code); }

void Application::abortModal() { RunLoop::main().abortModal(); }

void Application::finishLaunching()
{
    // The delegate is looked up again for the second call, since the first call may have let it
    // go.
    if (const auto listener = delegate_.lock())
        listener->applicationWillFinishLaunching(*this);
    if (const auto listener = delegate_.lock())
        listener->applicationDidFinishLaunching(*this);
}

void Application::reopen()
{
    // Tells the delegate whether any window is currently ordered in.
    if (const auto listener = delegate_.lock())
        listener->applicationShouldHandleReopen(*this, !orderedWindows().empty());
}

void Application::terminate()
{
    // A second request while a reply is pending, or after termination, is ignored.
    if (terminated_ || terminationPending_)
        return;
    const auto listener = delegate_.lock();
    // With no delegate the application terminates at once.
    const TerminateReply reply = listener ? listener->applicationShouldTerminate(*this) : TerminateReply::Now;
    // Later waits for replyToApplicationShouldTerminate; any other reply cancels termination
    // without further action.
    if (reply == TerminateReply::Later)
        terminationPending_ = true;
    else if (reply == TerminateReply::Now)
        replyToApplicationShouldTerminate(true);
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    // Any reply clears the pending state, including a refusal, so a later terminate asks again.
    terminationPending_ = false;
    if (!shouldTerminate || terminated_)
        return;
    // Set before posting the notification, so observers that call terminate again do nothing.
    terminated_ = true;
    Context::current().defaultCenter().post(ApplicationWillTerminateNotification, shared_from_this());
}

} // namespace plat::ui

/*
 * Wraps one process's interface observer and routes its notifications to a delegate. create makes
 * the raw observer, attaches it to the main run loop and records a weak registry entry; invalidate
 * or the destructor removes that entry. WAXObserverCallback looks up the wrapper by its raw
 * observer and skips it if it is gone or invalidated. Otherwise it picks a delegate method by
 * notification name and wraps the element as a window or as a plain element.
 */
#include "Workspace/Base/WAXObserver.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Workspace/Base/WAXElement.h"
#include "Workspace/Base/WAXWindowElement.h"

#include <map>
#include <mutex>

namespace ax = plat::ax;

namespace {

// Each live interface observer to its WAXObserver, without keeping the latter
// alive. One per application context, made before its first observer.
class WAXObserverRegistry {
public:
    // Requires a current context; the destructor uses currentOrNull and existingSingleton instead,
    // so teardown never creates a registry.
    static WAXObserverRegistry& shared()
    {
        return *plat::Context::current().singleton<WAXObserverRegistry>(
            [] { return std::make_shared<WAXObserverRegistry>(); });
    }

    void add(const ax::Observer* key, std::weak_ptr<WAXObserver> observer)
    {
        std::lock_guard lock(mutex_);
        // Assignment overwrites, so a raw observer address that is reused maps to the newest
        // wrapper.
        entries_[key] = std::move(observer);
    }

    void remove(const ax::Observer* key)
    {
        std::lock_guard lock(mutex_);
        entries_.erase(key);
    }

    std::shared_ptr<WAXObserver> find(const ax::Observer* key)
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(key);
        // A destroyed wrapper whose entry remains yields null through lock(), the same as a
        // missing key.
        return found == entries_.end() ? nullptr : found->second.lock();
    }

private:
    std::mutex mutex_;
    std::map<const ax::Observer*, std::weak_ptr<WAXObserver>> entries_;
};

} // namespace

WAXObserver::WAXObserver(ax::ObserverRef observerRef, std::weak_ptr<WAXObserverDelegate> delegate)
    : observerRef_(std::move(observerRef)), delegate_(std::move(delegate))
{
}

std::shared_ptr<WAXObserver> WAXObserver::create(ax::Pid processIdentifier,
                                                 std::weak_ptr<WAXObserverDelegate> delegate,
                                                 std::shared_ptr<WAXError>* error)
{
    WAXObserverRegistry& registry = WAXObserverRegistry::shared();
    ax::ObserverRef observerRef;
    ax::Error code = ax::Interface::current().createObserver(processIdentifier, WAXObserverCallback, observerRef);
    // On failure `error` holds the interface's code, and no wrapper or registry entry exists.
    if (!WAXError::successWithCode(code, error))
        return nullptr;
    // Plain new, because the constructor is private to make_shared.
    std::shared_ptr<WAXObserver> observer(new WAXObserver(observerRef, std::move(delegate)));
    // The only run loop is the main thread's, where the program makes its observers.
    observerRef->addToRunLoop(plat::RunLoop::main());
    // The registry holds only a weak pointer; the returned shared_ptr is what keeps the wrapper
    // findable.
    registry.add(observerRef.get(), observer);
    return observer;
}

WAXObserver::~WAXObserver()
{
    observerRef_->removeFromRunLoop();
    // With no context or no registry left, removing the entry is skipped rather than forcing one
    // into existence.
    if (auto* context = plat::Context::currentOrNull()) {
        if (auto registry = context->existingSingleton<WAXObserverRegistry>())
            registry->remove(observerRef_.get());
    }
}

bool WAXObserver::startObservingElement(const WAXBaseElement& element, const std::string& notificationName,
                                        std::shared_ptr<WAXError>* error)
{
    ax::Error code = ax::Interface::current().addNotification(observerRef_, element.elementRef(), notificationName);
    return WAXError::successWithCode(code, error);
}

bool WAXObserver::stopObservingElement(const WAXBaseElement& element, const std::string& notificationName,
                                       std::shared_ptr<WAXError>* error)
{
    ax::Error code =
        ax::Interface::current().removeNotification(observerRef_, element.elementRef(), notificationName);
    return WAXError::successWithCode(code, error);
}

void WAXObserver::invalidate()
{
    // The flag is cleared before the entry is removed, so a callback that already found this
    // wrapper but has not yet checked isValid still stops.
    valid_.store(false);
    WAXObserverRegistry::shared().remove(observerRef_.get());
}

std::shared_ptr<WAXObserver> WAXObserver::registeredObserver(const ax::ObserverRef& observerRef)
{
    return observerRef ? WAXObserverRegistry::shared().find(observerRef.get()) : nullptr;
}

void WAXObserverCallback(const ax::ObserverRef& observerRef, const ax::ElementRef& element,
                         const std::string& notificationName)
{
    auto observer = WAXObserver::registeredObserver(observerRef);
    if (!observer || !observer->isValid())
        return;
    // The delegate is held weakly; locking it once keeps it alive for the whole dispatch.
    auto delegate = observer->delegate();
    if (!delegate)
        return;
    // Lazy factories build only the wrapper kind that the chosen branch needs.
    auto window = [&] { return std::make_shared<WAXWindowElement>(element); };
    auto plain = [&] { return std::make_shared<WAXElement>(element); };

    // Names are tested in order; for example, a window-resized name builds a WAXWindowElement and
    // calls didResizeWindow, while an unlisted name goes to didPostNotificationName with a plain
    // element.
    if (notificationName == ax::NSAccessibilityTitleChangedNotification)
        delegate->didChangeTitle(observerRef, plain());
    else if (notificationName == ax::NSAccessibilityUIElementDestroyedNotification)
        delegate->didDestroyUIElement(observerRef, plain());
    else if (notificationName == ax::NSAccessibilityWindowCreatedNotification)
        delegate->didCreateWindow(observerRef, window());
    else if (notificationName == ax::NSAccessibilityMainWindowChangedNotification)
        delegate->didChangeMainWindow(observerRef, window());
    else if (notificationName == ax::NSAccessibilityFocusedWindowChangedNotification)
        delegate->didChangeFocusedWindow(observerRef, window());
    else if (notificationName == ax::NSAccessibilityWindowMovedNotification)
        delegate->didMoveWindow(observerRef, window());
    else if (notificationName == ax::NSAccessibilityWindowResizedNotification)
        delegate->didResizeWindow(observerRef, window());
    else if (notificationName == ax::NSAccessibilityWindowMiniaturizedNotification)
        delegate->didMiniaturizeWindow(observerRef, window());
    else if (notificationName == ax::NSAccessibilityWindowDeminiaturizedNotification)
        delegate->didDeminiaturizeWindow(observerRef, window());
    else
        delegate->didPostNotificationName(observerRef, plain(), notificationName);
}

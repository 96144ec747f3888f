#pragma once

#include "Platform/Accessibility/Interface.h"
#include "Workspace/Base/WAXError.h"
#include "Workspace/Base/WAXObserverDelegate.h"

#include <atomic>
#include <memory>
#include <string>

class WAXBaseElement;

// The accessibility notifications of one process, delivered to a delegate on the
// run loop of the creating thread. Valid from creation until `invalidate`.
class WAXObserver : public std::enable_shared_from_this<WAXObserver> {
public:
    // Nothing, with the error, when the interface cannot make the observer.
    static std::shared_ptr<WAXObserver> create(plat::ax::Pid processIdentifier,
                                               std::weak_ptr<WAXObserverDelegate> delegate,
                                               std::shared_ptr<WAXError>* error = nullptr);
    ~WAXObserver();
    WAXObserver(const WAXObserver&) = delete;
    WAXObserver& operator=(const WAXObserver&) = delete;

    const plat::ax::ObserverRef& observerRef() const { return observerRef_; }
    bool isValid() const { return valid_.load(); }
    std::shared_ptr<WAXObserverDelegate> delegate() const { return delegate_.lock(); }

    bool startObservingElement(const WAXBaseElement& element, const std::string& notificationName,
                               std::shared_ptr<WAXError>* error = nullptr);
    bool stopObservingElement(const WAXBaseElement& element, const std::string& notificationName,
                              std::shared_ptr<WAXError>* error = nullptr);
    // No callbacks reach the delegate afterwards.
    void invalidate();

    // The live observer for an interface observer, if any (the process-wide registry).
    static std::shared_ptr<WAXObserver> registeredObserver(const plat::ax::ObserverRef& observerRef);

private:
    WAXObserver(plat::ax::ObserverRef observerRef, std::weak_ptr<WAXObserverDelegate> delegate);

    plat::ax::ObserverRef observerRef_;
    std::atomic<bool> valid_{true};
    std::weak_ptr<WAXObserverDelegate> delegate_;
};

// The interface calls this for every notification of every WAXObserver.
void WAXObserverCallback(const plat::ax::ObserverRef& observerRef, const plat::ax::ElementRef& element,
                         const std::string& notificationName);

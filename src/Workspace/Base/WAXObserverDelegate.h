#pragma once

#include "Platform/Accessibility/Interface.h"

#include <memory>
#include <string>

class WAXElement;
class WAXWindowElement;

// What a WAXObserver reports, on the run loop of the thread that created it. Every
// method is optional: one left as it is drops its notification.
class WAXObserverDelegate {
public:
    virtual ~WAXObserverDelegate() = default;

    virtual void didChangeTitle(const plat::ax::ObserverRef&, const std::shared_ptr<WAXElement>&) {}
    virtual void didDestroyUIElement(const plat::ax::ObserverRef&, const std::shared_ptr<WAXElement>&) {}
    virtual void didCreateWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    virtual void didChangeMainWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    virtual void didChangeFocusedWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    virtual void didMoveWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    virtual void didResizeWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    virtual void didMiniaturizeWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    virtual void didDeminiaturizeWindow(const plat::ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>&) {}
    // Any notification not named above.
    virtual void didPostNotificationName(const plat::ax::ObserverRef&, const std::shared_ptr<WAXElement>&,
                                         const std::string&)
    {
    }
};

/*
 * Declares the interface that carries one application's lifecycle and window changes to a
 * listener; every window report passes the application first and the window second, so a receiver
 * can tell which application the window belongs to.
 */
#pragma once

#include <memory>

class WFSProcessItem;
class WFSWindowItem;

// What the application observers and state managers report about one application
// and its windows. Every report is optional.
class WFSProcessDelegate {
public:
    virtual ~WFSProcessDelegate() = default;

    virtual void processDidLaunch(const std::shared_ptr<WFSProcessItem>&) {}
    virtual void processDidTerminate(const std::shared_ptr<WFSProcessItem>&) {}
    virtual void processDidActivate(const std::shared_ptr<WFSProcessItem>&) {}
    virtual void processWindowDidOpen(const std::shared_ptr<WFSProcessItem>&, const std::shared_ptr<WFSWindowItem>&) {}
    virtual void processWindowDidClose(const std::shared_ptr<WFSProcessItem>&, const std::shared_ptr<WFSWindowItem>&) {}
    virtual void processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>&,
                                              const std::shared_ptr<WFSWindowItem>&)
    {
    }
    // Active window and focused window have separate reports, so a receiver that follows both must
    // override both.
    virtual void processActiveWindowDidChange(const std::shared_ptr<WFSProcessItem>&,
                                              const std::shared_ptr<WFSWindowItem>&)
    {
    }
    virtual void processFocusedWindowDidChange(const std::shared_ptr<WFSProcessItem>&,
                                               const std::shared_ptr<WFSWindowItem>&)
    {
    }
};

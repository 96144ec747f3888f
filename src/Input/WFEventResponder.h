#pragma once

#include "Platform/Events/Event.h"

#include <memory>

// Takes global key events ahead of the program's own key handling (the shortcut
// recorder while it records). For a key-down, true means the event was used and
// is swallowed; false lets it go on to the application.
class WFEventResponder {
public:
    virtual ~WFEventResponder() = default;
    virtual bool keyDownWithEvent(const plat::ev::Event& event) = 0;
    virtual bool flagsChangedWithEvent(const plat::ev::Event& event) = 0;
};

// The event tap listener's event responder: the one responder of the current
// context that sees global key events first. Held weakly, so a responder that goes
// away leaves the slot empty.
class WFEventResponderSlot {
public:
    static std::shared_ptr<WFEventResponderSlot> shared();

    std::shared_ptr<WFEventResponder> eventResponder() const { return responder_.lock(); }
    void setEventResponder(std::weak_ptr<WFEventResponder> responder) { responder_ = std::move(responder); }
    // Offers a key-down or flags-changed event to the responder; answers whether
    // it used the event (false without a responder, and for other event types).
    bool offerEvent(const plat::ev::Event& event) const;

private:
    std::weak_ptr<WFEventResponder> responder_;
};

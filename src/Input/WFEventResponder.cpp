/*
 * Gives each context one responder slot and hands it key-down and flags-changed events, whose
 * answer decides whether they are swallowed.
 */
#include "Input/WFEventResponder.h"

#include "Platform/Foundation/Context.h"

std::shared_ptr<WFEventResponderSlot> WFEventResponderSlot::shared()
{
    return plat::Context::current().singleton<WFEventResponderSlot>(
        [] { return std::make_shared<WFEventResponderSlot>(); });
}

bool WFEventResponderSlot::offerEvent(const plat::ev::Event& event) const
{
    // Locked once, so a responder released by another owner stays alive until it has answered.
    auto responder = eventResponder();
    if (!responder)
        return false;
    switch (event.type) {
    case plat::ev::EventType::KeyDown:
        return responder->keyDownWithEvent(event);
    case plat::ev::EventType::FlagsChanged:
        return responder->flagsChangedWithEvent(event);
    default:
        return false;
    }
}

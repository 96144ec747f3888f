/*
 * Looks up each event service (the event stream, the click-target receiver, multitouch and secure
 * input) through the current context's service lookup. Every accessor gives nullptr when no
 * context is current.
 */
#include "Platform/Events/Events.h"

#include "Platform/Events/Multitouch.h"
#include "Platform/Events/SecureInput.h"

#include "Platform/Foundation/Context.h"

namespace plat::ev {

std::shared_ptr<Interface> Interface::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<Interface>() : nullptr;
}

std::shared_ptr<ClickTargetReceiver> ClickTargetReceiver::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<ClickTargetReceiver>() : nullptr;
}

std::shared_ptr<Multitouch> Multitouch::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<Multitouch>() : nullptr;
}

std::shared_ptr<SecureInput> SecureInput::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<SecureInput>() : nullptr;
}

} // namespace plat::ev

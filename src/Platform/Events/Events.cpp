#include "Platform/Events/Events.h"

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

} // namespace plat::ev

/*
 * Looks up the current context's application service and relays property changes to observers
 * through a private notification centre, keyed by property name.
 */
#include "Platform/UI/RunningApplication.h"

#include "Platform/Foundation/Context.h"

namespace plat::ui {

std::shared_ptr<RunningApplicationService> RunningApplicationService::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<RunningApplicationService>() : nullptr;
}

ObserverToken RunningApplication::addObserverForKey(const std::string& key, std::function<void()> handler)
{
    // The wrapper drops the notification and just calls the handler.
    return observers_.addObserver(key, nullptr, [handler = std::move(handler)](const Notification&) { handler(); });
}

void RunningApplication::didChangeValueForKey(const std::string& key) const
{
    observers_.post(key);
}

} // namespace plat::ui

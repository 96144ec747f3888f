/*
 * Finds the current context's backdrop service, or nullptr when no context is current.
 */
#include "Platform/UI/ScreenBackdrop.h"

#include "Platform/Foundation/Context.h"

namespace plat::ui {

std::shared_ptr<ScreenBackdrop> ScreenBackdrop::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<ScreenBackdrop>() : nullptr;
}

} // namespace plat::ui

/*
 * Reads the current context's clock, or gives 0 when no context exists.
 */
#include "Platform/UI/Animation.h"

#include "Platform/Foundation/Context.h"

namespace plat::ui {

double animationTime()
{
    Context* context = Context::currentOrNull();
    return context ? context->clock().now() : 0;
}

} // namespace plat::ui

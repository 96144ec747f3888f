/*
 * Looks up the desktop connection registered on the current context; nullptr when no context is
 * current.
 */
#include "Platform/UI/DesktopConnection.h"

#include "Platform/Foundation/Context.h"

namespace plat::ui {

std::shared_ptr<DesktopConnection> DesktopConnection::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<DesktopConnection>() : nullptr;
}

} // namespace plat::ui

#include "Platform/UI/RunningApplication.h"

#include "Platform/Foundation/Context.h"

namespace plat::ui {

std::shared_ptr<RunningApplicationService> RunningApplicationService::shared()
{
    Context* context = Context::currentOrNull();
    return context ? context->service<RunningApplicationService>() : nullptr;
}

} // namespace plat::ui

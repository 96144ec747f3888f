#include "Input/WFEventResponder.h"

#include "Platform/Foundation/Context.h"

std::shared_ptr<WFEventResponderSlot> WFEventResponderSlot::shared()
{
    return plat::Context::current().singleton<WFEventResponderSlot>(
        [] { return std::make_shared<WFEventResponderSlot>(); });
}

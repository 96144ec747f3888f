/*
 * Finds the seam registered as a service of the current context, giving nullptr when no context is
 * current.
 */
#include "Workspace/Items/WFSActivationWorkspaceSeam.h"

#include "Platform/Foundation/Context.h"

std::shared_ptr<WFSActivationWorkspaceSeam> WFSActivationWorkspaceSeam::shared()
{
    plat::Context* context = plat::Context::currentOrNull();
    return context ? context->service<WFSActivationWorkspaceSeam>() : nullptr;
}

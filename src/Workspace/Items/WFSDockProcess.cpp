#include "Workspace/Items/WFSDockProcess.h"

void WFSDockProcess::setNeedsUpdateDockItems(bool)
{
    needsUpdateDockItems_ = true;
}

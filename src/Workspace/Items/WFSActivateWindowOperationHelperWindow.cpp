/*
 * Builds the tiny borderless helper window: ten points square at the origin, passing mouse events
 * through, hidden on deactivation, titled kTitle.
 */
#include "Workspace/Items/WFSActivateWindowOperationHelperWindow.h"

WFSActivateWindowOperationHelperWindow::WFSActivateWindowOperationHelperWindow()
    : plat::ui::Window(plat::Rect(0, 0, 10, 10), plat::ui::WindowStyleBorderless)
{
    setFrame(plat::Rect(0, 0, 10, 10), /*display=*/true);
    setIgnoresMouseEvents(true);
    setHidesOnDeactivate(true);
    setTitle(kTitle);
}
